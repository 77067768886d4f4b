/*
 * Builds ready-made actions and works out where a node must stand to be outside the visible area.
 * The create functions and the Bezier move return an action for the caller to run, while the
 * fly-in and fly-out functions start one on the node at once. Edges are computed in world space
 * and then turned into the parent's space, so a node should have its parent and scale before a
 * flight begins.
 */
#include "framework/ActionHelper.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/render/FrameAnimation.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"

using eng::Point;
using eng::Size;

namespace {

Point toWorld(const eng::Node* node, const Point& parentPoint) {
    const eng::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(parentPoint) : parentPoint;
}

Point toParent(const eng::Node* node, const Point& worldPoint) {
    const eng::Node* parent = node->getParent();
    return parent ? parent->convertToNodeSpace(worldPoint) : worldPoint;
}

// The anchor that places the node: none for nodes that ignore it (layers, scenes).
Point positionAnchor(const eng::Node* node) {
    // A zero anchor means the position marks the lower left corner of the content.
    return node->isIgnoreAnchorPointForPosition() ? Point() : node->getAnchorPoint();
}

// The fly-in's start, in the parent's space.
Point flyInStart(eng::Node* node, const Point& target, int direction) {
    const Point o = CMVisibleRect::getVisibleOrigin();
    const Size s = CMVisibleRect::getVisibleSize();
    const Size size = ActionHelper::screenSize(node);
    switch (direction) {
        // Sideways flights start below the bottom corner, a full node size out, which clears the
        // screen for anchors from 0 to 1. With a visible area of 960 x 640 at (0, 0), an unrotated
        // 100 x 50 node starts at (-100, -50) or (1060, -50).
        case kActionDirectionLeft: return toParent(node, Point(o.x - size.width, o.y - size.height));
        case kActionDirectionRight: return toParent(node, Point(o.x + s.width + size.width, o.y - size.height));
        default: return ActionHelper::outBorderPosition(node, target, direction);
    }
}

}  // namespace

// Fills the number into the first %d only. With 7, "a%03d" gives a007; with -7, "%03d" gives -07,
// as the sign counts towards the width. A double percent sign becomes a single one.
std::string ActionHelper::formatPattern(const std::string& pattern, int number) {
    std::string out;
    bool done = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char ch = pattern[i];
        if (ch != '%' || i + 1 >= pattern.size()) {
            out += ch;
            continue;
        }
        if (pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // %[0][width]d
        size_t j = i + 1;
        bool zero = false;
        if (j < pattern.size() && pattern[j] == '0') {
            zero = true;
            ++j;
        }
        int width = 0;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && width < 100)
            width = width * 10 + (pattern[j++] - '0');
        // A second %d or an unsupported conversion stays as text: the % is copied and the scan
        // goes on behind it.
        if (done || j >= pattern.size() || pattern[j] != 'd') {
            out += ch;
            continue;
        }
        std::string digits = std::to_string(std::abs(static_cast<long>(number)));
        const bool negative = number < 0;
        const size_t len = digits.size() + (negative ? 1 : 0);
        std::string pad = static_cast<size_t>(width) > len ? std::string(width - len, zero ? '0' : ' ') : "";
        out += zero ? (negative ? "-" : "") + pad + digits : pad + (negative ? "-" : "") + digits;
        done = true;
        i = j;
    }
    return out;
}

// Both ends are included and the order follows the arguments: 3 to 1 gives 3, 2, 1, and reverse
// turns that into 1, 2, 3.
eng::ActionInterval* ActionHelper::createAnimate(const std::string& pattern, int first, int last,
                                                 float secondsPerFrame, bool reverse) {
    std::vector<std::string> pictures;
    if (first <= last) {
        for (int i = first; i <= last; ++i) pictures.push_back(formatPattern(pattern, i));
    } else {
        for (int i = first; i >= last; --i) pictures.push_back(formatPattern(pattern, i));
    }
    if (reverse) std::reverse(pictures.begin(), pictures.end());
    return eng::FrameAnimation::create(pictures, secondsPerFrame);
}

// The relative moves add up to zero: the node passes -a, a and -a on both axes and is back at 0
// after 0.3 seconds.
eng::ActionInterval* ActionHelper::createShakeAction(float a) {
    return eng::Sequence::create({eng::MoveBy::create(0.05f, Point(-a, -a)), eng::MoveBy::create(0.1f, Point(2 * a, 2 * a)),
                                  eng::MoveBy::create(0.1f, Point(-2 * a, -2 * a)), eng::MoveBy::create(0.05f, Point(a, a))});
}

eng::ActionInterval* ActionHelper::createRollJelly() {
    return eng::Sequence::create({eng::ScaleTo::create(0.2f, 1.08f, 0.9f), eng::ScaleTo::create(0.2f, 1.01f, 1.08f),
                                  eng::ScaleTo::create(0.2f, 1.f, 1.f)});
}

// The offsets from the start are 10, -5 and 0, so repeated runs do not drift. The whole takes
// three times the given seconds.
eng::ActionInterval* ActionHelper::createFloatAction(float seconds) {
    return eng::Sequence::create({eng::MoveBy::create(seconds, Point(0, 10)), eng::MoveBy::create(seconds, Point(0, -15)),
                                  eng::MoveBy::create(seconds, Point(0, 5))});
}

namespace {

// For sign 1 a rock turns to -10, then 10, then back to 0 degrees in 0.4 seconds. Two rocks and
// the pause make a cycle of 2.3 seconds, which repeats until the action is stopped.
eng::ActionInterval* rotatePrompt(float sign) {
    auto* rock = eng::Sequence::create({eng::RotateBy::create(0.1f, -10.f * sign), eng::RotateBy::create(0.2f, 20.f * sign),
                                        eng::RotateBy::create(0.1f, -10.f * sign)});
    return eng::Forever::create(eng::Sequence::create({eng::Repeat::create(rock, 2), eng::Delay::create(1.5f)}));
}

}  // namespace

eng::ActionInterval* ActionHelper::createRotatePromptLeft() { return rotatePrompt(1.f); }

eng::ActionInterval* ActionHelper::createRotatePromptRight() { return rotatePrompt(-1.f); }

eng::ActionInterval* ActionHelper::moveToPostionByBezier(const Point& start, const Point& end, float seconds,
                                                         const Point& offset) {
    // Sideways towards the end; straight up when the end is right above or below the start.
    const float sigma = end.x > start.x ? 1.f : (end.x < start.x ? -1.f : 0.f);
    // Both control points are this one, set from the start alone. From (100, 100) with offset (50,
    // 80), it is (150, 180) for an end to the right and (50, 180) for one to the left.
    const Point c = start + Point(sigma * offset.x, offset.y);
    return eng::BezierTo::create(seconds, c, c, end);
}

// The lengths of the transformed axes include the scales of the parents, and stay positive for a
// flipped node. The size runs along the node's own sides, so it is not a bounding box.
Size ActionHelper::screenSize(const eng::Node* node) {
    if (!node) return Size();
    const eng::AffineTransform m = node->getNodeToWorldTransform();
    const float sx = std::hypot(m.a, m.b);
    const float sy = std::hypot(m.c, m.d);
    const Size cs = node->getContentSize();
    return Size(cs.width * sx, cs.height * sy);
}

// Moves one world coordinate past the edge and keeps the other from p. With the top edge at 640,
// an unrotated node 50 high with anchor 0.5 goes to 640 + 25 = 665, so its lower side just meets
// the edge. An unknown direction gives (0, 0).
Point ActionHelper::outBorderPosition(const eng::Node* node, const Point& p, int direction) {
    if (!node) return Point();
    const Point o = CMVisibleRect::getVisibleOrigin();
    const Size s = CMVisibleRect::getVisibleSize();
    const Size size = screenSize(node);
    const Point anchor = positionAnchor(node);
    Point w = toWorld(node, p);
    switch (direction) {
        case kActionDirectionUp: w.y = o.y + s.height + size.height * anchor.y; break;
        case kActionDirectionDown: w.y = o.y - size.height * (1.f - anchor.y); break;
        case kActionDirectionLeft: w.x = o.x - size.width * (1.f - anchor.x); break;
        case kActionDirectionRight: w.x = o.x + s.width + size.width * anchor.x; break;
        default: return Point();
    }
    return toParent(node, w);
}

void ActionHelper::putNodeToSceneOutBorder(eng::Node* node, const Point& p, int direction) {
    if (!node) return;
    node->setPosition(outBorderPosition(node, p, direction));
}

eng::Action* ActionHelper::moveInToSceneBounce(eng::Node* node, const Point& target, int direction, Callback callback,
                                               float seconds) {
    if (!node) {
        ASSERT_LOG(false, "moveInToSceneBounce: the node should not be null");
        return nullptr;
    }
    const Point start = flyInStart(node, target, direction);
    node->setPosition(start);
    CMAudioUtil::getInstance()->playEffect(kFlyInSound);
    // The arc bends over the midpoint, 200 above the higher end: from (-100, -50) to (480, 320)
    // the control point is (190, 520).
    const Point c((start.x + target.x) / 2.f, std::max(start.y, target.y) + 200.f);
    std::vector<eng::FiniteTimeAction*> steps{eng::EaseSineOut::create(eng::BezierTo::create(seconds, c, c, target))};
    if (callback) steps.push_back(eng::Call::create(std::move(callback)));
    return node->runAction(eng::Sequence::create(steps));
}

eng::Action* ActionHelper::moveInToSceneExponentialOut(eng::Node* node, const Point& target, int direction,
                                                       Callback callback) {
    if (!node) {
        ASSERT_LOG(false, "moveInToSceneExponentialOut: the node should not be null");
        return nullptr;
    }
    node->setPosition(flyInStart(node, target, direction));
    CMAudioUtil::getInstance()->playEffect(kFlyInSound);
    std::vector<eng::FiniteTimeAction*> steps{eng::EaseExponentialOut::create(eng::MoveTo::create(0.8f, target))};
    if (callback) steps.push_back(eng::Call::create(std::move(callback)));
    return node->runAction(eng::Sequence::create(steps));
}

eng::Action* ActionHelper::moveOutofSceneAndRemoveSelf(eng::Node* node, int direction, Callback callback) {
    if (!node) {
        ASSERT_LOG(false, "moveOutofSceneAndRemoveSelf: the node should not be null");
        return nullptr;
    }
    const Point exit = outBorderPosition(node, node->getPosition(), direction);
    // For an unknown direction the node stays in place, not sent to (0, 0), and is still removed
    // after 0.9 seconds. The test relies on Up and Right being the lowest and highest direction
    // values.
    const Point target = (direction >= kActionDirectionUp && direction <= kActionDirectionRight) ? exit
                                                                                                : node->getPosition();
    // One call does the removal and the callback: a separate remove-self would clean the node up
    // and with it the rest of this sequence.
    auto finish = eng::Call::create([node, callback] {
        // Removal may drop the last reference, so the node is held until the callback has
        // returned.
        eng::RefPtr<eng::Node> keep(node);
        node->removeFromParentAndCleanup(true);
        if (callback) callback();
    });
    return node->runAction(eng::Sequence::create(
        {eng::EaseExponentialIn::create(eng::MoveTo::create(0.9f, target)), static_cast<eng::FiniteTimeAction*>(finish)}));
}
