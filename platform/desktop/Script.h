// Test scripts: one command a line, run against the frame loop in game time.
//
//   wait S | tap X Y | drag X1 Y1 X2 Y2 S | down X Y | move X Y | up X Y | tilt X Y Z | back
//   background | foreground | screenshot FILE | expect "TEXT" S | memory
//
// "#" starts a comment (outside quotes); blank lines are skipped. Points are design points of the
// 640 x 960 canvas, times seconds of game time, tilts in g.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/events/Touch.h"

namespace eng::desktop {

struct ScriptCommand {
    enum class Kind { Wait, Tap, Drag, Down, Move, Up, Tilt, Back, Background, Foreground, Screenshot, Expect, Memory };
    Kind kind = Kind::Wait;
    int line = 0;            // 1-based line in the script
    std::string source;      // the line as written, trimmed
    double args[5] = {0, 0, 0, 0, 0};
    std::string text;        // screenshot file, or the text an expect waits for
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    int errorLine = 0;       // 0 when the script is valid
    std::string error;       // what is wrong with that line
    bool ok() const { return errorLine == 0; }
};

ScriptParseResult parseScript(const std::string& text);

// What a running script acts on. Points are design points; the target maps them to the screen.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual void touch(TouchPhase phase, const Point& designPoint) = 0;
    virtual void tilt(double x, double y, double z) = 0;
    virtual void back() = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    // Saves the last frame; false (after its own log line) when it could not.
    virtual bool screenshot(const std::string& path) = 0;
    // Logs how much memory the process holds at this point.
    virtual void reportMemory() = 0;
};

// Runs parsed commands. The host calls update() before the first frame and after every frame, and
// frameDone() once per frame; everything due at that point runs at once, in order.
//
// Timing, in frames of the given interval: "wait S" lasts ceil(S / interval) frames (within a
// microsecond). "tap" presses and releases at once. "drag" presses, then after each of the n frames
// of S moves to the next of n evenly spaced points (n = 0: one move at once), holds 0.05 s and
// releases at the end point; its moves are worked out as it runs. "expect" looks at the log lines
// since the previous expect's match and those logged while it waits; it fails once its S seconds
// of frames have passed without one. The runner keeps no log lines: each line is checked at once
// against the first expect still to come that no line has matched yet.
class ScriptRunner {
public:
    enum class State { Running, Done, Failed };

    ScriptRunner(std::string scriptName, const std::vector<ScriptCommand>& commands, ScriptTarget& target,
                 double frameInterval);

    // Feeds one log entry (the program's log sink calls this).
    void onLogLine(const std::string& line);
    void frameDone();
    State update();

    // When the run stops early while an expect waits, that expect fails (for `why`). True if it did.
    bool failPendingExpect(const std::string& why);

    State state() const { return _state; }
    // Why the run failed, naming the script line.
    const std::string& failure() const { return _failure; }
    // Frames counted since the start.
    long long frames() const { return _frames; }
    // Frames a duration of S seconds takes (the parser refuses longer times than kMaxSeconds).
    long long framesFor(double seconds) const;

private:
    struct Op {
        enum class Kind { Touch, Tilt, Back, Background, Foreground, Screenshot, WaitFrames, Drag, Expect, Memory };
        Op(Kind k, const ScriptCommand* c) : kind(k), command(c) {}
        Kind kind;
        const ScriptCommand* command;
        TouchPhase phase = TouchPhase::Began;
        Point point;
        long long frames = 0;  // a wait's or expect's length; a drag's moves
    };
    void expand(const ScriptCommand& c);
    bool runOp(const Op& op);  // false while the op blocks
    bool runDrag(const Op& op);
    size_t nextExpect(size_t from) const;
    void fail(const ScriptCommand& c, const std::string& why);

    std::string _name;
    std::vector<ScriptCommand> _commands;
    ScriptTarget& _target;
    double _interval;
    std::vector<Op> _ops;
    size_t _next = 0;
    long long _frames = 0;
    long long _blockedSince = 0;   // frame at which the current op started to block
    long long _blockedUntil = -1;  // frame at which the current wait ends, or an expect gives up
    bool _blocked = false;
    long long _dragMoves = 0;      // moves the current drag has made
    // Expects before this op have their line: the expect at it (or the first after it) is the one
    // the next log line is checked against.
    size_t _matchedBefore = 0;
    State _state = State::Running;
    std::string _failure;
    bool _updating = false;
};

}  // namespace eng::desktop
