// Ready-made actions: frame animations, shakes, squashes, bobs, prompts, curved moves, and flights
// into and out of the visible area.
//
// Directions are 1 up, 2 down, 3 left, 4 right. O, W and H are the visible origin and size; a node's
// size is its content size times the absolute value of its world scale. Targets and given points
// are in the node's parent space; points on the screen's edges are converted into it.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Types.h"

namespace eng {
class Action;
class ActionInterval;
class Node;
}  // namespace eng

enum ActionDirection {
    kActionDirectionUp = 1,
    kActionDirectionDown = 2,
    kActionDirectionLeft = 3,
    kActionDirectionRight = 4,
};

class ActionHelper {
public:
    using Callback = std::function<void()>;

    // The played sound of every fly-in.
    static constexpr const char* kFlyInSound = "sound/framework/fly_in.mp3";

    // A frame animation over pattern%d for first..last (last..first when reverse is true),
    // secondsPerFrame each. The pattern's one integer field may carry a width ("%02d").
    static eng::ActionInterval* createAnimate(const std::string& pattern, int first, int last, float secondsPerFrame,
                                              bool reverse = false);
    // The picture name for one number of a pattern ("a%d.png", 3 -> "a3.png").
    static std::string formatPattern(const std::string& pattern, int number);

    // MoveBy (-a, -a) 0.05 s, (2a, 2a) 0.1 s, (-2a, -2a) 0.1 s, (a, a) 0.05 s: back where it started.
    static eng::ActionInterval* createShakeAction(float amplitude);
    // ScaleTo (1.08, 0.9), (1.01, 1.08), (1, 1), 0.2 s each.
    static eng::ActionInterval* createRollJelly();
    // MoveBy (0, 10), (0, -15), (0, 5), `seconds` each.
    static eng::ActionInterval* createFloatAction(float seconds);
    // Two rocks of -10 / +20 / -10 degrees (0.1, 0.2, 0.1 s), then 1.5 s of rest, for ever.
    static eng::ActionInterval* createRotatePromptLeft();
    // The same with the angles negated.
    static eng::ActionInterval* createRotatePromptRight();

    // BezierTo(seconds, c, c, end), c = start + (sigma * offset.x, offset.y), sigma the sign of
    // end.x - start.x (0 when they are equal). The curve starts wherever the node is when it runs.
    static eng::ActionInterval* moveToPostionByBezier(const eng::Point& start, const eng::Point& end, float seconds,
                                                      const eng::Point& offset);

    // Places the node beyond the bottom-left (3) or bottom-right (4) corner of the visible area (1
    // and 2 as putNodeToSceneOutBorder), plays the fly-in sound, then flies it along a curve to the
    // target in `seconds` (sine-out), then calls the callback when set. Answers the running action.
    static eng::Action* moveInToSceneBounce(eng::Node* node, const eng::Point& target, int direction,
                                            Callback callback = nullptr, float seconds = 0.8f);
    // The same start and sound, then MoveTo(0.8, target) with exponential-out, then the callback.
    static eng::Action* moveInToSceneExponentialOut(eng::Node* node, const eng::Point& target, int direction,
                                                    Callback callback = nullptr);
    // MoveTo(0.9, just beyond the side's edge) with exponential-in, keeping the other coordinate;
    // then removes the node from its parent (with cleanup) and calls the callback when set.
    static eng::Action* moveOutofSceneAndRemoveSelf(eng::Node* node, int direction, Callback callback = nullptr);

    // Puts the node just outside the visible area on the side, keeping p's other coordinate:
    // 1 (p.x, O.y + H + h ay), 2 (p.x, O.y - h (1 - ay)), 3 (O.x - w (1 - ax), p.y),
    // 4 (O.x + W + w ax, p.y); any other direction (0, 0).
    static void putNodeToSceneOutBorder(eng::Node* node, const eng::Point& p, int direction);
    // Where putNodeToSceneOutBorder would put the node, in its parent's space.
    static eng::Point outBorderPosition(const eng::Node* node, const eng::Point& p, int direction);

    // The node's size on the screen: content size times |world scale|.
    static eng::Size screenSize(const eng::Node* node);
};
