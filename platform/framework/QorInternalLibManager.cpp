/*
 * Stands in for the phone's store, mail, browser and photo album services. Store, privacy and mail
 * calls are logged, and a privacy page is also handed to the application to open. An album save is
 * recorded and checked, then either written as a PNG or, in test mode, queued until
 * answerNextAlbumSave. All album outcomes go through deliverAlbum, so a callback runs in a later
 * frame and not inside the call.
 */
#include "framework/QorInternalLibManager.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Application.h"
#include "engine/render/Image.h"
#include "framework/FrameAnswer.h"

namespace fs = std::filesystem;

namespace {

bool isDirectory(const std::string& path) {
    std::error_code ec;
    // The error_code form does not throw for a path that cannot be examined; it counts as no
    // directory.
    return !path.empty() && fs::is_directory(path, ec);
}

// "/a//" becomes "/a", while a lone "/" is kept.
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Refuses an empty name, either kind of slash, and two dots in a row wherever they stand, so
// "a..b" is refused too.
bool isSafeAlbumName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

// Writes bytes to path through a temporary file; false with the reason in `error`.
bool writeAtomically(const std::vector<uint8_t>& bytes, const std::string& path, std::string& error) {
    const std::string temp = path + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    // The call stands before "&& ok" so that the file is closed even when writing failed.
    ok = std::fclose(f) == 0 && ok;
    // The rename comes last and only after a good close, so a failed write does not touch the
    // final name. The temporary file lies in the same folder, which keeps the rename within one
    // file system.
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

void QorInternalLibManager::rateUs() {
    ++_rateCount;
    eng::log("Store: rate page");
}

void QorInternalLibManager::openPrivacyPage(const std::string& url) {
    _privacyPages.push_back(url);
    eng::log("Privacy: open %s", url.c_str());
    if (eng::Application* app = eng::Application::getInstance()) app->openUrl(url);
}

std::string QorInternalLibManager::getSDCardPath() {
    return withoutTrailingSlash(eng::FileUtils::getInstance()->getWritablePath());
}

void QorInternalLibManager::sendEmailAndFilePic(const std::string& subject, const std::string&,
                                                const std::string& path) {
    eng::log("Mail: %s (%s)", subject.c_str(), path.c_str());
}

// Takes the first folder that exists: XDG_PICTURES_DIR, then Pictures under HOME. The last choice
// may not exist yet; writeAlbumPhoto makes it.
std::string QorInternalLibManager::albumRoot() {
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && isDirectory(xdg)) return withoutTrailingSlash(xdg);
    if (const char* home = std::getenv("HOME"); home && *home) {
        const std::string pictures = withoutTrailingSlash(home) + "/Pictures";
        if (isDirectory(pictures)) return pictures;
    }
    // No separator is added, so the writable path has to end in a slash.
    return eng::FileUtils::getInstance()->getWritablePath() + "album";
}

std::string QorInternalLibManager::writeAlbumPhoto(const eng::Image& image, const std::string& albumName) {
    const std::string folder = albumRoot() + "/" + albumName;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Checks the result instead of the error code, so a folder that was already there passes.
    if (!isDirectory(folder)) {
        eng::log("Album: save failed: cannot make the folder %s", folder.c_str());
        return "";
    }
    std::string path;
    // Takes the lowest free number: with photo_001.png and photo_003.png present, the next is
    // photo_002.png. After 999 the number simply grows to four digits.
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "photo_%03d.png", n);
        path = folder + "/" + name;
        if (!fs::exists(path, ec)) break;
    }
    std::vector<uint8_t> bytes;
    if (!image.encodePng(bytes, true)) {
        eng::log("Album: save failed: the picture does not encode (%s)", path.c_str());
        return "";
    }
    std::string error;
    if (!writeAtomically(bytes, path, error)) {
        eng::log("Album: save failed: %s (%s)", path.c_str(), error.c_str());
        return "";
    }
    eng::log("Album: saved %s", path.c_str());
    return path;
}

void QorInternalLibManager::saveToAlbum(eng::Image* image, AlbumCallback callback, const std::string& albumName) {
    AlbumRequest request;
    request.albumName = albumName;
    if (image) {
        request.width = image->getWidth();
        request.height = image->getHeight();
    }
    // Recorded before the checks, so refused saves are listed too.
    _albumRequests.push_back(request);

    if (!isSafeAlbumName(albumName)) {
        eng::log("Album: save failed: bad album name \"%s\"", albumName.c_str());
        deliverAlbum(std::move(callback), false);
        return;
    }
    if (!image || image->isEmpty()) {
        eng::log("Album: save failed: no picture");
        deliverAlbum(std::move(callback), false);
        return;
    }
    // Test mode comes after the checks, so a bad name or an empty picture fails at once without
    // joining the queue. A null callback is queued as well, which keeps one entry for each waiting
    // save.
    if (_albumTestMode) {
        _waitingAlbum.push_back(std::move(callback));
        return;
    }
    const std::string path = writeAlbumPhoto(*image, albumName);
    // A failed save leaves the path of the last good one in place.
    if (!path.empty()) _lastAlbumPath = path;
    deliverAlbum(std::move(callback), !path.empty());
}

// Answers the oldest waiting save first. The result tells whether one was waiting, not whether it
// was saved.
bool QorInternalLibManager::answerNextAlbumSave(bool saved) {
    if (_waitingAlbum.empty()) return false;
    AlbumCallback callback = std::move(_waitingAlbum.front());
    _waitingAlbum.erase(_waitingAlbum.begin());
    deliverAlbum(std::move(callback), saved);
    return true;
}

void QorInternalLibManager::deliverAlbum(AlbumCallback callback, bool saved) {
    // With no callback there is nothing to schedule.
    if (!callback) return;
    _answers.answerNextFrame([callback = std::move(callback), saved] { callback(saved); });
}
