// A customer of the serving mode: an armature ("npc0" .. "npc4", or the step chooser's "boy") that
// walks, waits with a patience bubble, takes the dessert and walks off.
//
// The armature descriptions live beside their pictures as "NAME/NAME.ExportJson" (found through
// the "res/npc" search root); createModel registers the file the first time a name is asked for,
// and the registration stays for the process. A name with no description gives no customer and
// one log line.
//
// Patience: `_angryTime` counts down from `_patienceMax` (21 s) once a second while waiting runs,
// through three moods of 7 s each (face or hearts in the bubble, "breath", "disappointment",
// "anger"); at 0 the customer leaves.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/base/Ref.h"

namespace eng {
class ParticleSystem;
class ProgressTimer;
class Sprite;
}  // namespace eng

class Charactor : public eng::Armature {
public:
    static constexpr int kBubbleZOrder = 999;

    // A new customer, or null (one log line) when no armature description defines the name.
    static Charactor* createModel(const std::string& name);
    // The description file of an armature name: "NAME/NAME.ExportJson".
    static std::string modelFile(const std::string& name);

    ~Charactor() override;
    virtual const std::string& getName() const { return _name; }
    void onEnter() override;
    virtual int getAngryTime() const { return _angryTime; }
    virtual void setAngryTime(int seconds) { _angryTime = seconds; }
    virtual int getRequiredFoodType() const { return _requiredFoodType; }
    virtual void setRequiredFoodType(int type) { _requiredFoodType = type; }
    virtual void setName(std::string name) { _name = std::move(name); }

    // ---- movements ----
    // "walk" while it moves to the point (in its parent's space) in `seconds`; then done.
    void walkTo(const eng::Point& point, float seconds, std::function<void()> done);
    // "breath" once, and again each time it ends.
    void standBy();
    // "happy" once, and again each time it ends.
    void laugh();
    // The movement looping; done at each round.
    void playAction(const std::string& movement, std::function<void()> done);
    // "jump" or "good" (one draw), then "breath" looping from the end of its first round.
    void playRandomAction();
    // "say_hi" looping; done after 0.8 s.
    void sayHi(std::function<void()> done);
    // "happy" looping; done after 2.2 s.
    void happy(std::function<void()> done);
    // Runs in from (1568, -216) to (568, -216) in 2.2 s, breathes, runs done and, 1 s later, is
    // put far out of sight (8888, 8888).
    void foodReady(std::function<void()> done);
    // "eat" once; at its end done, the eating voice and leave(left).
    void eat(std::function<void()> done, std::function<void()> left);
    // "anger", looping.
    void angry();
    // Stops waiting, turns round, the bubble shrinks away, done after 2.5 s; walks 800 points to
    // the right in 2.5 s, then leftCall when set.
    void leave(std::function<void()> done);

    // ---- patience ----
    // The order bubble: the vertical patience bar, the ordered food button and the mood face, in
    // the customer's parent, hidden until waiting starts. Nothing (one log line) without a parent.
    void initProgressTimer();
    // The hearts bubble: a horizontal bar and one heart for each mood left.
    void initProgressTimerHeartStyle();
    // One patience second a second; the bar fills in the patience left; the stand voice and laugh
    // with more than 7 s left, else angry; the bubble shows.
    void startWaiting();
    void pauseWaiting();
    void resumeWaiting();
    // One patience second (see the top of this file).
    void checkStatus(float delta);
    void updateEmoji();
    // "ui/ui_png/choose1/expression_%d.png" with 4 - patience div 7.
    std::string getEmojiPath() const;
    // Voice-overs by `_voiceIndex`: eating 2 i + 7 (17 from 5 on), standing 2 (i + 3) (16 from 5 on).
    void playVoiceEat();
    void playVoiceStand();
    static int voiceEatNumber(int voiceIndex);
    static int voiceStandNumber(int voiceIndex);

    bool isWaiting() const { return _isWaiting; }
    eng::Sprite* getOrderBubble() const { return _orderBubble.get(); }
    eng::Sprite* getEmoji() const { return _emoji; }
    eng::ProgressTimer* getPatienceBar() const { return _patienceBar; }
    const std::vector<eng::Sprite*>& getHearts() const { return _hearts; }

    const char* typeName() const override { return "Charactor"; }

    // ---- fields ----
    std::function<void()> leftCall;
    std::function<void(int)> foodClickCall;

    Charactor() = default;

protected:

    // Plays the movement with a handler for its events (replacing the one before).
    void playWith(const std::string& movement, int loop,
                  std::function<void(eng::MovementEventType, const std::string&)> onEvent);
    // The bubble into the customer's parent at z 999, hidden.
    bool placeBubble(eng::Sprite* bubble, const eng::Point& position);

    // Held: the bubble lives in the customer's parent, which may drop it first.
    eng::RefPtr<eng::Sprite> _orderBubble;
    eng::Sprite* _emoji = nullptr;
    eng::ProgressTimer* _patienceBar = nullptr;
    std::vector<eng::Sprite*> _hearts;
    std::vector<eng::ParticleSystem*> _particles;
    int _voiceIndex = 0;
    int _heartIndex = 0;
    int _angryTime = 21;
    int _requiredFoodType = 0;
    std::string _name;
    int _patienceMax = 21;
    int _patienceStages = 3;
    bool _isWaiting = false;
    // Lets the bubble's button, which may outlive the customer, find out that it is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
