/*
 * Drives one customer from arrival to exit: it registers the armature, plays movements, shows a
 * patience bubble and counts patience down once a second. Movements go through playWith, so a new
 * one replaces the event handler of the last. A bubble must be built after the customer has a
 * parent and before startWaiting, which shows it. checkStatus then lowers _angryTime, which
 * decides the movement and the face or hearts, and at 0 leads to leave. leave stops the count,
 * lets go of the bubble and reports through done and leftCall.
 */
#include "screens/Charactor.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/SoundConfig.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/armature/ArmatureData.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "framework/ActionHelper.h"

using namespace eng;

namespace {

constexpr int kMoveTag = 0x4348;  // the walk of walkTo and leave
constexpr const char* kCheckStatusKey = "Charactor.checkStatus";
constexpr int kStageSeconds = 7;

constexpr const char* kOrderBubble = "ui/ui_png/choose1/box_bg1.png";
constexpr const char* kOrderBar = "ui/ui_png/choose1/box_bg1_1.png";
constexpr const char* kFoodButtons[] = {"ui/ui_png/choose1/dount.png", "ui/ui_png/choose1/snow_cone.png",
                                        "ui/ui_png/choose1/cotton_candy.png", "ui/ui_png/choose1/drink.png"};
constexpr const char* kHeartBubble = "ui/res/food/heart_bg.png";
constexpr const char* kHeartBar = "ui/res/food/heart_bg_1.png";
constexpr const char* kHeart = "ui/res/food/heart.png";

// A bar over the picture, filling from the lower left at `rate`, centred in the bubble at z 1.
ProgressTimer* addBar(Sprite* bubble, const char* picture, const Point& rate, float percentage) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::create(picture));
    // With the midpoint at the lower left, a rate of (0, 1) grows the bar upwards and (1, 0) grows
    // it to the right.
    bar->setMidpoint(Point(0.f, 0.f));
    bar->setBarChangeRate(rate);
    bar->setPercentage(percentage);
    const Size size = bubble->getContentSize();
    bar->setPosition(size.width / 2.f, size.height / 2.f);
    bubble->addChild(bar, 1);
    return bar;
}

}  // namespace

std::string Charactor::modelFile(const std::string& name) { return name + "/" + name + ".ExportJson"; }

Charactor* Charactor::createModel(const std::string& name) {
    if (!ArmatureData::find(name)) {
        const std::string file = modelFile(name);
        if (!FileUtils::getInstance()->isFileExist(file) || !ArmatureData::addFile(file)) {
            log("Charactor: no armature description for \"%s\" (%s); there is no customer", name.c_str(),
                file.c_str());
            return nullptr;
        }
    }
    Charactor* customer = createAndInit<Charactor>(name);
    if (customer) customer->_name = name;
    return customer;
}

Charactor::~Charactor() = default;

void Charactor::onEnter() { Armature::onEnter(); }

void Charactor::playWith(const std::string& movement, int loop,
                         std::function<void(MovementEventType, const std::string&)> onEvent) {
    ArmatureAnimation* animation = getAnimation();
    if (!animation) return;
    // Passing no handler must still clear the old one: otherwise the handler of standBy or laugh
    // would restart its own movement when the new one completes. The handler is in place before
    // play so that the new movement's events reach it.
    if (onEvent)
        animation->setMovementEventCallFunc(
            [onEvent = std::move(onEvent)](Armature*, MovementEventType type, const std::string& id) {
                onEvent(type, id);
            });
    else
        animation->setMovementEventCallFunc(nullptr);
    animation->play(movement, -1, loop);
}

// ---------------------------------------------------------------- movements

void Charactor::walkTo(const Point& point, float seconds, std::function<void()> done) {
    playWith("walk", -1, nullptr);
    // Two moves at once would pull against each other, so the earlier walk is stopped. Its done
    // call sits in the same tagged sequence and is dropped with it.
    stopActionByTag(kMoveTag);
    Action* walk = done ? static_cast<Action*>(Sequence::create(MoveTo::create(seconds, point), Call::create(std::move(done))))
                        : static_cast<Action*>(MoveTo::create(seconds, point));
    walk->setTag(kMoveTag);
    runAction(walk);
}

void Charactor::standBy() {
    // Loop 0 plays the movement once and ends in Complete, which starts it again; this goes on
    // until another playWith replaces the handler.
    playWith("breath", 0, [this](MovementEventType type, const std::string&) {
        if (type == MovementEventType::Complete) standBy();
    });
}

void Charactor::laugh() {
    playWith("happy", 0, [this](MovementEventType type, const std::string&) {
        if (type == MovementEventType::Complete) laugh();
    });
}

void Charactor::playAction(const std::string& movement, std::function<void()> done) {
    playWith(movement, 1, [done = std::move(done)](MovementEventType type, const std::string&) {
        if (type == MovementEventType::LoopComplete && done) done();
    });
}

void Charactor::playRandomAction() {
    const char* movement = Random::uniformInt(0, 1) == 0 ? "jump" : "good";
    playWith(movement, 1, [this](MovementEventType type, const std::string&) {
        // The handler is cleared with this call, so the switch to "breath" happens once.
        if (type == MovementEventType::LoopComplete) playWith("breath", 1, nullptr);
    });
}

void Charactor::sayHi(std::function<void()> done) {
    playWith("say_hi", 1, nullptr);
    // The delay is an action of its own, not tied to the movement: playing something else in the
    // meantime does not cancel done.
    if (done) runAction(Sequence::create(Delay::create(0.8f), Call::create(std::move(done))));
}

void Charactor::happy(std::function<void()> done) {
    playWith("happy", 1, nullptr);
    if (done) runAction(Sequence::create(Delay::create(2.2f), Call::create(std::move(done))));
}

void Charactor::foodReady(std::function<void()> done) {
    playWith("run", 1, nullptr);
    setPosition(1568.f, -216.f);
    // This sequence does not carry kMoveTag, so walkTo does not stop it, and its last step still
    // places the customer out of sight at 3.2 s. The customer is moved away, not removed.
    runAction(Sequence::create(MoveTo::create(2.2f, Point(568.f, -216.f)), Call::create([this, done = std::move(done)] {
                                   playWith("breath", 1, nullptr);
                                   if (done) done();
                               }),
                               Delay::create(1.0f), Place::create(Point(8888.f, 8888.f))));
}

void Charactor::eat(std::function<void()> done, std::function<void()> left) {
    playWith("eat", 0,
             [this, done = std::move(done), left = std::move(left)](MovementEventType type, const std::string&) {
                 if (type != MovementEventType::Complete) return;
                 // done belongs to the caller and may release the customer, so this reference
                 // keeps it alive for the voice and for leave.
                 RefPtr<Charactor> hold(this);
                 if (done) done();
                 playVoiceEat();
                 leave(left);
             });
}

void Charactor::angry() {
    if (getAnimation()) getAnimation()->stop();
    playWith("anger", 3, nullptr);
}

void Charactor::leave(std::function<void()> done) {
    // Stops the countdown first; left running, it could reach 0 during the walk and start a second
    // departure.
    pauseWaiting();
    if (getAnimation()) getAnimation()->stop();
    // Flips the sign of the current scale, which keeps its size; calling leave twice would turn
    // the customer back.
    setScaleX(-getScaleX());
    if (_orderBubble) {
        // The bubble lives in the parent, so it has to shrink and remove itself. The face, bar and
        // hearts are its children, so the pointers to them are cleared now, before they go with
        // it.
        _orderBubble->runAction(Sequence::create(ScaleTo::create(0.5f, 0.f), RemoveSelf::create()));
        _orderBubble = nullptr;
        _emoji = nullptr;
        _patienceBar = nullptr;
        _hearts.clear();
    }
    if (done) runAction(Sequence::create(Delay::create(2.5f), Call::create(std::move(done))));
    walkTo(getPosition() + Point(800.f, 0.f), 2.5f, [this] {
        if (leftCall) {
            // The copy keeps the function alive while it runs, even if the callback replaces
            // leftCall or releases the customer.
            auto call = leftCall;
            call();
        }
    });
}

// ---------------------------------------------------------------- patience

bool Charactor::placeBubble(Sprite* bubble, const Point& position) {
    if (!ASSERT_LOG(getParent() != nullptr, "Charactor: the bubble needs the customer on a parent")) return false;
    if (_orderBubble) _orderBubble->removeFromParent();
    _orderBubble = bubble;
    // These pointed to children of the previous bubble; the init methods fill them again for the
    // new one.
    _emoji = nullptr;
    _patienceBar = nullptr;
    _hearts.clear();
    _heartIndex = 0;
    bubble->setPosition(position);
    bubble->setVisible(false);
    getParent()->addChild(bubble, kBubbleZOrder);
    return true;
}

void Charactor::initProgressTimer() {
    Sprite* bubble = Sprite::create(kOrderBubble);
    if (!placeBubble(bubble, Point(450.f, 571.f))) return;
    // The starting fill grows with the patience already used: 21 of 21 left gives 0 percent, 14
    // left gives 7 / 15, about 47 percent, and 6 left gives 100.
    _patienceBar =
        addBar(bubble, kOrderBar, Point(0.f, 1.f), static_cast<float>(_patienceMax - _angryTime) / 15.f * 100.f);

    // Only the picture index is clamped. The tag keeps the type as set, and that tag is what
    // foodClickCall receives, so setRequiredFoodType has to come before the bubble is built.
    const int type = std::clamp(_requiredFoodType, 0, 3);
    ui::Button* food = ui::Button::create(kFoodButtons[type]);
    food->setAnchorPoint(Point(0.f, 0.f));
    food->setTag(_requiredFoodType);
    food->runAction(Forever::create(Sequence::create(Delay::create(2.f), ActionHelper::createRollJelly())));
    food->addTouchEventListener([this, alive = std::weak_ptr<bool>(_alive)](Ref* sender, ui::TouchEventType event) {
        auto* button = dynamic_cast<ui::Button*>(sender);
        // The expiry test must come before foodClickCall, since that reads a member of a customer
        // that may be gone.
        if (event != ui::TouchEventType::ENDED || !button || alive.expired() || !foodClickCall) return;
        auto call = foodClickCall;
        call(button->getTag());
    });
    bubble->addChild(food, 2);

    _emoji = Sprite::create(getEmojiPath());
    _emoji->setAnchorPoint(Point(0.f, 0.f));
    bubble->addChild(_emoji, 3);
}

void Charactor::initProgressTimerHeartStyle() {
    Sprite* bubble = Sprite::create(kHeartBubble);
    if (!placeBubble(bubble, Point(844.f, 648.f))) return;
    // A _patienceMax of 0 gives an empty bar and avoids dividing by zero.
    _patienceBar = addBar(bubble, kHeartBar, Point(1.f, 0.f),
                          _patienceMax > 0 ? static_cast<float>(_angryTime) / static_cast<float>(_patienceMax) * 100.f
                                           : 0.f);

    // 21 seconds give 4, cut to 3; 13 give 2; 6 give 1. Negative patience counts as 0, so there is
    // at least one heart.
    const int count = std::min(std::max(_angryTime, 0) / kStageSeconds + 1, 3);
    for (int i = 0; i < count; ++i) {
        Sprite* heart = Sprite::create(kHeart);
        // Three hearts stand at x 134, 69 and 4, two at 79 and 14, a single one at 24. Index 0 is
        // the rightmost, and checkStatus shrinks that one first.
        heart->setPosition(static_cast<float>((count - 3) * 55 + 134 - 65 * i), 10.f);
        heart->setScale(0.f);
        heart->runAction(Sequence::create(Delay::create(0.3f - 0.1f * static_cast<float>(i)), ScaleTo::create(0.3f, 1.f)));
        bubble->addChild(heart, 2);
        _hearts.push_back(heart);
    }
}

void Charactor::startWaiting() {
    _isWaiting = true;
    schedule([this](float delta) { checkStatus(delta); }, 1.0f, kCheckStatusKey);
    // The fill lasts as long as the patience left, so the bar is full when the count reaches 0.
    if (_patienceBar) _patienceBar->runAction(ProgressTo::create(static_cast<float>(std::max(_angryTime, 0)), 100.f));
    // Exactly 7 seconds left already counts as angry.
    if (_angryTime > kStageSeconds) {
        playVoiceStand();
        laugh();
    } else {
        angry();
    }
    if (_orderBubble) _orderBubble->setVisible(true);
}

void Charactor::pauseWaiting() {
    _isWaiting = false;
    unschedule(kCheckStatusKey);
    // Pausing the bar's actions keeps its fill in step with the stopped count.
    if (_patienceBar) _patienceBar->pause();
}

void Charactor::resumeWaiting() {
    _isWaiting = true;
    // Uses the same key as pauseWaiting, and the timer begins a fresh second. The movement and
    // mood are left as they are.
    schedule([this](float delta) { checkStatus(delta); }, 1.0f, kCheckStatusKey);
    if (_patienceBar) _patienceBar->resume();
}

void Charactor::checkStatus(float) {
    --_angryTime;
    if (_angryTime <= 0) {
        _angryTime = 0;
        _isWaiting = false;
        // With the timer gone, the steps for 0 below run once.
        unschedule(kCheckStatusKey);
    }
    // Counting from 21, this holds at 14, 7 and 0, one change for each of three hearts. The second
    // test keeps full patience from counting as a change.
    if (_angryTime % kStageSeconds == 0 && _angryTime != _patienceMax) {
        if (_hearts.empty()) {
            updateEmoji();
        } else {
            // Wraps round so that the index stays valid if patience is raised again while the same
            // hearts are up.
            if (_heartIndex >= static_cast<int>(_hearts.size())) _heartIndex = 0;
            _hearts[static_cast<size_t>(_heartIndex)]->runAction(ScaleTo::create(0.4f, 0.f));
            ++_heartIndex;
        }
    }
    if (_angryTime == 2 * kStageSeconds) {
        standBy();
    } else if (_angryTime == kStageSeconds) {
        if (getAnimation()) getAnimation()->stop();
        playWith("disappointment", 3, nullptr);
    } else if (_angryTime == 0) {
        playWith("anger", 3, nullptr);
        // Two seconds of anger come before the walk off. No done is passed, so leftCall is what
        // reports this departure.
        runAction(Sequence::create(Delay::create(2.0f), Call::create([this] { leave(nullptr); })));
    }
}

void Charactor::updateEmoji() {
    if (!_emoji) return;
    // Starts 5 points low and hops back up to the place it had when built.
    _emoji->setPosition(0.f, -5.f);
    _emoji->setTexture(getEmojiPath());
    _emoji->runAction(MoveBy::create(0.2f, Point(0.f, 5.f)));
}

std::string Charactor::getEmojiPath() const {
    char path[64];
    // 21 gives face 1, 14 gives 2, 13 to 7 give 3, and 6 to 0 give 4. The clamp keeps patience of
    // 28 or more on face 1.
    std::snprintf(path, sizeof path, "ui/ui_png/choose1/expression_%d.png",
                  std::clamp(4 - std::max(_angryTime, 0) / kStageSeconds, 1, 4));
    return path;
}

// Indexes 0 to 4 give 7, 9, 11, 13 and 15 for eating and 6, 8, 10, 12 and 14 for standing, so the
// eating number is the standing one plus 1, as it is for 17 and 16.
int Charactor::voiceEatNumber(int voiceIndex) { return voiceIndex < 5 ? voiceIndex * 2 + 7 : 17; }
int Charactor::voiceStandNumber(int voiceIndex) { return voiceIndex < 5 ? (voiceIndex + 3) * 2 : 16; }

void Charactor::playVoiceEat() { SoundConfig::getInstance()->playVoiceOver(voiceEatNumber(_voiceIndex)); }
void Charactor::playVoiceStand() { SoundConfig::getInstance()->playVoiceOver(voiceStandNumber(_voiceIndex)); }
