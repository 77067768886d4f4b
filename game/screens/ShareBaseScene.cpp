/*
 * Lays corner buttons over a make screen and sends each release to its action: the dessert
 * chooser, the back call or the photo. The photo is rendered to a file and shown in a panel;
 * saving it then passes through a permission request, a deferred action, the album write and a
 * result dialog. `_isSavePending` and `_isSaving` mark that path, and showSaveResult clears both.
 * File, permission and album answer later, so their callbacks either hold the scene with a RefPtr
 * or check `_alive` before touching it.
 */
#include "screens/ShareBaseScene.h"

#include <climits>
#include <filesystem>
#include <system_error>
#include <utility>

#include "component/makeComponent/basicComponent/ComponentEat.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/QorInternalLibManager.h"
#include "framework/RuntimePermissionManager.h"
#include "framework/SceneManager.h"
#include "scene/baseScene/DialogLayer.h"
#include "screens/ChooseFoodScene.h"
#include "screens/SharePhotoPanel.h"

using namespace eng;

namespace {

constexpr const char* kMakeAnotherPicture = "ui/tap/next_btn.png";
constexpr const char* kBackPicture = "ui/tap/back_btn.png";
constexpr const char* kPhotoPicture = "ui/tap/photo_btn.png";
constexpr const char* kHintPicture = "ui/tap/tapeat.png";

constexpr const char* kMakeAnotherVoice = "sound/voice over1/Let's make another one.mp3";
constexpr const char* kBackSound = "sound/sound1/previous page.mp3";
constexpr const char* kCameraSound = "sound/sound1/button_camera.mp3";
constexpr const char* kHintVoice = "sound/voice over1/tap to enjoy it.mp3";
constexpr const char* kChooserMusic = "sound/sound1/bgm1.mp3";

constexpr float kMakeAnotherDelay = 1.0f;
constexpr int kHintZOrder = 20;
constexpr float kResultFontSize = 40.f;

void playOnce(const char* path) { CMAudioUtil::getInstance()->playEffect(path, false); }

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

}  // namespace

ShareBaseScene::ShareBaseScene() = default;

// The permission callback tests whether `_alive` has expired, which happens when the member itself
// is destroyed after this body; it does not read the value written here.
ShareBaseScene::~ShareBaseScene() {
    *_alive = false;
    // The edible pictures may outlive the scene (held elsewhere): they must not call back into it.
    for (ComponentEat* eat : _eatComps) eat->eatFinishCall = nullptr;
}

bool ShareBaseScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    initUI();
    return true;
}

void ShareBaseScene::initUI() {
    // `field` points at the member that receives the button, so one loop can create all three and
    // fill `_makeAnotherButton`, `_backButton` and `_photoButton`.
    struct Corner {
        ui::Button** field;
        const char* picture;
        int tag;
        Point anchor;
        float x;
        int borderX;
        float y;
    };
    // Offsets count inwards from the named borders, so y 10 is the first row and y 110 the second.
    // The photo button stands under make-another on the right; the home button goes to the same
    // second row on the left, under back.
    const Corner corners[] = {
        {&_makeAnotherButton, kMakeAnotherPicture, kMakeAnotherTag, Point(1.f, 1.f), 10.f, kBorderRight, 10.f},
        {&_backButton, kBackPicture, kBackTag, Point(0.f, 1.f), 10.f, kBorderLeft, 10.f},
        {&_photoButton, kPhotoPicture, kPhotoTag, Point(1.f, 1.f), 10.f, kBorderRight, 110.f},
    };
    for (const Corner& corner : corners) {
        ui::Button* button = ui::Button::create(corner.picture, corner.picture);
        // The anchor is the button's corner nearest the screen's corner, which makes x and y the
        // gaps to the edges.
        button->setAnchorPoint(corner.anchor);
        button->setPosition(CMVisibleRect::getPosition(corner.x, corner.y, corner.borderX, kBorderTop));
        button->setTag(corner.tag);
        button->addTouchEventListener(
            [this](Ref* sender, ui::TouchEventType type) { onButtonTouched(sender, type); });
        addToUILayer(button, 0, corner.tag);
        *corner.field = button;
    }
    // The make-another button takes the make screen's next corner: the next button never shows here.
    if (_nextButton) _nextButton->setVisible(false);
    if (_homeButton) {
        _homeButton->setAnchorPoint(Point(0.f, 1.f));
        _homeButton->setPosition(CMVisibleRect::getPosition(10.f, 110.f, kBorderLeft, kBorderTop));
    }
}

// ---------------------------------------------------------------- buttons

void ShareBaseScene::onButtonTouched(Ref* sender, ui::TouchEventType type) {
    auto* button = dynamic_cast<ui::Button*>(sender);
    if (!button) return;
    // A press only wobbles the button by one degree each way. The last turn goes to 0, an absolute
    // angle, so repeated presses still end upright.
    if (type == ui::TouchEventType::BEGAN) {
        button->runAction(Sequence::create(RotateTo::create(0.3f, 1.f), RotateTo::create(0.3f, -1.f),
                                           RotateTo::create(0.3f, 0.f)));
        return;
    }
    if (type != ui::TouchEventType::ENDED) return;
    switch (button->getTag()) {
        case kMakeAnotherTag:
            onMakeAnother();
            break;
        case kBackTag:
            playOnce(kBackSound);
            // With no action set, or once the action has emptied it, a tap only plays the sound.
            if (_backCall) {
                // The action empties _backCall while it runs.
                auto call = _backCall;
                // Emptying a std::function while it runs would destroy the closure being executed;
                // the local copy keeps that closure alive until the call returns.
                call();
            }
            break;
        case kPhotoTag:
            playOnce(kCameraSound);
            shareBtnClicked();
            break;
        default:
            break;
    }
}

void ShareBaseScene::onMakeAnother() {
    playOnce(kMakeAnotherVoice);
    // Nothing reaches any node any more: the screen only waits for the chooser.
    dispatcher()->removeAllEventListeners();
    // Actions are not event listeners, so this still runs after the removal above. The lambda
    // captures nothing and so does not depend on the screen's state.
    runAction(Sequence::create(Delay::create(kMakeAnotherDelay), Call::create([] {
                                   CMAudioUtil* audio = CMAudioUtil::getInstance();
                                   audio->playBackGroundMusic(kChooserMusic);
                                   audio->setBgMusicVolume(0.5f);
                                   SceneManager::getInstance()->replaceWithDefaultTransition(ChooseFoodScene::scene());
                               })));
}

// ---------------------------------------------------------------- eating

void ShareBaseScene::initEatHint(bool) {
    playOnce(kHintVoice);
    const Point top = CMVisibleRect::getPosition(320.f, 680.f);
    Sprite* hint = Sprite::create(kHintPicture);
    hint->setPosition(top);
    addToUILayer(hint, kHintZOrder, -1);
    // Slides from y 680 to 480 in 0.8 s, rests for 1.5 s, then slides back while fading for 0.8 s:
    // 3.1 s in all.
    hint->runAction(Sequence::create(
        EaseBackOut::create(MoveTo::create(0.8f, CMVisibleRect::getPosition(320.f, 480.f))), Delay::create(1.5f),
        Together::create(EaseBackIn::create(MoveTo::create(0.8f, top)), FadeOut::create(0.8f))));
}

void ShareBaseScene::showEatAgainButton(std::function<void()> makeWhole) {
    if (_eatAgainButton) return;
    _eatAgainButton = addSpinAwayButton(kEatAgainPicture, Point(0.f, -100.f),
                                        [this, makeWhole = std::move(makeWhole)](ui::Button* tapped) {
                                            // Only the button currently on record counts.
                                            // Returning false makes addSpinAwayButton leave any
                                            // other one as it is.
                                            if (tapped != _eatAgainButton) return false;
                                            // On its way out: the next finish brings a new one.
                                            _eatAgainButton = nullptr;
                                            // Runs after the pointer is cleared, so a call to
                                            // showEatAgainButton from inside it can already put up
                                            // a new button.
                                            if (makeWhole) makeWhole();
                                            return true;
                                        });
}

// The caller's `tapped` decides whether a release counts; this method only places the button and
// handles its exit. The returned pointer lets the caller recognize the button later, as
// showEatAgainButton does.
ui::Button* ShareBaseScene::addSpinAwayButton(const char* picture, const Point& offset,
                                              std::function<bool(ui::Button*)> tapped) {
    ui::Button* button = ui::Button::create(picture);
    button->setPosition(CMVisibleRect::getCenterOfScene() + offset);
    addToUILayer(button, kEatAgainZOrder, -1);
    button->runAction(ActionHelper::createFloatAction(0.4f));
    button->addTouchEventListener([tapped = std::move(tapped)](Ref* sender, ui::TouchEventType type) {
        auto* released = dynamic_cast<ui::Button*>(sender);
        if (type != ui::TouchEventType::ENDED || !released) return;
        // `tapped` runs foreign code that might remove the button, so a reference is held until
        // the handler is done with it.
        RefPtr<ui::Button> hold(released);
        if (!tapped(released)) return;
        released->setTouchEnabled(false);
        // Stops the floating, and any other action still running, so that nothing else moves the
        // button during its exit.
        released->stopAllActions();
        // In 0.2 s the button makes half a turn and shrinks to nothing, and only then is it
        // removed.
        released->runAction(Sequence::create(
            EaseExponentialIn::create(Together::create(RotateBy::create(0.2f, 180.f), ScaleTo::create(0.2f, 0.f))),
            RemoveSelf::create()));
    });
    return button;
}

// ---------------------------------------------------------------- stage

void ShareBaseScene::onEnter() {
    // Calls CFLayer directly, so whatever ESMakeBaseScene might add on entering does not run here.
    CFLayer::onEnter();
    dispatcher()->dispatchCustomEvent(kIgnoreAllTouchEvent);
}

void ShareBaseScene::onEnterTransitionDidFinish() { ESMakeBaseScene::onEnterTransitionDidFinish(); }

void ShareBaseScene::onExit() {
    ESMakeBaseScene::onExit();
    // The counterpart of the event sent in onEnter. The two must stay paired, or listeners that
    // began to ignore touches would not be told to stop.
    dispatcher()->dispatchCustomEvent(kCancelIgnoreAllTouchEvent);
}

// ---------------------------------------------------------------- photo

void ShareBaseScene::saveForShare(const std::string& fileName, RenderTexture::SaveCallback done) {
    const Size size = getContentSize();
    RenderTexture* picture = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    // The dessert on its background: the UI layer (buttons, hint, panels) stays out of the picture.
    picture->begin();
    // Background first, so that the dessert is drawn over it.
    getBackgroundLayer()->visit();
    getContentLayer()->visit();
    picture->end();
    // Stands between the recording and the save request, so that the visits above are drawn before
    // the picture is written. Keep this order.
    Director::getInstance()->renderNow();
    picture->saveToFile(fileName, true, std::move(done));
}

void ShareBaseScene::shareBtnClicked() {
    // The file is written after this frame is drawn; the screen is kept until then.
    RefPtr<ShareBaseScene> self(this);
    // The panel receives the rendered texture itself and does not read the file back. If no panel
    // can be made, the file exists but nothing is shown.
    saveForShare(kShareFile, [self](RenderTexture* picture, const std::string&) {
        if (SharePhotoPanel* panel = SharePhotoPanel::create(self.get(), picture))
            self->addToUILayer(panel, INT_MAX, -1);
    });
}

void ShareBaseScene::saveBtnClicked() {
    if (isSaveUnderWay()) return;
    // Set before the request, so a second tap while the permission question is open ends at the
    // check above.
    _isSavePending = true;
    RuntimePermissionManager* permissions = RuntimePermissionManager::getInstance();
    // The permission manager is a singleton and can answer after this screen is gone. A weak
    // pointer lets the callback notice that without keeping the screen alive.
    std::weak_ptr<bool> alive = _alive;
    permissions->onPermissionGrantedResult = [this, alive](int requestCode, bool granted) {
        if (alive.expired()) return;
        onPermissionGrantedResult(requestCode, granted);
    };
    // Comes after the callback is in place, so that even an immediate answer is received.
    permissions->requestRuntimePermissions(kSaveRequestCode, RuntimePermissionManager::kStoragePermission);
}

void ShareBaseScene::onPermissionGrantedResult(int requestCode, bool granted) {
    // Answers to other requests pass by without touching the save state.
    if (requestCode != kSaveRequestCode && requestCode != kMailRequestCode) return;
    if (!granted) {
        log("-------->anroid runtime permisson was not  granted,requestcode = %d", requestCode);
        // Nothing to tell the player: the panel stays, and save asks again.
        _isSavePending = false;
        return;
    }
    // Not inside the permission answer: the work starts in the next frame.
    const bool save = requestCode == kSaveRequestCode;
    runAction(Sequence::create(Delay::create(0.f), Call::create([this, save] {
                                   if (save)
                                       saveImage();
                                   else
                                       shareImage();
                               })));
    log("-------->anroid runtime permisson was granted,requestcode = %d", requestCode);
}

void ShareBaseScene::saveImage() {
    if (_isSaving) return;
    // Both flags are set here as well, so a call that did not come through saveBtnClicked is also
    // seen as a save under way.
    _isSaving = true;
    _isSavePending = true;
    // From here on input is off for the whole game, and showSaveResult is what turns it back on.
    // Every way out below this line therefore has to end there, as the failed load and the album's
    // answer both do.
    dispatcher()->setEnabled(false);

    RefPtr<Image> image(Image::create());
    const std::string path = FileUtils::getInstance()->getWritablePath() + kShareFile;
    const Image::LoadResult loaded = image->loadQuiet(path);
    if (loaded != Image::LoadResult::Ok) {
        log("photo: %s does not load (%s); nothing is saved", path.c_str(), Image::describe(loaded));
        showSaveResult(false);
        return;
    }
    // The album answers once, on a later frame; the picture and the screen stay until then.
    RefPtr<ShareBaseScene> self(this);
    QorInternalLibManager::getInstance()->saveToAlbum(
        image.get(), [self, image](bool saved) { self->showSaveResult(saved); }, kAlbumName);
}

void ShareBaseScene::showSaveResult(bool saved) {
    // The dialog goes to the scene now running, which need not be the one this screen belongs to
    // by the time the album answers.
    Scene* running = Director::getInstance()->getRunningScene();
    DialogLayer::showWithMessage(saved ? kSavedMessage : kSaveFailedMessage, nullptr, nullptr, running,
                                 kResultFontSize, true, true);
    // The dialog is drawn before input comes back.
    Director::getInstance()->renderNow();
    // The flags are cleared before input returns, so the first tap that arrives can already start
    // a new save.
    _isSaving = false;
    _isSavePending = false;
    dispatcher()->setEnabled(true);
}

void ShareBaseScene::shareImage() {
    // Cleared first, so that the early returns below do not leave saving blocked.
    _isSavePending = false;
    RefPtr<Image> image(Image::create());
    const std::string source = FileUtils::getInstance()->getWritablePath() + kShareFile;
    if (!image->load(source)) return;
    QorInternalLibManager* lib = QorInternalLibManager::getInstance();
    const std::string folder = lib->getSDCardPath() + "/" + kAlbumName;
    const std::string copy = folder + "/" + kShareFile;
    std::error_code error;
    // The error_code form reports failure without throwing, and a folder that already exists is no
    // error. If the folder could not be made, savePng below fails and no mail is opened.
    std::filesystem::create_directories(folder, error);
    if (!image->savePng(copy)) return;
    lib->sendEmailAndFilePic(kAlbumName,
                             "Hi,\n"
                             "I made a dessert in Dovrin Desserts.\n"
                             "Have a look at the picture!\n"
                             "You can make one too.\n"
                             "Come and play!",
                             copy);
}
