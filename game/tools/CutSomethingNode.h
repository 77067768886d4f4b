// A food laid out for cutting: a stack of numbered piece pictures that together show the whole food,
// a list of cut points and a knife that visits them one after another. At each point the player
// cuts, either by touching and releasing the knife (auto cut: it strikes down by itself) or by
// pushing it down with the finger (drag cut, a zig-zag saw). After each cut the piece just severed
// slides to the right; after the last one the node reports that everything is cut.
//
// Use: create; optionally initBackground (a chopping board before a dimmed screen, with a close
// button); setKnife; set the callbacks; add the node to the screen; beginAutoCut or beginDragCut.
// Beginning again restarts at the first point with fresh knife components; the pieces stay where
// they slid.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "tools/MakeBaseNode.h"

namespace eng {
class Sprite;
namespace ui {
class Button;
}
}  // namespace eng

class ComponentCutter;
class ComponentTouchMove;

class CutSomethingNode : public MakeBaseNode {
public:
    static constexpr int kGuideLineTag = 1234;
    static constexpr int kKnifeCutZOrder = 999;

    // The pieces are the pictures pictureFormat with firstIndex .. firstIndex + n put in its one
    // integer placeholder, n being the number of cut points; lastIndex only sets their base drawing
    // order. With reverseLayering lower-numbered pieces are drawn over higher-numbered ones.
    static CutSomethingNode* create(std::vector<eng::Point> cutPoints, const std::string& pictureFormat,
                                    int firstIndex, int lastIndex, bool reverseLayering);
    ~CutSomethingNode() override;
    using MakeBaseNode::init;
    bool init(std::vector<eng::Point> cutPoints, const std::string& pictureFormat, int firstIndex, int lastIndex,
              bool reverseLayering);

    // The dimmed backdrop, the chopping board and the close button. The button shrinks the node
    // away, calls closeCall and removes the node.
    void initBackground();
    // Replaces the knife: hidden, scaled to 0.7, at the node's origin.
    void setKnife(const std::string& picturePath);
    void setKnifeZorder(int z);
    // The child with that tag when it is a sprite, else null.
    eng::Sprite* getContent(int tag) const;

    // Start cutting at the first cut point; nothing without a knife, only a log line without cut
    // points.
    void beginAutoCut();
    void beginDragCut();
    // Sends the knife to the current cut point.
    void setupCutter();
    // Ends one cut: the severed piece slides right, and the knife moves on or everything is done.
    void finishCutOnePart();

    // The animated guide line at point + (0, -60); the node removes it after the next cut.
    void showGuideLine(const eng::Point& point);
    void removeGuideLine();

    eng::Sprite* getKnife() const { return _knife; }
    int getPartsLeft() const { return _partsLeft; }
    const std::vector<eng::Point>& getCutPoints() const { return _points; }
    eng::ui::Button* getCloseButton() const { return _closeButton; }

    // Each time the knife has been sent to a cut point: the cuts left and the knife.
    std::function<void(int, eng::Sprite*)> knifeReadyCall;
    // 0.3 s after the last cut.
    std::function<void()> cutAllDoneCall;
    // When the close button has shrunk the node away, just before the node removes itself.
    std::function<void()> closeCall;

protected:
    CutSomethingNode();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    // False (with a log line) when there is no point to cut at.
    bool hasCutPoints() const;
    // Takes every component off the knife; the knife components made here stop calling back.
    void clearKnifeComponents();
    // A fresh knife component in the cut mode on the knife; false without a knife or cut points.
    bool attachCutter(int mode);
    // The last piece's height: it sets the stroke.
    float pieceHeight() const;

    int _firstIndex = 0;
    int _lastIndex = 0;
    int _partsLeft = -1;
    int _pieceCount = 0;
    eng::Sprite* _knife = nullptr;
    std::vector<eng::Point> _points;
    eng::ui::Button* _closeButton = nullptr;

    // The knife components of the cut under way (both owned by the knife).
    eng::RefPtr<ComponentCutter> _cutter;
    eng::RefPtr<ComponentTouchMove> _touch;
};
