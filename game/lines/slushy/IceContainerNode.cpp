/*
 * Builds the tray's mould and cells from the slushy record's ice shape, then fills, freezes and
 * empties them. Pouring and showIce both append sprites to _cells, and freezing, its undo and the
 * final slide-out work through that list. The mould and the cell positions are fixed in init,
 * while later calls read the shape afresh from the record, so the record's shape must stay the
 * same for the tray's lifetime. Both ways to empty the tray store emptyDoneCall first and meet in
 * startTilt, which leads to accelerateRotateDone.
 */
#include "lines/slushy/IceContainerNode.h"

#include "component/makeComponent/basicComponent/ComponetFade.h"
#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "core/ESDataManager.h"
#include "core/TipsUIController.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "framework/ActionHelper.h"

using namespace eng;

namespace {
const char* const kMouldPattern = "res/dovrin_slushy/ice/mould_%d.png";
const char* const kWaterPattern = "res/dovrin_slushy/ice/water_%d.png";
const char* const kIcePattern = "res/dovrin_slushy/ice/mould_ice%d.png";
const char* const kLooseCubePattern = "res/dovrin_slushy/ice/blender_ice%d.png";
const char* const kFadeName = "cFade";
// The mould whose water fades in rather than growing.
constexpr int kFadingWaterShape = 4;
const Point kTipOffset(-200.f, 0.f);
const Point kCubeSlide(-100.f, 0.f);

// Shapes count from 1, so 1 to 6 pass; that keeps shape - 1 a valid row of kCellTable.
bool isKnownShape(int shape) { return shape >= 1 && shape <= IceContainerNode::kShapeCount; }
}  // namespace

const std::array<std::array<Point, IceContainerNode::kCellCount>, IceContainerNode::kShapeCount>
    IceContainerNode::kCellTable = {{
        {{{-132, 62}, {-2, 26}, {120, 58}, {126, -16}, {-140, -11}}},
        {{{-119, 64}, {4, 25}, {123, 64}, {135, -13}, {-127, -10}}},
        {{{-125, 64}, {0, 22}, {125, 64}, {135, -13}, {-135, -13}}},
        {{{-125, 64}, {4, 28}, {127, 64}, {140, -11}, {-133, -12}}},
        {{{-125, 64}, {4, 28}, {127, 64}, {144, -14}, {-140, -12}}},
        {{{-134, 64}, {-2, 25}, {132, 64}, {146, -14}, {-143, -12}}},
    }};

IceContainerNode* IceContainerNode::create() { return createAndInit<IceContainerNode>(); }

IceContainerNode::IceContainerNode() = default;

IceContainerNode::~IceContainerNode() = default;

int IceContainerNode::currentIceShape() {
    const int shape = SingleTon<ESDataManager>::getInstance()->getSodaFood().iceShapeIndex;
    return isKnownShape(shape) ? shape : kDefaultShape;
}

std::string IceContainerNode::mouldPath(int shape) { return ActionHelper::formatPattern(kMouldPattern, shape); }
std::string IceContainerNode::waterPath(int shape) { return ActionHelper::formatPattern(kWaterPattern, shape); }
std::string IceContainerNode::icePath(int shape) { return ActionHelper::formatPattern(kIcePattern, shape); }

bool IceContainerNode::init() {
    if (!MakeBaseNode::init()) return false;
    const int recorded = SingleTon<ESDataManager>::getInstance()->getSodaFood().iceShapeIndex;
    // currentIceShape swaps in the default silently; logging here reports a bad record once per
    // tray instead of on every picture lookup.
    if (!isKnownShape(recorded))
        log("IceContainerNode: the slushy record's ice shape %d is not a mould (1 to %d); mould %d is used",
            recorded, kShapeCount, kDefaultShape);
    const int shape = currentIceShape();
    _mould = Sprite::create(mouldPath(shape));
    addChild(_mould, kMouldZ);
    // Shape 3 reads row 2, whose first cell lies at (-125, 64).
    const auto& row = kCellTable[static_cast<size_t>(shape - 1)];
    _cellPositions.assign(row.begin(), row.end());
    _contentNode = _mould;
    return true;
}

void IceContainerNode::pourWaterIn(int cell) {
    if (!ASSERT_LOG(cell >= 0 && cell < kCellCount, "pourWaterIn: the mould has five cells, 0 to 4")) return;
    const int shape = currentIceShape();
    Sprite* water = Sprite::create(waterPath(shape));
    water->setPosition(_cellPositions[static_cast<size_t>(cell)]);
    addChild(water, kCellZ);
    if (shape == kFadingWaterShape) {
        water->setOpacity(0);
        water->runAction(FadeIn::create(kWaterSeconds));
    } else {
        water->setScale(0.f);
        water->runAction(ScaleTo::create(kWaterSeconds, 1.0f));
    }
    // The list grows in pouring order, so an index in _cells counts pours and need not equal the
    // cell number.
    _cells.emplace_back(water);
}

void IceContainerNode::freeze(float seconds) {
    const int shape = currentIceShape();
    for (const RefPtr<Sprite>& cell : _cells) {
        RefPtr<ComponetFade> fade = ComponetFade::create(waterPath(shape), icePath(shape));
        fade->setName(kFadeName);
        // A refused cell keeps its earlier fade; skipping it before the push_back keeps _fades to
        // fades that were really attached.
        if (!cell->addComponent(fade.get())) {
            log("IceContainerNode: a cell is already freezing; call resetFreeze before freezing again");
            continue;
        }
        fade->setFadeDuration(seconds);
        fade->start();
        _fades.push_back(fade);
    }
}

// Works in two passes: the fades are stopped and their overlays removed while _fades still holds
// them, then each cell is put back to plain water. Removing the components at the end is what lets
// the next freeze attach new fades.
void IceContainerNode::resetFreeze() {
    for (const RefPtr<ComponetFade>& fade : _fades) {
        fade->stop();
        // The hidden water overlay goes with its fade, so repeated freezes leave nothing behind.
        if (Sprite* overlay = fade->getOverlaySprite()) overlay->removeFromParent();
    }
    _fades.clear();
    const std::string water = waterPath(currentIceShape());
    for (const RefPtr<Sprite>& cell : _cells) {
        cell->stopAllActions();
        cell->setOpacity(255);
        cell->setPicture(water);
        cell->removeAllComponents();
    }
}

void IceContainerNode::showIce() {
    const std::string ice = icePath(currentIceShape());
    for (const Point& position : _cellPositions) {
        Sprite* cube = Sprite::create(ice);
        cube->setPosition(position);
        addChild(cube, kCellZ);
        _cells.emplace_back(cube);
    }
}

void IceContainerNode::showRotateCallback(float angle, std::function<void()> callback) {
    emptyDoneCall = std::move(callback);
    startTilt(angle);
}

void IceContainerNode::startTilt(float angle) {
    // The hint is placed in the parent's coordinates, so a tray without a parent gets no hint, but
    // the tilt begins all the same.
    if (Node* parent = getParent()) {
        if (Node* tip = SingleTon<TipsUIController>::getInstance()->showAccelerateTip(
                parent, getPosition() + kTipOffset, false))
            tip->setLocalZOrder(kTipZ);
    }
    beginTiltPour(angle, true, [this] {
        SingleTon<TipsUIController>::getInstance()->removeAllTips();
        accelerateRotateDone();
    });
}

void IceContainerNode::accelerateRotateDone() {
    turnToPourAngle(kEmptyAngle, [this] {
        // Cube i waits 0.6 * i s: cube 0 leaves at once, and with five cubes the last starts at
        // 2.4 s and is gone at 2.6 s.
        for (size_t i = 0; i < _cells.size(); ++i) {
            _cells[i]->runAction(Sequence::create(
                Delay::create(kCubeInterval * static_cast<float>(i)),
                Together::create(MoveBy::create(kCubeSlideSeconds, kCubeSlide), FadeOut::create(kCubeSlideSeconds))));
        }
        // Runs right after the slides are queued, not after they end, so an owner that wants the
        // cubes seen must keep the tray until the last one has faded.
        fireCall(emptyDoneCall);
    });
}

std::string IceContainerNode::getIcePath() const {
    return ActionHelper::formatPattern(kLooseCubePattern, currentIceShape());
}

void IceContainerNode::setPourWorldPoint(const Point& worldPoint, std::function<void()> callback) {
    emptyDoneCall = std::move(callback);
    ComponentTouchMoveToTarget* drag = setupDragToTarget(worldPoint, false);
    // Without a drag component the callback stays stored, but nothing here starts the tilt.
    if (!drag) return;
    drag->moveToTargetCall = [this] { startTilt(kEmptyAngle); };
}
