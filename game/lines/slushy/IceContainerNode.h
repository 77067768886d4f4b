// The slushy's ice-cube mould tray: the mould of the slushy record's ice shape with five cells.
//
// In the ice-making screen the kettle pours water into the cells one by one, and the freezer turns
// the water into ice by cross-fading each cell (or back to water after a bad freeze). In the
// blending screen a new tray shows five frozen cubes; tilting the device, or a tap on the tray,
// turns it and slides the cubes out one after another.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "tools/MakeBaseNode.h"

namespace eng {
class Sprite;
}

class ComponetFade;

class IceContainerNode : public MakeBaseNode {
public:
    static constexpr int kShapeCount = 6;
    static constexpr int kCellCount = 5;
    static constexpr int kDefaultShape = 3;
    static constexpr int kMouldZ = 1;
    static constexpr int kCellZ = 2;
    static constexpr int kTipZ = 100;
    static constexpr float kWaterSeconds = 2.4f;
    // The tray's final tilt while the cubes slide out.
    static constexpr float kEmptyAngle = -16.0f;
    // Each cube starts this long after the one before; it slides 100 to the left and fades in 0.2 s.
    static constexpr float kCubeInterval = 0.6f;
    static constexpr float kCubeSlideSeconds = 0.2f;

    // The five cell centres of each mould, in filling order, as offsets from the tray's origin.
    static const std::array<std::array<eng::Point, kCellCount>, kShapeCount> kCellTable;

    static IceContainerNode* create();
    ~IceContainerNode() override;
    bool init() override;

    // A water picture grows into the cell of that 0-based index over 2.4 s (mould 4 fades in).
    void pourWaterIn(int cell);
    // Every cell cross-fades from water to ice over the seconds (whole seconds).
    void freeze(float seconds);
    // Undoes freeze: every cell shows water again at full opacity.
    void resetFreeze();
    // Five ice cubes at once, one in each cell.
    void showIce();
    // Tilting the device towards the angle, or a tap on the tray, ends the tilt once and empties
    // the tray; the callback runs when the cubes start to slide out.
    void showRotateCallback(float angle, std::function<void()> callback);
    // Ends the tilt: the tray turns to -16 degrees in 0.5 s, then the cubes slide out one after
    // another and emptyDoneCall runs at once.
    void accelerateRotateDone();
    // The loose cube of the current ice shape, for the blender.
    std::string getIcePath() const;
    // The player drags the tray onto the world point, then tilts it (or taps it) to empty it.
    void setPourWorldPoint(const eng::Point& worldPoint, std::function<void()> callback);

    // The mould number the pictures and cells follow: the record's ice shape, or the default
    // mould when the record holds a number outside 1 to 6.
    static int currentIceShape();
    static std::string mouldPath(int shape);
    static std::string waterPath(int shape);
    static std::string icePath(int shape);

    const std::vector<eng::Point>& getCellPositions() const { return _cellPositions; }
    const std::vector<eng::RefPtr<eng::Sprite>>& getCells() const { return _cells; }
    size_t getFadeCount() const { return _fades.size(); }
    eng::Sprite* getMould() const { return _mould; }

    // Runs when the cubes start to slide out.
    std::function<void()> emptyDoneCall;

protected:
    IceContainerNode();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    // The tilt hint left of the tray and the tilt (or a tap) that ends in accelerateRotateDone.
    void startTilt(float angle);

    std::vector<eng::Point> _cellPositions;
    std::vector<eng::RefPtr<eng::Sprite>> _cells;
    std::vector<eng::RefPtr<ComponetFade>> _fades;
    eng::Sprite* _mould = nullptr;
};
