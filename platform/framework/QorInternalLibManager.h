// The phone side of the game: the store page, the privacy page, the photo album, external storage
// and mail. The desktop does the nearest real thing and logs one line per call.
//
// The album: a folder named after the album inside the user's pictures folder
// ($XDG_PICTURES_DIR when set and existing, else ~/Pictures when it exists, else the writable
// folder's "album"), holding photo_001.png, photo_002.png, ... The result is delivered once, at the
// end of phase 3 of the next frame; a picture that is not in the album answers false.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/FrameAnswer.h"
#include "framework/SingleTon.h"

namespace eng {
class Image;
}

class QorInternalLibManager : public SingleTon<QorInternalLibManager> {
    friend class SingleTon<QorInternalLibManager>;

public:
    using AlbumCallback = std::function<void(bool)>;

    struct AlbumRequest {
        std::string albumName;
        int width = 0;
        int height = 0;
    };

    using SingleTon<QorInternalLibManager>::getInstance;
    // Drops the instance; album answers it still owed are never delivered.
    static void resetForTesting() { destroyInstance(); }

    // Logs "Store: rate page".
    virtual void rateUs();
    int rateCount() const { return _rateCount; }

    // Logs "Privacy: open " followed by the URL, then asks the application to open it.
    virtual void openPrivacyPage(const std::string& url);
    const std::vector<std::string>& privacyPages() const { return _privacyPages; }

    // Writes the picture as the next photo_%03d.png of the album and answers true; false for a
    // missing picture, an album name with "/", "\\" or "..", or a write that fails. The picture is
    // copied during the call. Logs "Album: saved PATH" on success.
    virtual void saveToAlbum(eng::Image* image, AlbumCallback callback, const std::string& albumName);
    // The folder that holds the albums.
    static std::string albumRoot();
    // The full path the last successful save wrote ("" before one).
    const std::string& lastAlbumPath() const { return _lastAlbumPath; }

    // The writable folder without its trailing "/".
    virtual std::string getSDCardPath();
    // No mail on the desktop: logs "Mail: SUBJECT (PATH)".
    virtual void sendEmailAndFilePic(const std::string& subject, const std::string& text, const std::string& path);

    // ---- test double for the album ----
    // On: saveToAlbum writes nothing and waits until the test answers.
    void setAlbumTestMode(bool on) { _albumTestMode = on; }
    bool isAlbumTestMode() const { return _albumTestMode; }
    // Answers the oldest waiting save; delivered at the end of phase 3 of the next frame. False
    // when nothing waits.
    bool answerNextAlbumSave(bool saved);
    size_t waitingAlbumSaves() const { return _waitingAlbum.size(); }
    // Every save asked for, in order.
    const std::vector<AlbumRequest>& albumRequests() const { return _albumRequests; }

    ~QorInternalLibManager() override = default;

protected:
    QorInternalLibManager() = default;

private:
    // Writes the picture; the path written or "" after one log line.
    std::string writeAlbumPhoto(const eng::Image& image, const std::string& albumName);
    void deliverAlbum(AlbumCallback callback, bool saved);

    int _rateCount = 0;
    std::vector<std::string> _privacyPages;
    std::string _lastAlbumPath;
    bool _albumTestMode = false;
    std::vector<AlbumCallback> _waitingAlbum;
    std::vector<AlbumRequest> _albumRequests;
    framework_detail::FrameAnswers _answers;
};
