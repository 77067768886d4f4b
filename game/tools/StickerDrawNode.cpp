/*
 * Builds the drawing panel and runs it from entrance to exit. A tap in the pencil carousel goes to
 * choosePencil, which gives the pad its colour and switches drawing on; the pad then reports
 * touches to onPadTouch, which paints and moves the pencil picture. OK and close both arrive in
 * onButton, start the board's flight and call leave, which clears _isActive for good so that later
 * presses do nothing. The panel is removed by a timed action once the flight is over.
 */
#include "tools/StickerDrawNode.h"

#include <climits>

#include "component/makeComponent/basicComponent/ComponentCycleScroll.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/node/Director.h"
#include "engine/render/LayerColor.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "framework/ActionHelper.h"
#include "framework/CMVisibleRect.h"
#include "tools/ScribbleSauce.h"

using namespace eng;

namespace {
const char* const kBoardPicture = "ui/draw/bg.png";
const char* const kPencilBoxPicture = "ui/draw/penci_bg.png";
const char* const kPencilPattern = "ui/draw/pencil%d.png";
const char* const kBrushPicture = "res/hole_stencilsamllpen.png";
const char* const kLunchboxFile = "paint_lunchbox.png";

const Size kPadSize(324, 231);
constexpr float kEntranceSeconds = 0.8f;
// Used both in flyAway and in the OK branch of onButton, so that the panel's removal stays in step
// with the board's flight.
constexpr float kFlyDelay = 0.4f;
constexpr float kCloseFlySeconds = 0.7f;
constexpr float kSaveFlySeconds = 1.2f;
constexpr float kPencilGlideSeconds = 0.4f;

// The colours of the six pencil pictures, pencil 1 first.
const Color3B kPencilColors[StickerDrawNode::kPencilCount] = {
    {245, 111, 93}, {54, 87, 245}, {146, 219, 83}, {245, 54, 198}, {93, 245, 238}, {219, 161, 48}};
}  // namespace

// The name is set after init has run, which works because init doesn't read it; it is first needed
// when OK or close is pressed.
StickerDrawNode* StickerDrawNode::create(const std::string& saveFileName) {
    StickerDrawNode* panel = createAndInit<StickerDrawNode>();
    if (panel) panel->setSaveFileName(saveFileName);
    return panel;
}

StickerDrawNode::StickerDrawNode()
    : _saveFileName(kDefaultSaveFileName), _pencilColors(std::begin(kPencilColors), std::end(kPencilColors)) {}

StickerDrawNode::~StickerDrawNode() = default;

void StickerDrawNode::onEnter() { MakeBaseNode::onEnter(); }

void StickerDrawNode::onExit() { MakeBaseNode::onExit(); }

bool StickerDrawNode::init() {
    if (!MakeBaseNode::init()) return false;

    // A clear layer that takes every touch nothing on the panel took.
    LayerColor* shield = LayerColor::create(Color4B(0, 0, 0, 0));
    addChild(shield, 1);
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, shield);

    _board = Sprite::create(kBoardPicture);
    _board->setPosition(480, 366);
    addChild(_board, 3);

    // At z-order 1 the box lies under the board at 3, so the board covers it wherever the two
    // overlap as it slides down.
    _pencilBox = Node::create();
    _pencilBox->setPosition(480, 242);
    addChild(_pencilBox, 1);

    // The pad is a child of the board, so it scales and flies with it; its position is measured on
    // the board, not on the panel.
    _pad = ScribbleSauce::create(kPadSize);
    _pad->setBrush(TextureCache::getInstance()->load(kBrushPicture));
    _pad->setPosition(34, 40);
    _board->addChild(_pad, 10);
    _pad->scribbleTouchCall = [this](Touch* touch, ScribbleSauce::touchType type) { onPadTouch(touch, type); };

    _pencilBoxPicture = Sprite::create(kPencilBoxPicture);
    _pencilBox->addChild(_pencilBoxPicture);

    _carousel = ComponentCycleScroll::create();
    _carousel->setEnableMoveItem(false);
    _carousel->setCycleScrollSize(Size(420, 110));
    _carousel->setCycleScrollDirection(ui::ScrollView::Direction::HORIZONTAL);
    _carousel->setMargin(110);
    _pencilBox->addComponent(_carousel);
    for (int n = 1; n <= kPencilCount; ++n) {
        Sprite* picture = Sprite::create(ActionHelper::formatPattern(kPencilPattern, n));
        const Size size = picture->getContentSize();
        ui::Widget* item = ui::Widget::create();
        item->setContentSize(size);
        picture->setPosition(size.width / 2, size.height / 2);
        item->addChild(picture, 2);
        // The tag carries the pencil's number, counted from 1, to itemClickCall and on to
        // choosePencil; it also matches the number in the picture's name.
        item->setTag(n);
        _carousel->pushCustomItem(item);
    }
    _carousel->itemClickCall = [this](ui::Widget* item, Touch*) { choosePencil(item->getTag()); };
    _carousel->start();

    addButton("ui/draw/OK_btn.png", Point(627, 254), kButtonOk);
    addButton("ui/draw/delete_btn.png", Point(313, 480), kButtonDelete);
    addButton("ui/draw/close_btn.png", Point(663, 480), kButtonClose);

    // Entrance: the board bounces in, then the pencil box slides down and nudges its pencils, and
    // the buttons pop up.
    _board->setScale(0);
    _board->runAction(EaseBounceOut::create(ScaleTo::create(kEntranceSeconds, 1.f)));
    _pencilBox->setVisible(false);
    // The box waits out the board's 0.8 s, then moves from y 242 to 142 in 0.3 s. The carousel
    // scrolls only after that, about 1.1 s after the start.
    _pencilBox->runAction(Sequence::create(Delay::create(kEntranceSeconds), Show::create(),
                                           MoveBy::create(0.3f, Point(0, -100)), Call::create([this] {
                                               _carousel->scrollBy(0.3f, Point(200, 0));
                                           })));
    for (ui::Button* button : _buttons) {
        button->setScale(0);
        button->runAction(
            Sequence::create(Delay::create(kEntranceSeconds), EaseBackOut::create(ScaleTo::create(0.2f, 1.f))));
    }
    return true;
}

ui::Button* StickerDrawNode::addButton(const std::string& picture, const Point& position, int tag) {
    ui::Button* button = ui::Button::create(picture);
    button->setPosition(position);
    button->setTag(tag);
    addChild(button, 10);
    // Only a touch that ends on the button counts as a press; the other touch events are ignored.
    // The handler passes on the tag it captured here.
    button->addTouchEventListener([this, tag](Ref*, ui::TouchEventType type) {
        if (type == ui::TouchEventType::ENDED) onButton(tag);
    });
    _buttons.push_back(button);
    return button;
}

// Pencils count from 1 and the colours from 0: pencil 3 takes _pencilColors[2], which is (146,
// 219, 83), and the picture ui/draw/pencil3.png. A number outside 1 to 6 is logged and leaves the
// pad and the pencil as they were.
void StickerDrawNode::choosePencil(int n) {
    if (n < 1 || n > static_cast<int>(_pencilColors.size())) {
        log("StickerDrawNode: there is no pencil %d", n);
        return;
    }
    _pad->setDrawColor(_pencilColors[n - 1]);
    _pad->setDrawing(true);
    const std::string picture = ActionHelper::formatPattern(kPencilPattern, n);
    // The first choice creates the pencil far to the right and lets it glide in. Later choices
    // keep the same sprite where it is and only change its texture.
    if (!_pencil) {
        _pencil = Sprite::create(picture);
        addChild(_pencil, INT_MAX);
        _pencil->setPosition(1900, 320);
        _pencil->setAnchorPoint(Point(0.18f, 0.1f));  // the pencil's tip
        _pencil->runAction(MoveTo::create(kPencilGlideSeconds, Point(650, 350)));
    }
    _pencil->setTexture(picture);
}

// Only moves paint, so a touch that never moves leaves no mark through this handler. The pad gets
// the touch location as it comes, while the pencil's position has the design offset taken off.
void StickerDrawNode::onPadTouch(Touch* touch, int type) {
    if (type != ScribbleSauce::kTouchMoved) return;
    const Point location = touch->getLocation();
    _pad->paint(location);
    if (_pencil) _pencil->setPosition(location - CMVisibleRect::getDesignOffset());
    log("t->getLocation() %f,%f", location.x, location.y);
}

// The whole flight takes 0.4 s plus `seconds`: 1.1 s for close and 1.6 s for OK. The board shrinks
// to nothing while it moves by (-20, 40) for the lunchbox file and by (-20, -160) for any other
// name. An empty `done` adds no step.
void StickerDrawNode::flyAway(float seconds, std::function<void()> done) {
    const float y = _saveFileName == kLunchboxFile ? 40.f : -160.f;
    std::vector<FiniteTimeAction*> steps{
        Delay::create(kFlyDelay),
        EaseBackIn::create(Together::create(MoveBy::create(seconds, Point(-20, y)), ScaleTo::create(seconds, 0.f)))};
    if (done) steps.push_back(Call::create(std::move(done)));
    _board->runAction(Sequence::create(steps));
}

void StickerDrawNode::onButton(int tag) {
    // The buttons take 0.3 s to shrink after OK or close and could still be pressed meanwhile;
    // this check keeps a second press from starting another flight or save.
    if (!_isActive) return;
    switch (tag) {
        case kButtonDelete:
            _pad->reset();
            return;
        case kButtonClose:
            flyAway(kCloseFlySeconds, [this] {
                if (closeCall) {
                    // Calling a copy keeps the running function alive even if the handler replaces
                    // closeCall. The panel is removed after the call, so the handler still finds
                    // it in place.
                    auto call = closeCall;
                    call();
                }
                removeFromParent();
            });
            leave();
            return;
        case kButtonOk: {
            // The panel goes once the board has flown, written or not; only a written picture counts.
            RefPtr<StickerDrawNode> self(this);
            _pad->saveScribble(_saveFileName, [self](RenderTexture*, const std::string&, bool saved) {
                StickerDrawNode* panel = self.get();
                // The two delays add up to the board's 1.6 s, counted from the moment the save is
                // reported. The inner function needs only a plain pointer because the action runs
                // on the panel itself.
                panel->runAction(Sequence::create(Delay::create(kSaveFlySeconds), Delay::create(kFlyDelay),
                                                  Call::create([panel, saved] {
                                                      if (saved && panel->saveDoneCall) {
                                                          auto call = panel->saveDoneCall;
                                                          call();
                                                      }
                                                      panel->removeFromParent();
                                                  })));
            });
            // No callback is passed here, since the save callback above does the removing.
            flyAway(kSaveFlySeconds, nullptr);
            leave();
            return;
        }
        default:
            return;
    }
}

void StickerDrawNode::leave() {
    _isActive = false;
    for (ui::Button* button : _buttons) button->runAction(EaseElasticIn::create(ScaleTo::create(0.3f, 0.f), 1.5f));
    _pencilBoxPicture->setVisible(false);
    _pad->setDrawing(false);
    _pencilBox->setVisible(false);
    if (_pencil) _pencil->setVisible(false);
    // choosePencil doesn't look at _isActive and would switch drawing back on, so the carousel has
    // to stop taking touches as well.
    _carousel->setIgnoreAllTouch(true);
}
