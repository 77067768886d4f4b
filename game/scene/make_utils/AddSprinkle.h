// The sprinkle shaker of the decorating screens: an invisible node put inside the dessert's
// picture node, at its origin. caculatePos renders the parent once off screen and keeps, per pixel
// column, where its opaque part begins and ends; from then on each tap in the band above the
// measured area drops 15 random sprinkles of the current kind, which fall from the height of the
// tap onto the surface and stay there (children of this node), in waves of four.
//
// The edge heights are pixels of the render and serve directly as points of the parent's space,
// so the parent is measured unscaled, with its lower-left corner at its local origin.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/node/Node.h"

namespace eng {
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace eng

class AddSprinkle : public eng::Node {
public:
    static constexpr int kSprinklesPerTap = 15;
    static constexpr float kWaveSeconds = 0.15f;
    static constexpr float kFallSeconds = 0.6f;
    static constexpr int kEdgeInset = 10;
    static constexpr int kFallDepth = 120;

    static AddSprinkle* create();
    ~AddSprinkle() override;
    bool init() override;
    // Registers the tap listener (once; again only if something removed it).
    void onEnter() override;

    void setSprinklePath(const std::vector<std::string>& paths) { _sprinklePaths = paths; }
    const std::vector<std::string>& getSprinklePath() const { return _sprinklePaths; }
    // Measures the parent over the area (see above); nothing without a parent.
    void caculatePos(const eng::Size& area);
    void caculatePos();
    void setEnable(bool enable);
    void setSwallowTouches(bool swallow);
    bool isEnable() const { return _enabled; }

    bool touchBegan(eng::Touch* touch, eng::Event* event);
    void touchEnded(eng::Touch* touch, eng::Event* event);

    const std::vector<int>& getTopEdges() const { return _topEdges; }
    const std::vector<int>& getBottomEdges() const { return _bottomEdges; }
    const eng::Size& getArea() const { return _area; }

    const char* typeName() const override { return "AddSprinkle"; }

    std::function<void(eng::Touch*)> sprinkleCall;

protected:
    AddSprinkle() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    // The tap in the parent's space when it is taken, else false.
    bool acceptTap(eng::Touch* touch, eng::Point* inParent) const;
    void drop(const eng::Point& tap);

    bool _enabled = false;
    bool _swallowTouches = false;
    eng::EventListenerTouchOneByOne* _listener = nullptr;  // one reference of its own while set
    std::vector<std::string> _sprinklePaths;
    std::vector<int> _topEdges;
    std::vector<int> _bottomEdges;
    eng::Size _area;
};
