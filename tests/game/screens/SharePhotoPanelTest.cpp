// The photo of a final screen on real pixels and the album save through the desktop services: the
// storage permission, the PNG written into the album folder and the dialog that says what happened.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "framework/CMVisibleRect.h"
#include "framework/QorInternalLibManager.h"
#include "framework/RuntimePermissionManager.h"
#include "game/screens/ShareFixture.h"

using namespace eng;

namespace {

// Takes the photo through the real button and follows it from the frame to the share file, the
// panel and the album. Saving runs in a fixed order: the storage permission is asked, input is
// switched off while the album is written, then a dialog reports the result and input returns. The
// tests check frames and files pixel by pixel, and look at requests, log lines and the dispatcher
// for the steps between. Where the order of answers matters, a test mode holds the permission or
// the album write until the test answers it.
constexpr const char* kGrantedLine = "-------->anroid runtime permisson was granted,requestcode = 1";
// Both lines are looked for in the log as they stand, so spelling and spacing, even the double
// space here, must match what is logged.
constexpr const char* kRefusedLine = "-------->anroid runtime permisson was not  granted,requestcode = 1";

// Pixels of `a` in the rect (y up) that differ by more than the tolerance from `b` moved by shift.
size_t shiftedMismatches(const Pixels& a, const Rect& rect, const Pixels& b, const Point& shift, int tolerance) {
    size_t bad = 0;
    // The upper bounds are excluded, so a 516 x 550 rect compares 283800 pixels. With shift (-8,
    // 120) the pixel (62, 205) of the first picture is held against (54, 325) of the second.
    for (int y = static_cast<int>(rect.getMinY()); y < static_cast<int>(rect.getMaxY()); ++y)
        for (int x = static_cast<int>(rect.getMinX()); x < static_cast<int>(rect.getMaxX()); ++x)
            if (!eng::testing::near(a.atUp(x, y), b.atUp(x + static_cast<int>(shift.x), y + static_cast<int>(shift.y)), tolerance))
                ++bad;
    return bad;
}

class SharePhotoPanelTest : public ShareSceneTest {
protected:
    RuntimePermissionManager* permissions() const { return RuntimePermissionManager::getInstance(); }
    QorInternalLibManager* album() const { return QorInternalLibManager::getInstance(); }

    // Steps until a dialog is up; false after two seconds.
    bool waitForDialog() {
        return host.runUntil([this] {
            // Input is off only between the permission and the dialog, so it is sampled on every
            // check and remembered; by the time the dialog is up it is on again.
            inputWentOff = inputWentOff || !dispatcher()->isEnabled();
            return dialog() != nullptr;
        }, 2.0);
    }
    size_t dialogCount() const {
        size_t n = 0;
        // A lookup by tag gives a single child, so the children are counted to notice a second
        // dialog.
        for (Node* c : host.runningScene()->getChildren()) n += c->getTag() == DialogLayer::kDialogTag;
        return n;
    }
    std::vector<std::string> albumFiles() const {
        std::vector<std::string> files;
        std::error_code ec;
        // A folder that was never made means no files; iterating over it would throw. The error
        // code keeps this check from throwing as well.
        if (!std::filesystem::is_directory(albumFolder(), ec)) return files;
        for (const auto& e : std::filesystem::directory_iterator(albumFolder())) files.push_back(e.path().string());
        return files;
    }

    bool inputWentOff = false;
};

}  // namespace

TEST_F(SharePhotoPanelTest, ThePhotoIsTheDessertOnItsBackgroundCutToTheFrame) {
    // The second window is taller than the design, which shows that the cut and the panel follow
    // the design offset.
    for (WindowPreset window : {WindowPreset::Portrait640x960, WindowPreset::Tall640x1136}) {
        SCOPED_TRACE(static_cast<int>(window));
        startScreen(true, window);
        screen->showEatAgainButton(nullptr);  // on screen too, and no more part of the photo than the rest
        host.step();
        const Pixels full = eng::testing::readFrame();
        // With the UI layer hidden the frame holds just what the photo should contain. The layer
        // must come back before the next tap, because the photo button is in it.
        screen->getUILayer()->setVisible(false);
        host.step();
        const Pixels bare = eng::testing::readFrame();
        screen->getUILayer()->setVisible(true);

        SharePhotoPanel* open = openPanel();
        ASSERT_NE(open, nullptr);
        const Pixels shot = loadPixels(sharePath());
        ASSERT_EQ(shot.width, bare.width);
        ASSERT_EQ(shot.height, bare.height);
        const Rect all(0, 0, static_cast<float>(shot.width), static_cast<float>(shot.height));
        EXPECT_EQ(shot.mismatchesUp(bare, all, 3), 0u) << "background and dessert only";
        // Guards the check above: the full frame must really differ from the photo, or leaving the
        // buttons out would prove nothing.
        EXPECT_GT(shot.mismatchesUp(full, all, 3), 1000u) << "the buttons, the hint and eat-again were on screen";
        const Point food = TestHost::worldAnchor(screen->food);
        EXPECT_TRUE(eng::testing::near(shot.probe(food), kFoodColor, 3));

        // Inside the frame's window the panel shows the photo's 542 x 694 piece from design (41, 253).
        host.step();
        const Pixels shown = eng::testing::readFrame();
        const Point centre = CMVisibleRect::getCenterOfScene();
        const Rect crop = SharePhotoPanel::photoRect();
        EXPECT_EQ(crop.origin, Point(41, 253) + CMVisibleRect::getDesignOffset());
        // The window between the save and the close buttons.
        const Point offset = CMVisibleRect::getDesignOffset();
        // Design x 62 to 578 and y 205 to 755 lie inside the shown piece, which covers x 49 to 591
        // and y 133 to 827, so every compared pixel has a partner in the photo.
        const Rect window(offset.x + 62.f, offset.y + 205.f, 516.f, 550.f);
        // Without offset this is (41, 253) - (49, 133) = (-8, 120). In the taller window both
        // points move up alike, so the shift stays the same.
        const Point shift = crop.origin - Point(centre.x - 271.f, centre.y - 347.f);
        EXPECT_EQ(shift, Point(-8, 120)) << "the piece's centre, design (312, 600), stands at design (320, 480)";
        EXPECT_EQ(shiftedMismatches(shown, window, shot, shift, 3), 0u);
        // The dessert at design (320, 620) appears in the panel at (328, 500), the same shift
        // taken the other way.
        EXPECT_TRUE(eng::testing::near(shown.probe(food - shift), kFoodColor, 3));
    }
}

TEST_F(SharePhotoPanelTest, SavingAsksForStorageThenWritesThePhotoIntoTheAlbum) {
    SharePhotoPanel* open = openPanel();
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(AudioRecording::effectPaths().size() == 1u) << "only the camera; the panel's buttons are silent";
    tapCentre(open->getSaveButton());
    // The tap itself must produce exactly one request; the assert also protects the reads of the
    // first entry below.
    ASSERT_EQ(permissions()->requests().size(), 1u);
    EXPECT_EQ(permissions()->requests()[0].code, 1);
    EXPECT_EQ(permissions()->requests()[0].mask, 0x800000u);

    ASSERT_TRUE(waitForDialog());
    EXPECT_TRUE(host.logContains("Permission: storage granted"));
    EXPECT_TRUE(host.logContains(kGrantedLine));
    // Seen while waiting for the dialog; the next line shows that input is back once the dialog is
    // up.
    EXPECT_TRUE(inputWentOff) << "no input while the album is written";
    EXPECT_TRUE(dispatcher()->isEnabled());
    EXPECT_FALSE(screen->isSaveUnderWay());
    EXPECT_EQ(dialogText(), ShareBaseScene::kSavedMessage);
    EXPECT_EQ(effects().size(), 1u);

    const std::vector<std::string> files = albumFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], album()->lastAlbumPath());
    EXPECT_TRUE(host.logContains("Album: saved " + files[0]));
    const Pixels saved = loadPixels(files[0]);
    const Pixels shot = loadPixels(sharePath());
    ASSERT_FALSE(saved.empty());
    ASSERT_EQ(saved.width, shot.width);
    ASSERT_EQ(saved.height, shot.height);
    // Tolerance 0: the album copy must match the share file exactly, unlike the comparisons with
    // the screen, which allow 3.
    EXPECT_EQ(saved.mismatchesUp(shot, Rect(0, 0, static_cast<float>(shot.width), static_cast<float>(shot.height)), 0),
              0u);

    // OK shrinks the dialog away and leaves the panel; close then removes it and keeps the file.
    auto* ok = dynamic_cast<ui::Button*>(TestHost::findByName(dialog(), DialogLayer::kYesButtonName));
    ASSERT_NE(ok, nullptr);
    host.advance(0.6);  // fully open
    tapCentre(ok);
    // OK starts the shrinking and does not remove the dialog at once; 0.35 s later it is gone.
    EXPECT_NE(dialog(), nullptr);
    host.advance(0.35);
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_EQ(panel(), open);
    tapCentre(open->getCloseButton());
    EXPECT_EQ(panel(), nullptr);
    EXPECT_TRUE(FileUtils::fileExistsOnDisk(sharePath()));
}

TEST_F(SharePhotoPanelTest, ARefusedPermissionShowsNothingAndSaveAsksAgain) {
    // Set before the tap, so the request waits for the answer given below.
    permissions()->setTestMode(true);
    SharePhotoPanel* open = openPanel();
    ASSERT_NE(open, nullptr);
    tapCentre(open->getSaveButton());
    ASSERT_TRUE(permissions()->answerNextRequest(false));
    // Leaves time for a dialog or an album write to turn up wrongly before their absence is
    // checked.
    host.advance(0.3);
    EXPECT_TRUE(host.logContains("Permission: storage denied"));
    EXPECT_TRUE(host.logContains(kRefusedLine));
    EXPECT_FALSE(host.logContains(kGrantedLine));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(album()->albumRequests().empty());
    EXPECT_EQ(panel(), open);
    EXPECT_TRUE(dispatcher()->isEnabled());

    tapCentre(open->getSaveButton());
    // The second request shows that a refusal ends the running save; if it did not, this tap would
    // be ignored as in the double save test.
    EXPECT_EQ(permissions()->requests().size(), 2u);
}

TEST_F(SharePhotoPanelTest, AnAlbumWriteThatFailsShowsTheFailureAndGivesInputBack) {
    // A file where the album folder should be: the folder cannot be made.
    std::ofstream(albumFolder()) << "not a folder";
    SharePhotoPanel* open = openPanel();
    ASSERT_NE(open, nullptr);
    tapCentre(open->getSaveButton());
    ASSERT_TRUE(waitForDialog());
    EXPECT_TRUE(host.logContains("Album: save failed"));
    EXPECT_EQ(dialogText(), ShareBaseScene::kSaveFailedMessage);
    EXPECT_TRUE(inputWentOff);
    EXPECT_TRUE(dispatcher()->isEnabled());
    EXPECT_FALSE(screen->isSaveUnderWay());
    EXPECT_EQ(panel(), open);

    // The back key closes the result dialog at once and leaves the panel.
    host.pressBack();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(panel(), open);

    // Once the storage is fine again, save works.
    std::filesystem::remove(albumFolder());
    // The same panel is used again, which shows that the failure left no save under way.
    tapCentre(open->getSaveButton());
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(dialogText(), ShareBaseScene::kSavedMessage);
    EXPECT_EQ(albumFiles().size(), 1u);
}

TEST_F(SharePhotoPanelTest, APhotoFileThatDoesNotLoadIsReportedAsAFailure) {
    SharePhotoPanel* open = openPanel();
    ASSERT_NE(open, nullptr);
    // Removed only after the panel has opened, so showing the photo worked and it is the save that
    // finds the file missing.
    std::filesystem::remove(sharePath());
    tapCentre(open->getSaveButton());
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(dialogText(), ShareBaseScene::kSaveFailedMessage);
    EXPECT_EQ(host.countLog("share.png does not load"), 1);
    // The failure comes before the album is asked, yet the same dialog must appear and input must
    // return.
    EXPECT_TRUE(album()->albumRequests().empty());
    EXPECT_TRUE(dispatcher()->isEnabled());
    EXPECT_FALSE(screen->isSaveUnderWay());
}

TEST_F(SharePhotoPanelTest, ASecondSaveWhileOneIsRunningDoesNothing) {
    // With both answers held back, the save can be stopped at each of its two waits and a second
    // one tried there.
    permissions()->setTestMode(true);
    album()->setAlbumTestMode(true);
    SharePhotoPanel* open = openPanel();
    ASSERT_NE(open, nullptr);
    tapCentre(open->getSaveButton());
    tapCentre(open->getSaveButton());  // before the permission answer
    EXPECT_EQ(permissions()->requests().size(), 1u);

    ASSERT_TRUE(permissions()->answerNextRequest(true));
    host.advance(0.1);
    ASSERT_EQ(album()->waitingAlbumSaves(), 1u);
    // Input stays off for as long as the album write is unanswered.
    EXPECT_FALSE(dispatcher()->isEnabled());
    EXPECT_FALSE(host.tap(worldCentre(open->getCloseButton())).dispatched) << "no input while saving";
    EXPECT_EQ(panel(), open);
    // Direct calls get past the disabled input, so the screen itself must refuse a second save at
    // both entry points.
    screen->saveBtnClicked();
    screen->saveImage();
    host.advance(0.1);
    EXPECT_EQ(permissions()->requests().size(), 1u);
    EXPECT_EQ(album()->albumRequests().size(), 1u);
    EXPECT_EQ(dialog(), nullptr);

    ASSERT_TRUE(album()->answerNextAlbumSave(true));
    host.step();
    EXPECT_EQ(dialogCount(), 1u);
    EXPECT_EQ(dialogText(), ShareBaseScene::kSavedMessage);
    EXPECT_TRUE(dispatcher()->isEnabled());
    EXPECT_FALSE(screen->isSaveUnderWay());
    // A second result would have had time to appear by now; the count must still be one.
    host.advance(0.5);
    EXPECT_EQ(dialogCount(), 1u) << "one save, one answer";
}
