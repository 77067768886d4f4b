// The story introduction between the title screen's play button and the dessert chooser.
//
// Timeline from the scene's entry: the story picture with the welcome voice (0 s) and a second
// voice (5 s); the three dessert plates slide in with a third voice (11 s); one demonstration per
// dessert (19 s): sprinkles shaken on the cake pop, cream piped on the cupcake, a straw put into
// the slushy, each popping out to the centre and back to its plate, whose shadow then goes; then
// a fade to the chooser (about 38.7 s).
//
// The very first visit of an installation cannot be skipped; on every later one the next button
// leaves for the chooser at once. Leaving that way ends the story where it stands: nothing of it
// plays on over the chooser, and the cream loop of the cupcake demonstration stops.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class FiniteTimeAction;
class Node;
class Scene;
class Sprite;
}  // namespace eng

class TransitionAnimateScene : public ESMakeBaseScene {
public:
    static constexpr const char* kStoryBackground = "res/story1/story1.png";
    static constexpr const char* kPlatesBackground = "res/start2/bg.png";
    // Tag of the plates and the demonstration holders on the content layer.
    static constexpr int kStoryTag = 0;
    static constexpr int kHolderZOrder = 99;
    static constexpr int kDemonstrationCount = 3;

    // A new scene holding a new TransitionAnimateScene.
    static eng::Scene* scene();
    static TransitionAnimateScene* create();

    ~TransitionAnimateScene() override;
    bool init() override;
    void onExit() override;

    // The story picture and its two voices; the plates follow 11 s later.
    void showStore();
    // The plates slide in; the demonstrations follow 8 s later.
    void showStory();
    // The demonstration of `_animationIndex`, or the fade to the chooser once all three have run.
    void showAnimation();

    const char* typeName() const override { return "TransitionAnimateScene"; }

    // The plates' shadows: cake pop, cupcake, slushy.
    std::vector<eng::Sprite*> _shadows;
    // The demonstration that runs next: 0 cake pop, 1 cupcake, 2 slushy, 3 done.
    int _animationIndex = 0;

protected:
    TransitionAnimateScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

private:
    // Pops the holder out to the centre, runs `middle` on it, and brings it back to its plate.
    void runDemonstration(eng::Node* holder, const eng::Point& platePoint,
                          eng::FiniteTimeAction* (TransitionAnimateScene::*middle)(eng::Node* holder));
    eng::FiniteTimeAction* shakeSprinkles(eng::Node* holder);
    eng::FiniteTimeAction* pipeCream(eng::Node* holder);
    eng::FiniteTimeAction* putStraw(eng::Node* holder);
    // Fades to the chooser, once: later requests (a second skip, the story's own end during the
    // fade) do nothing.
    void leaveForChooser();
    // The skip: stops everything the story still has running, then leaves.
    void skipStory();
    void stopCreamLoop();

    uint32_t _creamLoopId = 0;  // the cream loop's sound id while it plays, else 0
    bool _leaving = false;
};
