/*
 * Draws a looping cut hint from two children, a progress bar and a marker, each running its own
 * endless action. Both loops take kSweepSeconds per lap, which keeps the marker on the shrinking
 * end of the bar.
 */
#include "tools/CutterGuideLine.h"

#include "engine/actions/Actions.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"

using namespace eng;

namespace {
const char* const kLinePicture = "res/Sandwich/6/tips_cut0.png";
const char* const kMarkerPicture = "res/Sandwich/6/tips_cut1.png";
constexpr float kSweepSeconds = 1.0f;
}  // namespace

CutterGuideLine* CutterGuideLine::create() { return createAndInit<CutterGuideLine>(); }

bool CutterGuideLine::init() {
    if (!Node::init()) return false;
    // A bar that grows upwards from the bottom, shown whole.
    _lineTimer = ProgressTimer::create(Sprite::create(kLinePicture));
    _lineTimer->setType(ProgressTimer::Type::BAR);
    _lineTimer->setMidpoint(Point(0, 0));
    _lineTimer->setBarChangeRate(Point(0, 1));
    _lineTimer->setPercentage(100);
    addChild(_lineTimer);

    _marker = Sprite::create(kMarkerPicture);
    _marker->setPosition(markerRestPosition());
    addChild(_marker);
    return true;
}

Point CutterGuideLine::markerRestPosition() const {
    return Point(0, _lineTimer->getContentSize().height / 2 + _marker->getContentSize().height / 2);
}

void CutterGuideLine::start() {
    _lineTimer->runAction(
        Forever::create(Sequence::create(ProgressTo::create(kSweepSeconds, 0), ProgressTo::create(0, 100))));
    const float lineHeight = _lineTimer->getContentSize().height;
    // Place sets the exact start again on each lap, just as the bar jumps back to 100 percent in
    // no time.
    _marker->runAction(Forever::create(Sequence::create(MoveBy::create(kSweepSeconds, Point(0, -lineHeight)),
                                                        Place::create(markerRestPosition()))));
}

void CutterGuideLine::stop() {
    _lineTimer->stopAllActions();
    _marker->stopAllActions();
}
