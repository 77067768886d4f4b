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
//
// Serving (started by a final screen's own loop, none of the game's screens runs it): a customer
// (`Charactor`) walks in from the right, the player drags the dessert onto it, it takes the dessert
// in its hand and walks off, and three hearts fly out that the player taps into the coin box. The
// three coins are stored in "coinNumber" as the hearts appear. When the customer has walked out and
// the hearts are in, `_reserveCall` (set by the screen that runs the loop) may start the next round.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "scene/baseScene/ESMakeBaseScene.h"

class Charactor;
class ComponentEat;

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

    // ---- serving ----
    static constexpr const char* kServeMoveName = "serveMove";
    // One round: a random customer "npc0" .. "npc3" walks in (3.5 s) to the food, which bounces in
    // from the left at 0.7 of its size; the street goes up the first time. A food still held by the
    // previous customer comes back to where it stood. Without the customer's armature the round is
    // skipped (one log line).
    void resetServe(eng::Node* food);
    // The street backdrop behind everything in the content layer.
    void chooseServe();
    // Makes the food draggable; released with the finger inside `customerRect` (world
    // coordinates) it takes no more touches and `served` runs, elsewhere it glides back.
    void registServe(eng::Node* food, const eng::Rect& customerRect, std::function<void()> served);
    // Three hearts fly out; each tapped heart flies into the coin box; the third runs
    // `_coinDoneCall`. The three coins are stored at once.
    void showCoin();
    // With the customer gone and the hearts in: both cleared, then `_reserveCall` when set.
    void checkReserve();
    // A "serve again" button; released on, `callback` runs and the button spins away.
    void showServeAgain(std::function<void()> callback);
    // One coin and one heart more; at the third heart a burst at the box and `_reserveCall`.
    void addCoinScore();
    // The number on the three digit sprites of `_coinDigits` (capped at 999), with the coin sound
    // and a pulse of the box when animated. Without three digit sprites it shows nothing (one log
    // line).
    void showCoinScore(int number, bool animate);
    // Makes a picture edible through the scene (bites of 0.8 of "ui/eat1.png", eaten below 15 %).
    void registEat(eng::Sprite* picture);
    // One edible picture eaten up; when all are, the eat-again button makes every one whole again.
    void resetEat();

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

    // Serving: hearts in the box this round (0 to 2 between rounds), the scene's own edible
    // pictures and how many are left, the customer, the reward's callbacks, the coin counter
    // (digit sprites a screen may supply, the total read at the reward, the box) and the round's
    // state.
    int _heartCount = 0;
    eng::RefVector<ComponentEat> _eatComps;
    Charactor* _customer = nullptr;
    int _eatLeft = 0;
    std::function<void()> _coinDoneCall;
    std::function<void()> _reserveCall;
    std::vector<eng::Sprite*> _coinDigits;
    int _coinNumber = 0;
    eng::Sprite* _coinBox = nullptr;
    bool _isFirstServe = true;
    bool _isCoinDone = false;
    bool _isWalkedOut = false;

protected:
    void onButtonTouched(eng::Ref* sender, eng::ui::TouchEventType type);
    void onMakeAnother();
    // The album's answer: the result dialog, then input back on.
    void showSaveResult(bool saved);
    // A button at the scene centre + offset on the UI layer (z 20) that bobs once. Released on,
    // `tapped` decides (false: nothing happens); then the button takes no touch and spins away.
    eng::ui::Button* addSpinAwayButton(const char* picture, const eng::Point& offset,
                                       std::function<bool(eng::ui::Button*)> tapped);
    // Serving steps.
    // The node's bounding box in world coordinates (where a dragged dessert is let go).
    static eng::Rect worldBox(const eng::Node* node);
    void onCustomerArrived(Charactor* customer, eng::Node* food);
    void onServed(Charactor* customer, eng::Node* food);
    void giveFoodTo(Charactor* customer, eng::Node* food);
    void collectHeart(eng::Sprite* heart);
    void onHeartInBox();
    void pulseCoinBox();
    static void onServeBite();

    eng::ui::Button* _eatAgainButton = nullptr;
    // From the save tap until the result dialog (or the refusal of the permission).
    bool _isSavePending = false;
    // Lets answers that outlive the screen find out that it is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    // Where the served food stands between rounds (taken when it first enters a round).
    eng::Point _serveFoodHome;
    int _serveFoodZ = 0;
    eng::Node* _serveFood = nullptr;
};
