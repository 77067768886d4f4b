/*
 * Exercises the permission, album, advert, analytics and store services against a simulated host
 * whose frames move only when a test steps it. Each test sends a request, records the callback's
 * result and, where timing matters, its frame, then steps the host to see when the answer comes.
 * The rule checked throughout is that an answer is not delivered inside the call that causes it
 * but in the next frame, and only once. In the services' test mode the answer waits until the test
 * gives it, and the one-frame delay counts from there. Album tests also control the environment
 * variables that choose the target folder, so the machine's own folders do not decide the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/node/Application.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "framework/AdsManager.h"
#include "framework/Analytics.h"
#include "framework/QorInternalLibManager.h"
#include "framework/QorMoreGameButton.h"
#include "framework/RuntimePermissionManager.h"
#include "testing/TestHost.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class EnvVar {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may stop being valid once the environment changes. A null value means the variable is
    // removed for the test.
    EnvVar(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // An empty optional means the variable did not exist before, so it is removed again instead of
    // being left as an empty string.
    ~EnvVar() {
        if (_old)
            setenv(_name.c_str(), _old->c_str(), 1);
        else
            unsetenv(_name.c_str());
    }

private:
    std::string _name;
    std::optional<std::string> _old;
};

// Builds an opaque RGBA picture whose pixels differ by position, so a saved copy that is shifted,
// mirrored or has its channels swapped would not compare equal. Tests that use the picture over
// several frames hold it in a RefPtr.
Image* checkerImage(int w, int h) {
    Image* img = Image::create();
    // The cast comes first so that the whole product is computed in size_t; a 12 by 9 picture
    // needs 432 bytes.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            // Integer halving makes cells of 2 by 2 pixels. Pixel (1,1) gives 0 + 0, which is even
            // and so bright; (2,0) gives 1 + 0, which is odd and so dark; (2,2) gives 1 + 1 and is
            // bright again.
            const bool on = ((x / 2) + (y / 2)) % 2 == 0;
            p[0] = on ? 250 : 10;
            // Green encodes the column and blue the row. The cast wraps at 256, so columns repeat
            // a value only from pictures wider than 36 pixels; the largest one here, 12 by 9,
            // reaches 77 and 88.
            p[1] = static_cast<uint8_t>(x * 7);
            p[2] = static_cast<uint8_t>(y * 11);
            p[3] = 255;
        }
    img->setPixels(w, h, std::move(px), true);
    return img;
}

// One answer recorded with the frame it arrived in.
struct Answer {
    // The host's frame index read inside the callback, to be compared with the index read just
    // before the request.
    uint64_t frame;
    bool value;
};

class PhoneTest : public ::testing::Test {
protected:
    // One frame has already run when a test body starts, so tests compare frame numbers relative
    // to a reading of frame() and not to zero.
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        host.step();
    }
    uint64_t frame() const { return host.frameIndex(); }

    TestHost host;
    Scene* scene = nullptr;
};

// ---------------------------------------------------------------- permission

TEST_F(PhoneTest, DesktopGrantsOnTheNextFrameExactlyOnce) {
    auto* pm = RuntimePermissionManager::getInstance();
    std::vector<std::pair<int, Answer>> got;
    pm->onPermissionGrantedResult = [&](int code, bool granted) { got.push_back({code, {frame(), granted}}); };

    // Read before the request, so the expected arrival is exactly this number plus one.
    const uint64_t asked = frame();
    pm->requestRuntimePermissions(1, RuntimePermissionManager::kStoragePermission);
    EXPECT_TRUE(got.empty()) << "answered inside the call";
    // The log line belongs to the delivery of the answer, not to the request, so it must still be
    // absent here.
    EXPECT_FALSE(host.logContains("Permission: storage granted"));
    host.step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 1);
    EXPECT_TRUE(got[0].second.value);
    EXPECT_EQ(got[0].second.frame, asked + 1);
    EXPECT_EQ(host.countLog("Permission: storage granted"), 1);
    // Further frames must not repeat the answer; a hook that stayed registered after firing would
    // make the count grow here.
    host.advance(0.5);
    EXPECT_EQ(got.size(), 1u);
}

// Guards against an answer slipping into the frame that asked for it. The request is made while a
// frame is running, so a hook registered by it could still be reached later in the same frame; the
// answer has to wait for the following one.
TEST_F(PhoneTest, APermissionAskedInsideAFrameIsAnsweredInTheFollowingFrame) {
    auto* pm = RuntimePermissionManager::getInstance();
    std::vector<uint64_t> answeredIn;
    pm->onPermissionGrantedResult = [&](int, bool) { answeredIn.push_back(frame()); };
    uint64_t askedIn = 0;
    // Asked from a timer (phase 3), before the AfterTimers hooks of that same frame.
    scene->schedule(
        [&](float) {
            // An interval of 0 fires the timer each frame, so askedIn also serves as the flag that
            // the request was made. Zero means not asked yet, both here and in the runUntil
            // condition, which relies on the frame index being nonzero by now.
            if (askedIn) return;
            askedIn = frame();
            pm->requestRuntimePermissions(1, 0x800000);
        },
        0.f, "ask");
    // Stops the test if the timer never ran, since the frame arithmetic below would then mean
    // nothing.
    ASSERT_TRUE(host.runUntil([&] { return askedIn != 0; }, 0.5));
    EXPECT_TRUE(answeredIn.empty());
    host.step();
    ASSERT_EQ(answeredIn.size(), 1u);
    EXPECT_EQ(answeredIn[0], askedIn + 1);
}

// Two requests wait together and are answered oldest first: code 7 gets the first answer, false,
// and code 8 the second, true.
TEST_F(PhoneTest, PermissionTestModeWaitsForTheTestsAnswer) {
    auto* pm = RuntimePermissionManager::getInstance();
    pm->setTestMode(true);
    std::vector<std::pair<int, Answer>> got;
    pm->onPermissionGrantedResult = [&](int code, bool granted) { got.push_back({code, {frame(), granted}}); };

    EXPECT_FALSE(pm->answerNextRequest(true)) << "nothing waits yet";
    pm->requestRuntimePermissions(7, 0x800000);
    pm->requestRuntimePermissions(8, 0x800000);
    // A full second passes without an answer, which shows that a waiting request has no timeout in
    // this mode.
    host.advance(1.0);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(pm->waitingCount(), 2u);

    // The delay is measured from the test's answer, not from the requests made a second earlier.
    const uint64_t answeredAt = frame();
    EXPECT_TRUE(pm->answerNextRequest(false));
    EXPECT_TRUE(got.empty()) << "delivered inside the answer";
    host.step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 7);
    EXPECT_FALSE(got[0].second.value);
    EXPECT_EQ(got[0].second.frame, answeredAt + 1);
    EXPECT_EQ(host.countLog("Permission: storage denied"), 1);

    EXPECT_TRUE(pm->answerNextRequest(true));
    host.step();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].first, 8);
    EXPECT_TRUE(got[1].second.value);
    // The request list is a history: both entries remain after they were answered, unlike
    // waitingCount, which counts open ones.
    EXPECT_EQ(pm->requests().size(), 2u);
}

// The reset falls between the request and the frame that would deliver its answer. The callback
// captures a local by reference, so a late delivery from a discarded instance could reach a
// variable that no longer exists.
TEST_F(PhoneTest, AnAnswerDueAfterAResetNeverArrives) {
    int calls = 0;
    RuntimePermissionManager::getInstance()->onPermissionGrantedResult = [&](int, bool) { ++calls; };
    RuntimePermissionManager::getInstance()->requestRuntimePermissions(1, 0x800000);
    RuntimePermissionManager::resetForTesting();
    host.step();
    EXPECT_EQ(calls, 0);
}

// Both answers would be due in the same frame. Without cancellation the list would hold "old" and
// "new"; a cancellation that hit too much would leave it empty.
TEST_F(PhoneTest, AnAlbumAnswerOwedByAResetInstanceNeverArrivesButTheNewInstanceIsAnswered) {
    RefPtr<Image> picture(checkerImage(4, 4));
    std::vector<std::string> got;
    // A bad album name is answered (false) on the next frame without touching the disk.
    QorInternalLibManager::getInstance()->saveToAlbum(picture.get(), [&](bool) { got.push_back("old"); }, "../x");
    QorInternalLibManager::resetForTesting();
    QorInternalLibManager::getInstance()->saveToAlbum(picture.get(), [&](bool) { got.push_back("new"); }, "../x");
    host.step();
    EXPECT_EQ(got, std::vector<std::string>{"new"});
}

// ---------------------------------------------------------------- album

class AlbumTest : public PhoneTest {
protected:
    // Gives the tests a home folder that exists but has no Pictures folder in it, so a test adds
    // one only when it wants that choice to be taken.
    void SetUp() override {
        PhoneTest::SetUp();
        home = host.tempDir() + "home";
        fs::create_directories(home);
    }
    std::string home;
};

TEST_F(AlbumTest, SavesNumberedPhotosUnderTheWritableFolderWithoutAPicturesFolder) {
    // Both variables are controlled because either could lead to a real pictures folder on the
    // machine running the test. The guards restore them when the test ends, even after a failed
    // ASSERT returns early.
    EnvVar xdg("XDG_PICTURES_DIR", nullptr);
    EnvVar h("HOME", home.c_str());
    EXPECT_EQ(QorInternalLibManager::albumRoot(), host.writablePath() + "album");

    std::vector<Answer> answers;
    // Width and height differ so that a save or load which swaps them is caught below.
    RefPtr<Image> picture(checkerImage(12, 9));
    auto* lib = QorInternalLibManager::getInstance();
    const uint64_t asked = frame();
    lib->saveToAlbum(picture.get(), [&](bool ok) { answers.push_back({frame(), ok}); }, "Dovrin Food");
    EXPECT_TRUE(answers.empty()) << "answered inside the call";
    host.step();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].value);
    EXPECT_EQ(answers[0].frame, asked + 1);
    host.advance(0.3);
    EXPECT_EQ(answers.size(), 1u);

    const std::string first = host.writablePath() + "album/Dovrin Food/photo_001.png";
    EXPECT_EQ(host.countLog("Album: saved " + first), 1);
    // PNG is lossless, so the file can be compared with the source byte by byte and not just by
    // its size.
    Image back;
    ASSERT_TRUE(back.load(first));
    EXPECT_EQ(back.getWidth(), 12);
    EXPECT_EQ(back.getHeight(), 9);
    EXPECT_EQ(back.pixels(), picture->pixels());

    // Saving the same picture to the same album again must take the next number, photo_002,
    // instead of overwriting photo_001.
    lib->saveToAlbum(picture.get(), [&](bool ok) { answers.push_back({frame(), ok}); }, "Dovrin Food");
    host.step();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[1].value);
    EXPECT_TRUE(fs::exists(host.writablePath() + "album/Dovrin Food/photo_002.png"));
    EXPECT_EQ(lib->lastAlbumPath(), host.writablePath() + "album/Dovrin Food/photo_002.png");
}

// Pins the order of choice: the folder in XDG_PICTURES_DIR if it exists, then Pictures under HOME.
// The previous test covers the last resort, the album folder under the writable path.
TEST_F(AlbumTest, ThePicturesFolderIsPreferredWhenItExists) {
    const std::string xdgDir = host.tempDir() + "xdg-pictures";
    fs::create_directories(home + "/Pictures");
    {
        // ~/Pictures when XDG_PICTURES_DIR names nothing that exists.
        EnvVar xdg("XDG_PICTURES_DIR", (host.tempDir() + "missing").c_str());
        // This pair of guards ends with the block, so the variables are back to their earlier
        // values before the second pair is set up.
        EnvVar h("HOME", home.c_str());
        EXPECT_EQ(QorInternalLibManager::albumRoot(), home + "/Pictures");
    }
    fs::create_directories(xdgDir);
    // Pictures under the home folder still exists at this point, so the result shows that the
    // variable takes precedence over it.
    EnvVar xdg("XDG_PICTURES_DIR", xdgDir.c_str());
    EnvVar h("HOME", home.c_str());
    EXPECT_EQ(QorInternalLibManager::albumRoot(), xdgDir);
    bool saved = false;
    RefPtr<Image> picture(checkerImage(4, 4));
    QorInternalLibManager::getInstance()->saveToAlbum(picture.get(), [&](bool ok) { saved = ok; }, "Dovrin Food");
    host.step();
    EXPECT_TRUE(saved);
    EXPECT_TRUE(fs::exists(xdgDir + "/Dovrin Food/photo_001.png"));
}

TEST_F(AlbumTest, AnAlbumThatCannotBeWrittenAnswersFailure) {
    const std::string root = host.tempDir() + "pictures";
    fs::create_directories(root);
    // A file where the album folder should be: the folder cannot be made (even for root).
    std::ofstream(root + "/Dovrin Food") << "not a folder";
    // HOME needs no guard here, because an existing XDG folder is chosen ahead of it.
    EnvVar xdg("XDG_PICTURES_DIR", root.c_str());

    std::vector<bool> answers;
    RefPtr<Image> picture(checkerImage(8, 8));
    QorInternalLibManager::getInstance()->saveToAlbum(picture.get(), [&](bool ok) { answers.push_back(ok); },
                                                      "Dovrin Food");
    EXPECT_TRUE(answers.empty());
    host.step();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);
    host.advance(0.2);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_FALSE(host.logContains("Album: saved"));
    EXPECT_TRUE(host.logContains("Album: save failed: cannot make the folder " + root + "/Dovrin Food"));
    // Only a successful save sets the last path, so after a failed first save it is still empty.
    EXPECT_TRUE(QorInternalLibManager::getInstance()->lastAlbumPath().empty());
}

TEST_F(AlbumTest, BadAlbumNamesAndMissingPicturesAnswerFalse) {
    EnvVar xdg("XDG_PICTURES_DIR", nullptr);
    EnvVar h("HOME", home.c_str());
    RefPtr<Image> picture(checkerImage(4, 4));
    // A name is refused if it is empty or holds a slash, a backslash or two dots in a row; "x..y"
    // shows that the dots count anywhere in the name. The last case has a good name, so the
    // missing picture alone causes its failure.
    struct Case {
        const char* album;
        bool withPicture;
    } cases[] = {{"a/b", true}, {"a\\b", true}, {"..", true}, {"x..y", true}, {"", true}, {"Dovrin Food", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.album);
        // The callback refers to this iteration's vector, so the step that delivers the answer has
        // to happen before the loop body ends.
        std::vector<bool> answers;
        QorInternalLibManager::getInstance()->saveToAlbum(c.withPicture ? picture.get() : nullptr,
                                                          [&](bool ok) { answers.push_back(ok); }, c.album);
        EXPECT_TRUE(answers.empty());
        host.step();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_FALSE(answers[0]);
    }
    // Refusal comes before any disk work: not even the album's parent folder was created by the
    // six requests.
    EXPECT_FALSE(fs::exists(host.writablePath() + "album"));
    EXPECT_FALSE(host.logContains("Album: saved"));
}

// The request is only recorded, with its album name and picture size, and nothing is written while
// it waits.
TEST_F(AlbumTest, TestModeAnswersWhenTheTestSays) {
    EnvVar xdg("XDG_PICTURES_DIR", nullptr);
    EnvVar h("HOME", home.c_str());
    auto* lib = QorInternalLibManager::getInstance();
    lib->setAlbumTestMode(true);
    std::vector<Answer> answers;
    RefPtr<Image> picture(checkerImage(6, 5));
    lib->saveToAlbum(picture.get(), [&](bool ok) { answers.push_back({frame(), ok}); }, "Dovrin Food");
    host.advance(1.0);
    EXPECT_TRUE(answers.empty());
    ASSERT_EQ(lib->albumRequests().size(), 1u);
    EXPECT_EQ(lib->albumRequests()[0].albumName, "Dovrin Food");
    EXPECT_EQ(lib->albumRequests()[0].width, 6);

    const uint64_t at = frame();
    EXPECT_TRUE(lib->answerNextAlbumSave(false));
    EXPECT_TRUE(answers.empty());
    host.step();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].value);
    EXPECT_EQ(answers[0].frame, at + 1);
    // The single waiting request was used up by the previous answer, so there is nothing left to
    // answer.
    EXPECT_FALSE(lib->answerNextAlbumSave(true));
    EXPECT_FALSE(fs::exists(host.writablePath() + "album"));
}

// ---------------------------------------------------------------- the one-line services

class RecordingApp : public Application {};

TEST_F(PhoneTest, EachServiceLogsItsLine) {
    // The application object has to exist before the privacy page is opened, because the opened
    // address is read back from it.
    RecordingApp app;
    // The whole log is compared below, so lines written during SetUp must be dropped first.
    host.clearLog();
    AdsManager::getInstance()->preloadAllAds();
    Analytics::getInstance()->sendScreenEvent("vrel1.0_home");
    QorInternalLibManager::getInstance()->rateUs();
    QorInternalLibManager::getInstance()->openPrivacyPage("https://example.org/privacy");
    QorMoreGameManager::getInstance()->show(2, nullptr);

    // Five calls give six lines: opening the privacy page writes its own line and then the one
    // from openUrl.
    const std::vector<std::string> want{"Ads: preload",
                                        "Analytics: screen vrel1.0_home",
                                        "Store: rate page",
                                        "Privacy: open https://example.org/privacy",
                                        "openUrl: https://example.org/privacy",
                                        "More games: show"};
    EXPECT_EQ(host.logLines(), want);
    ASSERT_EQ(app.openedUrls().size(), 1u);
    EXPECT_EQ(app.openedUrls()[0], "https://example.org/privacy");
    EXPECT_EQ(Analytics::getInstance()->screenEvents(), std::vector<std::string>{"vrel1.0_home"});
    EXPECT_EQ(QorInternalLibManager::getInstance()->rateCount(), 1);
    EXPECT_EQ(QorMoreGameManager::getInstance()->shownTypes(), std::vector<int>{2});
    // The card path is the writable path without its trailing slash; code that appends a file name
    // to it has to add the separator.
    EXPECT_EQ(QorInternalLibManager::getInstance()->getSDCardPath() + "/", host.writablePath());
}

TEST_F(PhoneTest, ServicesStartFreshAfterAReset) {
    Analytics::getInstance()->sendScreenEvent("a");
    // The manager keeps the bare address of this local, as the next check shows. The reset clears
    // it while the listener is still alive.
    QorMoreGameDelegate listener;
    QorMoreGameManager::getInstance()->show(2, &listener);
    EXPECT_EQ(QorMoreGameManager::getInstance()->delegate, &listener);
    // Instances are fetched again after the reset instead of being kept in variables, since the
    // reset discards the old ones.
    host.resetAll();
    EXPECT_TRUE(Analytics::getInstance()->screenEvents().empty());
    EXPECT_EQ(QorMoreGameManager::getInstance()->delegate, nullptr);
    EXPECT_TRUE(QorMoreGameManager::getInstance()->shownTypes().empty());
}

}  // namespace
