// The animated line that tells the player where to cut: once a second a marker slides down the
// line while the line vanishes above it.
#pragma once

#include "engine/node/Node.h"

namespace eng {
class ProgressTimer;
class Sprite;
}  // namespace eng

class CutterGuideLine : public eng::Node {
public:
    static CutterGuideLine* create();
    bool init() override;

    // Starts the endless line animation.
    void start();
    // Stops it where it is.
    void stop();

    eng::ProgressTimer* getLineTimer() const { return _lineTimer; }
    eng::Sprite* getMarker() const { return _marker; }

protected:
    CutterGuideLine() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    // The marker's resting place, on the upper end of the line.
    eng::Point markerRestPosition() const;

    eng::ProgressTimer* _lineTimer = nullptr;
    eng::Sprite* _marker = nullptr;
};
