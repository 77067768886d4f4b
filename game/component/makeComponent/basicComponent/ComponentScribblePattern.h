// Colouring-book painting: a mask picture splits the area into flat-coloured regions; each touch
// picks the region under the finger (or under the tip of a dragged painting tool), and its strokes
// reveal the pattern picture inside that region only.
#pragma once

#include <functional>
#include <string>

#include "component/makeComponent/basicComponent/ComponentBase.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/events/EventListener.h"
#include "engine/render/Image.h"

class ScribblePatternNode;

namespace eng {
class Node;
class Sprite;
class Touch;
}  // namespace eng

class ComponentScribblePattern : public ComponentBase {
public:
    static ComponentScribblePattern* create(const std::string& maskPath);
    ComponentScribblePattern() = default;
    ~ComponentScribblePattern() override;
    bool init(const std::string& maskPath);

    // Puts the painting node and the mask sprite under the owner (z 2, default positions).
    void onAdd() override;
    void onRemove() override;

    void setMask(const std::string& path);
    // Brush type 0 (plain replace), scale 1.
    void setBrush(const std::string& path);
    // The first call makes the tool at the position under the parent (z 20); later calls only swap
    // its picture.
    void setScribbleTool(const std::string& path, const eng::Point& position, eng::Node* parent);
    // Moves the tool there (parent's coordinates) in 1 s.
    void showScribbleTool(const eng::Point& position);
    // The picture that strokes reveal.
    void setPattern(eng::Sprite* sprite);
    ScribblePatternNode* getScribbleNode() const { return _scribbleNode.get(); }
    // The sprite of the painting node's canvas.
    eng::Sprite* getSprite() const;
    eng::Sprite* getMaskSprite() const { return _maskSprite.get(); }
    eng::Sprite* getScribbleTool() const { return _tool.get(); }

    void start() override;
    void stop() override;

    std::function<void(eng::Touch*)> scribbleBeganCall;
    std::function<void(eng::Touch*)> scribbleMovedCall;
    std::function<void(eng::Touch*)> scribbleEndedCall;
    std::function<void(eng::Touch*)> scribbleCancelledCall;

protected:
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch, bool cancelled);
    // The mask colour under a world point.
    eng::Color4B maskColorAt(const eng::Point& world) const;
    // The tool's painting point (its origin) in world coordinates.
    eng::Point toolTipWorld() const;
    // Takes the colour as this touch's region; false for a transparent one.
    bool pickColor(const eng::Color4B& color);
    void loadMask(const std::string& path);
    void removeTouchListener();

    eng::RefPtr<eng::EventListenerTouchOneByOne> _touchListener;
    eng::RefPtr<ScribblePatternNode> _scribbleNode;
    bool _isColorPicked = false;
    bool _isPainting = false;
    eng::Image _maskImage;  // empty when the mask did not load: no touch is then claimed
    eng::RefPtr<eng::Sprite> _maskSprite;
    eng::RefPtr<eng::Sprite> _tool;
    eng::Point _toolOffset;
};
