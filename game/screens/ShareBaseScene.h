// The base of the final screens, where the finished dessert is eaten, had again and photographed.
//
// On top of a make screen it puts a make-another button (back to the dessert chooser after 1 s), a
// back button running `_backCall`, a photo button and the home button one row down, and it posts
// "CSIgnoreAllTouchNotification" when it enters the stage and "CSCancelIgnoreAllTouchNotification"
// when it leaves. Each final screen places its own dessert in its own `initFood`, called from its
// `init` once this class's `init` has succeeded, and there assigns `_backCall`, connects the end of
// eating to `showEatAgainButton` and calls `initEatHint`.
//
// The photo: the background and content sublayers (never the UI) are rendered into the writable
// "share.png" and shown cut to the frame of a `SharePhotoPanel`; its save button asks for the
// storage permission, then writes the picture into the "Dovrin Food" album and reports the outcome
// in a dialog. From the save tap until that dialog is up no second save starts, and while the album
// write runs no input reaches the game.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"
#include "scene/baseScene/ESMakeBaseScene.h"

class ShareBaseScene : public ESMakeBaseScene {
public:
    static constexpr int kMakeAnotherTag = 10;
    static constexpr int kBackTag = 11;
    static constexpr int kPhotoTag = 12;
    static constexpr int kEatAgainZOrder = 20;
    static constexpr const char* kEatAgainPicture = "ui/tap/eatagain.png";
    static constexpr const char* kIgnoreAllTouchEvent = "CSIgnoreAllTouchNotification";
    static constexpr const char* kCancelIgnoreAllTouchEvent = "CSCancelIgnoreAllTouchNotification";

    static constexpr const char* kShareFile = "share.png";
    static constexpr const char* kAlbumName = "Dovrin Food";
    static constexpr int kSaveRequestCode = 1;
    static constexpr int kMailRequestCode = 2;
    static constexpr const char* kSavedMessage = "Image was saved to \nyour Camera Roll!";
    static constexpr const char* kSaveFailedMessage =
        "Image was unable to be saved. Please check your device storage and try again.";

    ShareBaseScene();
    ~ShareBaseScene() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    // The make screen's buttons and keys, then initUI. False when the make screen fails.
    bool init() override;

    // The three buttons and the home button moved under back; the make screen's next button hidden.
    void initUI();
    // The "tap to enjoy it" voice and the hint sliding down and back; the argument changes nothing.
    void initEatHint(bool isFood);
    // Puts up the eat-again button unless one is already up. Tapping it runs makeWhole (the
    // dessert whole again) and spins the button away.
    void showEatAgainButton(std::function<void()> makeWhole);
    eng::ui::Button* getEatAgainButton() const { return _eatAgainButton; }

    // ---- photo ----
    // Renders the background and content sublayers and saves them under `fileName` in the
    // writable folder; `done` runs once the file is written.
    void saveForShare(const std::string& fileName, eng::RenderTexture::SaveCallback done);
    // The photo button: a new "share.png" and a new photo panel over the screen.
    void shareBtnClicked();
    // The panel's save button: asks for the storage permission, unless a save is already under
    // way (from this tap until its result dialog is up).
    void saveBtnClicked();
    void onPermissionGrantedResult(int requestCode, bool granted);
    // Writes "share.png" into the album; the answer comes back as a dialog.
    void saveImage();
    // Mails a copy of "share.png"; nothing in the game reaches it.
    void shareImage();
    bool isSaveUnderWay() const { return _isSavePending || _isSaving; }

    const char* typeName() const override { return "ShareBaseScene"; }

    // ---- fields (public to the final screens) ----
    eng::ui::Button* _makeAnotherButton = nullptr;
    eng::ui::Button* _backButton = nullptr;
    eng::ui::Button* _photoButton = nullptr;
    // From the first frame of the album write until its answer has been shown.
    bool _isSaving = false;
    // What the back button does; a final screen's action empties it before it leaves.
    std::function<void()> _backCall;

protected:
    void onButtonTouched(eng::Ref* sender, eng::ui::TouchEventType type);
    void onMakeAnother();
    // The album's answer: the result dialog, then input back on.
    void showSaveResult(bool saved);

    eng::ui::Button* _eatAgainButton = nullptr;
    // From the save tap until the result dialog (or the refusal of the permission).
    bool _isSavePending = false;
    // Lets answers that outlive the screen find out that it is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
