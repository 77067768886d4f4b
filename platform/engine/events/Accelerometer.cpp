/*
 * Turns frame times into a count of due accelerometer deliveries and holds the reading they carry.
 * One static state backs every call: consumeDue advances the clock and the pending time,
 * setReading replaces the axes, and reading joins those axes with the clock as timestamp. The
 * first use after start or after a reset adds reset to the reset registry.
 */
#include "engine/events/Accelerometer.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"
#include "engine/base/Types.h"

namespace eng {

namespace {

struct AccelState {
    bool enabled = false;
    double interval = Accelerometer::kDefaultInterval;
    Acceleration reading;
    double pending = 0;  // time elapsed since the last delivery, while on
    double clock = 0;    // accelerometer time: frame time summed while on
    bool registered = false;
};

AccelState& state() {
    static AccelState s;
    if (!s.registered) {
        s.registered = true;
        ResetRegistry::add("eng::Accelerometer", [] { Accelerometer::reset(); });
    }
    return s;
}

// The most deliveries one frame may produce, whatever the interval and the frame time.
constexpr int kMaxDeliveriesPerFrame = 60;

}  // namespace

void Accelerometer::setEnabled(bool enabled) {
    AccelState& s = state();
    if (s.enabled == enabled) return;
    s.enabled = enabled;
    s.pending = 0;
}

bool Accelerometer::isEnabled() { return state().enabled; }

void Accelerometer::setInterval(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        log("Accelerometer: interval %g ignored, it must be above 0", seconds);
        return;
    }
    state().interval = seconds;
}

double Accelerometer::getInterval() { return state().interval; }

void Accelerometer::setReading(double x, double y, double z) {
    AccelState& s = state();
    s.reading.x = x;
    s.reading.y = y;
    s.reading.z = z;
}

Acceleration Accelerometer::reading() {
    AccelState& s = state();
    Acceleration a = s.reading;
    a.timestamp = s.clock;
    return a;
}

void Accelerometer::reset() {
    AccelState& s = state();
    s.enabled = false;
    s.interval = kDefaultInterval;
    s.reading = Acceleration();
    s.pending = 0;
    s.clock = 0;
    // resetAll() forgets registrations; register again on the next use.
    s.registered = false;
}

int Accelerometer::consumeDue(double dt) {
    AccelState& s = state();
    if (!s.enabled || !(dt > 0) || !std::isfinite(dt)) return 0;
    s.clock += dt;
    s.pending += dt;
    int due = 0;
    // Pays out whole intervals and carries the rest: with interval 0.1, a pending time of 0.25
    // gives 2 deliveries and leaves 0.05 for the next frame. The tolerance keeps rounding from
    // postponing a due delivery.
    while (s.pending >= s.interval - kTimeEps && due < kMaxDeliveriesPerFrame) {
        s.pending -= s.interval;
        ++due;
    }
    // A delivery granted within the tolerance can leave pending slightly below 0.
    if (s.pending < 0) s.pending = 0;
    // At the cap the backlog is dropped, so one long frame does not burden the next ones.
    if (due == kMaxDeliveriesPerFrame) s.pending = 0;
    return due;
}

}  // namespace eng
