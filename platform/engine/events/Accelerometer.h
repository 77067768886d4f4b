// The process-wide accelerometer: a switch, a delivery interval and the current reading (set by the
// host: the desktop's arrow keys, or a test's tilt). The dispatcher delivers the reading once per
// elapsed interval while the switch is on.
#pragma once

namespace eng {

// In g; timestamp in seconds of accelerometer time (the sum of the frame times seen while on).
struct Acceleration {
    double x = 0, y = 0, z = 0, timestamp = 0;
};

class Accelerometer {
public:
    static constexpr double kDefaultInterval = 1.0 / 60.0;

    // Switching off drops any partly elapsed interval: nothing is delivered or queued while off.
    static void setEnabled(bool enabled);
    static bool isEnabled();
    // Seconds between deliveries; a value <= 0 (or not finite) logs and is ignored.
    static void setInterval(double seconds);
    static double getInterval();
    static void setReading(double x, double y, double z);
    static Acceleration reading();
    // Back to off, the default interval and a zero reading.
    static void reset();

    // Used by the dispatcher each frame: adds dt while on and answers how many deliveries are due.
    // While off it answers 0 and keeps nothing.
    static int consumeDue(double dt);
};

}  // namespace eng
