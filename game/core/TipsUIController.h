// The animated tutorial hints: a tapping finger, a finger sliding (straight or along a curve), a
// finger pressing, a rocking tilt arrow, a bobbing down arrow and a stir arrow.
//
// Each hint is a sprite added to a node the caller chooses, at a point in that node's space, and is
// remembered under its kind: 0 tap, 1 stir or rotate, 2 tilt or down, 3 move or press. Only the tap
// hint and the kind-2 hints take the earlier hint of their kind off the screen; the others just
// replace the table entry, so callers remove the earlier hint (usually with removeAllTips) first.
// Every show operation answers the new hint node (null when nothing is shown) so callers may change
// its z-order or scale.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/node/Node.h"
#include "framework/SingleTon.h"

namespace eng {
class Sprite;
}  // namespace eng

class TipsUIController : public SingleTon<TipsUIController> {
    friend class SingleTon<TipsUIController>;

public:
    enum TipKind : int32_t {
        kTipClick = 0,
        kTipRotate = 1,
        kTipAccelerate = 2,
        kTipMove = 3,
    };

    eng::Node* showClickTip(eng::Node* node, const eng::Point& position);
    eng::Node* showMoveTip(eng::Node* node, const eng::Point& from, const eng::Point& to);
    eng::Node* showMoveTipBezel(eng::Node* node, const eng::Point& from, const eng::Point& to);
    eng::Node* showPressTip(eng::Node* node, const eng::Point& from, const eng::Point& to);
    eng::Node* showAccelerateTip(eng::Node* node, const eng::Point& position, bool mirrored);
    eng::Node* showDownTip(eng::Node* node, const eng::Point& position);
    // Shows nothing (and answers null) when "ui/other/arrows2.png" does not exist.
    eng::Node* showMixTip90Degree(eng::Node* node, const eng::Point& position);
    eng::Node* showMixTip45Degree(eng::Node* node, const eng::Point& position);

    void removeClickTip() { removeTipNode(kTipClick); }
    void removeRotateTip() { removeTipNode(kTipRotate); }
    void removeAccelerateTip() { removeTipNode(kTipAccelerate); }
    void removeMoveTip() { removeTipNode(kTipMove); }
    // Takes the hint of the kind off the screen and forgets it; a kind with no hint does nothing.
    void removeTipNode(int32_t kind);
    // Takes every remembered hint that still has a parent off the screen and forgets them all.
    void removeAllTips();

    // The hint remembered under the kind, or null.
    eng::Node* getTipNode(int32_t kind) const { return _tipNodes.at(kind); }
    const std::string& getTipsPath() const { return _tipsPath; }

private:
    TipsUIController() = default;

    // A sprite of the hint picture, added to the node; null (logged) when the node is null.
    eng::Sprite* addTipSprite(eng::Node* node, const std::string& picture, const eng::Point& position, int zOrder);

    std::string _tipsPath = "ui/other/";
    eng::RefMap<int32_t, eng::Node> _tipNodes;
};
