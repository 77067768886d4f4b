/*
 * Turns resource names into paths, reads files whole, and replaces files through a temporary copy.
 * Reads go through fullPathForFilename(), which consults the hit cache before it walks the search
 * paths and the root. Writes and removals go through resolveTarget() instead, so a relative target
 * lands in the writable folder and never in a resource folder; both then drop cache entries that
 * point at the target. The cache is mutable shared state filled by const look-ups, and nothing
 * here locks it, so calls have to stay on one thread.
 */
#include "engine/files/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"

namespace eng {
namespace {

// Returned by reference so that getInstance() and resetForTesting() change the same slot.
FileUtils*& instancePtr() {
    static FileUtils* p = nullptr;
    return p;
}

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string joinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (a.back() == '/') return a + b;
    return a + "/" + b;
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over and HOME is tried next; /tmp is the last resort.
    if (xdg && *xdg == '/') return withSlash(xdg) + "dovrin/";
    const char* home = std::getenv("HOME");
    if (home && *home) return withSlash(home) + ".local/share/dovrin/";
    return "/tmp/dovrin/";
}

bool readWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end sets eof, not bad, so an empty file counts as read and only an I/O error
    // fails.
    return !in.bad();
}

}  // namespace

FileUtils::FileUtils() : _writablePath(defaultWritablePath()) {}

FileUtils* FileUtils::getInstance() {
    FileUtils*& p = instancePtr();
    if (!p) {
        p = new FileUtils();
        // Registered whenever an instance is made, so one created after a reset is covered as
        // well.
        ResetRegistry::add("eng.FileUtils", [] { FileUtils::resetForTesting(); });
    }
    return p;
}

void FileUtils::resetForTesting() {
    delete instancePtr();
    instancePtr() = nullptr;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    _root = withSlash(dir);
    // Cached paths were built from the old root, so they cannot outlive it.
    _cache.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths = paths;
    _cache.clear();
}

bool FileUtils::fileExistsOnDisk(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts, while folders and devices do not.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolutePath(name)) return fileExistsOnDisk(name) ? name : "";

    auto it = _cache.find(name);
    if (it != _cache.end()) {
        if (fileExistsOnDisk(it->second)) return it->second;
        _cache.erase(it);  // removed since: search again
    }
    for (const std::string& p : _searchPaths) {
        // With root "res/" and search path "hd", the name "a.png" gives "res/hd/a.png"; an
        // absolute search path leaves the root out.
        std::string candidate = joinPath(isAbsolutePath(p) ? p : _root + p, name);
        if (fileExistsOnDisk(candidate)) {
            _cache.emplace(name, candidate);
            return candidate;
        }
    }
    std::string candidate = _root + name;
    if (fileExistsOnDisk(candidate)) {
        _cache.emplace(name, candidate);
        return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string out;
    const std::string path = fullPathForFilename(name);
    // A missing file, a failed read and an empty file all come back as ""; a caller that must tell
    // them apart needs isFileExist().
    if (path.empty() || !readWhole(path, out)) return "";
    return out;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    const std::string s = getStringFromFile(name);
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::string FileUtils::getWritablePath() const {
    std::error_code ec;
    // Checked on each call, so a folder deleted while the program runs is made again. A failure is
    // only logged and the path is still returned; the later open then fails.
    if (!std::filesystem::is_directory(_writablePath, ec)) {
        std::filesystem::create_directories(_writablePath, ec);
        if (ec) log("FileUtils: cannot create the writable folder %s: %s", _writablePath.c_str(), ec.message().c_str());
    }
    return _writablePath;
}

void FileUtils::setWritablePath(const std::string& dir) {
    _writablePath = dir.empty() ? defaultWritablePath() : withSlash(dir);
}

std::string FileUtils::resolveTarget(const std::string& path) const {
    // A relative path has the side effect of creating the writable folder.
    return isAbsolutePath(path) ? path : getWritablePath() + path;
}

void FileUtils::forgetCachedPath(const std::string& fullPath) {
    // Several names can resolve to one file, so the whole map is scanned; erase returns the next
    // valid iterator.
    for (auto it = _cache.begin(); it != _cache.end();)
        it = it->second == fullPath ? _cache.erase(it) : std::next(it);
}

bool FileUtils::removeFile(const std::string& path) {
    if (path.empty()) return false;
    const std::string target = resolveTarget(path);
    forgetCachedPath(target);
    if (std::remove(target.c_str()) != 0) {
        // A file that was already absent gives false without a log line.
        if (errno != ENOENT) log("FileUtils: cannot remove %s: %s", target.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& path) {
    return writeBytes(data.data(), data.size(), path);
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) {
    // data() may be null for an empty vector; writeBytes() does not touch it when the size is 0.
    return writeBytes(reinterpret_cast<const char*>(data.data()), data.size(), path);
}

bool FileUtils::writeBytes(const char* data, size_t size, const std::string& path) {
    if (path.empty() || path.back() == '/') {
        log("FileUtils: cannot write to \"%s\": not a file name", path.c_str());
        return false;
    }
    const std::string target = resolveTarget(path);
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(target).parent_path();
    // The error code is not examined here, because a folder that could not be made shows up as a
    // failed fopen below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    static unsigned counter = 0;
    // Process id and counter keep temporary names apart between processes and between calls. The
    // file sits beside the target because rename cannot cross file systems.
    const std::string temp = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        log("FileUtils: cannot write %s: %s", target.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    // The call stands left of "&& ok" so that it runs even after an earlier failure; in
    // particular, fclose must release the handle.
    ok = std::fflush(f) == 0 && ok;
    // The data must reach the disk before the rename, or a crash could leave the target name on an
    // incomplete file.
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        log("FileUtils: cannot write %s: %s", target.c_str(), std::strerror(errno));
        std::remove(temp.c_str());
        return false;
    }
    forgetCachedPath(target);
    return true;
}

bool FileUtils::isSafeRelativeName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    if (name.find('\0') != std::string::npos) return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    size_t start = 0;
    // Walks the components between slashes of either kind. "a/../b" yields "a", then "..", and is
    // refused; "a..b" is a single component and passes. The last component sets start to size + 1,
    // which ends the loop.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace eng
