// Resource look-up and file access.
//
// Resource names resolve against a root folder and an ordered list of search paths: an existing
// absolute path is used as it is; otherwise root/p/name for each search path p in order (p itself
// when it is absolute), then
// root/name; the first file that exists wins, and "" means nothing matched (the caller logs).
// Hits are cached (and checked again on use), misses never are, since files appear later; changing
// the root or the list clears the cache.
//
// Writes go to absolute paths, or relative to the writable folder, and are atomic: the data lands in
// a temporary file beside the target, which is then renamed over it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils* getInstance();
    // Forgets the instance: root, search paths, writable folder and cache go back to their defaults.
    static void resetForTesting();

    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return _root; }

    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // "" when nothing matches.
    std::string fullPathForFilename(const std::string& name) const;
    // An absolute path is checked on disk; a relative one resolves through the search paths.
    bool isFileExist(const std::string& name) const;

    // Contents of a resource (resolved as above); empty when it cannot be read.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;

    // Ends with "/"; created when missing. Default: $XDG_DATA_HOME/dovrin/, else ~/.local/share/dovrin/.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

    // Relative paths are taken under the writable folder. Each logs one line on failure.
    bool removeFile(const std::string& path);
    bool writeStringToFile(const std::string& data, const std::string& path);
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path);

    // True for a non-empty relative name with no ".." component (names read from content files).
    static bool isSafeRelativeName(const std::string& name);

    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }
    // True when path names an existing regular file on disk (no search).
    static bool fileExistsOnDisk(const std::string& path);

private:
    FileUtils();
    std::string resolveTarget(const std::string& path) const;
    bool writeBytes(const char* data, size_t size, const std::string& path);
    void forgetCachedPath(const std::string& fullPath);

    std::string _root;
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
    mutable std::unordered_map<std::string, std::string> _cache;
};

}  // namespace eng
