/*
 * Turns script text into commands and plays them against a target, measured in frames. parseScript
 * splits each line into tokens, checks them against a table of command shapes and gives up at the
 * first bad line. ScriptRunner expands the commands into a flat list of ops, and update() works
 * through that list until an op blocks. frameDone() advances the count that waits, drags and
 * expects are measured by, so it has to come before the update() that should see the new frame.
 * Log lines come in by a separate path, onLogLine, which moves a marker that a waiting expect
 * compares with its own position.
 */
#include "Script.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "TextParse.h"

namespace eng::desktop {
namespace {

struct Token {
    std::string text;
    // Kept because quoting changes what a token may be: a quoted word is neither a command name
    // nor a number, and the text of an expect must be quoted.
    bool quoted = false;
};

// Splits a line into words and quoted strings, dropping a trailing comment. False (with why) on a
// malformed quote.
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& why) {
    size_t i = 0, n = line.size();
    auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (i < n) {
        while (i < n && isSpace(line[i])) ++i;
        if (i >= n || line[i] == '#') break;
        Token t;
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // Only a quote and a backslash can be escaped. Before any other character the
                // backslash stays in the text, so \n in a script remains two characters.
                if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                t.text += c;
            }
            if (!closed) {
                why = "unterminated quote";
                return false;
            }
            // A comment may follow the closing quote directly, but "a"b is refused rather than
            // read as two tokens.
            if (i < n && !isSpace(line[i]) && line[i] != '#') {
                why = "text right after a closing quote";
                return false;
            }
        } else {
            // A # ends a word even without a space before it: wait 1#x gives the tokens wait and
            // 1.
            while (i < n && !isSpace(line[i]) && line[i] != '#') {
                if (line[i] == '"') {
                    why = "a quote inside a word";
                    return false;
                }
                t.text += line[i++];
            }
        }
        out.push_back(std::move(t));
    }
    return true;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

struct Shape {
    const char* name;
    ScriptCommand::Kind kind;
    // The value -1 marks a command whose arguments parseCommand checks in its own switch case.
    // Such a row must return from there, because the general count check below the switch would
    // turn -1 into a huge size_t. Other rows may ask for at most 5, the size of
    // ScriptCommand::args.
    int numbers;           // plain number arguments
    const char* usage;
};

constexpr Shape kShapes[] = {
    {"wait", ScriptCommand::Kind::Wait, 1, "wait S"},
    {"tap", ScriptCommand::Kind::Tap, 2, "tap X Y"},
    {"drag", ScriptCommand::Kind::Drag, 5, "drag X1 Y1 X2 Y2 S"},
    {"down", ScriptCommand::Kind::Down, 2, "down X Y"},
    {"move", ScriptCommand::Kind::Move, 2, "move X Y"},
    {"up", ScriptCommand::Kind::Up, 2, "up X Y"},
    {"tilt", ScriptCommand::Kind::Tilt, 3, "tilt X Y Z"},
    {"back", ScriptCommand::Kind::Back, 0, "back"},
    {"background", ScriptCommand::Kind::Background, 0, "background"},
    {"foreground", ScriptCommand::Kind::Foreground, 0, "foreground"},
    {"screenshot", ScriptCommand::Kind::Screenshot, -1, "screenshot FILE"},
    {"expect", ScriptCommand::Kind::Expect, -1, "expect \"TEXT\" S"},
    {"memory", ScriptCommand::Kind::Memory, 0, "memory"},
};

// Parses one non-empty command line; "" on success, else what is wrong.
std::string parseCommand(const std::vector<Token>& tokens, ScriptCommand& c) {
    const Token& head = tokens[0];
    const Shape* shape = nullptr;
    if (!head.quoted) {
        for (const Shape& s : kShapes) {
            if (head.text == s.name) shape = &s;
        }
    }
    if (!shape) return "unknown command \"" + shownText(head.text) + "\"";
    c.kind = shape->kind;
    const std::string usage = std::string("expected: ") + shape->usage;
    const size_t argc = tokens.size() - 1;

    auto number = [&](size_t i, double& out) { return !tokens[i].quoted && parseFiniteDouble(tokens[i].text, out); };
    auto notANumber = [&](size_t i) { return "\"" + shownText(tokens[i].text) + "\" is not a number; " + usage; };
    // "" when the time can be run: not negative, and its frames can be counted.
    auto badTime = [](double seconds) -> std::string {
        if (seconds < 0) return "a time cannot be negative";
        long long frames = 0;
        // Measured at the program's fixed step, where kMaxSeconds comes to 6e13 frames, well under
        // kMaxFrames. A failure here therefore means the time itself is too long, which is what
        // the message says.
        if (!framesFor(seconds, kFrameInterval, frames)) {
            char most[32];
            std::snprintf(most, sizeof most, "%.0f", kMaxSeconds);
            return std::string("a time cannot be longer than ") + most + " s";
        }
        return "";
    };

    switch (shape->kind) {
    case ScriptCommand::Kind::Screenshot:
        // The file name may be bare or quoted; quotes are needed when it holds a space or a #.
        if (argc != 1 || tokens[1].text.empty()) return usage;
        c.text = tokens[1].text;
        return "";
    case ScriptCommand::Kind::Expect:
        if (argc != 2 || !tokens[1].quoted) return usage;
        if (tokens[1].text.empty()) return "expect needs a non-empty text";
        if (!number(2, c.args[0])) return notANumber(2);
        if (std::string why = badTime(c.args[0]); !why.empty()) return why;
        c.text = tokens[1].text;
        return "";
    default:
        break;
    }

    if (argc != static_cast<size_t>(shape->numbers)) return usage;
    for (size_t i = 1; i <= argc; ++i) {
        // Token 0 is the command name, so argument i lands in args[i - 1].
        if (!number(i, c.args[i - 1])) return notANumber(i);
    }
    // Both commands take their time as the last argument: args[0] for wait, args[4] for drag.
    bool lastIsTime = shape->kind == ScriptCommand::Kind::Wait || shape->kind == ScriptCommand::Kind::Drag;
    if (lastIsTime) return badTime(c.args[argc - 1]);
    return "";
}

}  // namespace

ScriptParseResult parseScript(const std::string& text) {
    ScriptParseResult r;
    size_t pos = 0;
    int lineNo = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(pos, end - pos);
        // Blank and comment lines count too, so the number in an error is the line's place in the
        // whole text.
        ++lineNo;
        pos = end + 1;
        // The tokenizer treats only spaces and tabs as blanks. With Windows line ends a carriage
        // return would otherwise stick to the last word, and "1\r" is not a number.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();

        std::vector<Token> tokens;
        std::string why;
        if (!tokenize(raw, tokens, why)) {
            r.errorLine = lineNo;
            r.error = why;
            // A script is accepted whole or not at all: the good lines before the bad one are
            // dropped, so a caller cannot run half a script.
            r.commands.clear();
            return r;
        }
        if (tokens.empty()) {
            if (end == text.size()) break;
            continue;
        }
        ScriptCommand c;
        c.line = lineNo;
        c.source = trim(raw);
        why = parseCommand(tokens, c);
        if (!why.empty()) {
            r.errorLine = lineNo;
            r.error = why;
            r.commands.clear();
            return r;
        }
        r.commands.push_back(std::move(c));
        if (end == text.size()) break;
    }
    return r;
}

// An interval that is not above zero is replaced by 1/60 s, since the frame count of every time
// would otherwise be 0.
ScriptRunner::ScriptRunner(std::string scriptName, const std::vector<ScriptCommand>& commands,
                           ScriptTarget& target, double frameInterval)
    : _name(std::move(scriptName)), _commands(commands), _target(target),
      _interval(frameInterval > 0 ? frameInterval : 1.0 / 60.0) {
    // Each op keeps a pointer to its command, so the loop goes over the member copy and not the
    // parameter. _commands must not change after this, or the ops would point at moved or
    // destroyed elements.
    for (const ScriptCommand& c : _commands) expand(c);
}

long long ScriptRunner::framesFor(double seconds) const {
    long long frames = 0;
    // The qualified name picks the free function; plain framesFor would find this method. A time
    // with too many frames for this interval is capped at 2^53, which can still be added to
    // _frames without overflow.
    if (!desktop::framesFor(seconds, _interval, frames)) frames = static_cast<long long>(kMaxFrames);
    return frames;
}

void ScriptRunner::expand(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    auto touch = [&](TouchPhase phase, double x, double y) {
        Op op{Op::Kind::Touch, &c};
        op.phase = phase;
        op.point = Point(static_cast<float>(x), static_cast<float>(y));
        _ops.push_back(op);
    };
    auto wait = [&](long long frames) {
        Op op{Op::Kind::WaitFrames, &c};
        op.frames = frames;
        _ops.push_back(op);
    };
    switch (c.kind) {
    case K::Wait: wait(framesFor(c.args[0])); break;
    case K::Tap:
        touch(TouchPhase::Began, c.args[0], c.args[1]);
        touch(TouchPhase::Ended, c.args[0], c.args[1]);
        break;
    // One op however long the drag is. An op for each move would make the list grow with the
    // duration, which a script may set very high.
    case K::Drag: {
        Op op{Op::Kind::Drag, &c};
        op.frames = framesFor(c.args[4]);
        _ops.push_back(op);
        break;
    }
    case K::Down: touch(TouchPhase::Began, c.args[0], c.args[1]); break;
    case K::Move: touch(TouchPhase::Moved, c.args[0], c.args[1]); break;
    case K::Up: touch(TouchPhase::Ended, c.args[0], c.args[1]); break;
    case K::Tilt: _ops.push_back(Op{Op::Kind::Tilt, &c}); break;
    case K::Back: _ops.push_back(Op{Op::Kind::Back, &c}); break;
    case K::Background: _ops.push_back(Op{Op::Kind::Background, &c}); break;
    case K::Foreground: _ops.push_back(Op{Op::Kind::Foreground, &c}); break;
    case K::Screenshot: _ops.push_back(Op{Op::Kind::Screenshot, &c}); break;
    case K::Memory: _ops.push_back(Op{Op::Kind::Memory, &c}); break;
    case K::Expect: {
        Op op{Op::Kind::Expect, &c};
        op.frames = framesFor(c.args[0]);
        _ops.push_back(op);
        break;
    }
    }
}

// Returns _ops.size() when no expect is left, so callers must check the range before using the
// result.
size_t ScriptRunner::nextExpect(size_t from) const {
    while (from < _ops.size() && _ops[from].kind != Op::Kind::Expect) ++from;
    return from;
}

// An expect matches the first line after the previous expect's match that contains its text, so a
// line only ever matters to the first expect still without one: it is that expect's line, or of
// no use to any.
void ScriptRunner::onLogLine(const std::string& line) {
    if (_state != State::Running) return;
    _matchedBefore = nextExpect(_matchedBefore);  // the ops passed over are no expects
    // Stepping past the matched expect means one line cannot serve two. The marker can also run
    // ahead of the script: with the ops wait, expect, a matching line logged during the wait moves
    // it to 2, and the expect at index 1 passes as soon as it is reached.
    if (_matchedBefore < _ops.size() && line.find(_ops[_matchedBefore].command->text) != std::string::npos)
        ++_matchedBefore;
}

void ScriptRunner::frameDone() { ++_frames; }

void ScriptRunner::fail(const ScriptCommand& c, const std::string& why) {
    _state = State::Failed;
    _failure = _name + " line " + std::to_string(c.line) + ": no log line containing \"" + shownText(c.text) +
               "\" " + why + ": " + shownText(c.source);
}

// Presses, then after each of its frames moves on to the next of its evenly spaced points, holds
// and releases.
bool ScriptRunner::runDrag(const Op& op) {
    const ScriptCommand& c = *op.command;
    const double x1 = c.args[0], y1 = c.args[1], x2 = c.args[2], y2 = c.args[3];
    auto touch = [&](TouchPhase phase, double x, double y) {
        _target.touch(phase, Point(static_cast<float>(x), static_cast<float>(y)));
    };
    const long long n = op.frames;
    if (!_blocked) {
        _blocked = true;
        _blockedSince = _frames;
        _dragMoves = 0;
        touch(TouchPhase::Began, x1, y1);
        // With no frames to spread the moves over, the loop below does nothing, so the single move
        // to the end point is made here.
        if (n == 0) touch(TouchPhase::Moved, x2, y2);
    }
    const long long elapsed = _frames - _blockedSince;
    // Normally makes one move per call, but catches up if several frames were counted since the
    // last update(), so no point is left out.
    while (_dragMoves < n && _dragMoves < elapsed) {
        ++_dragMoves;
        // For a drag from x 0 to 100 with n = 4, the moves go to 25, 50, 75 and 100.
        const double t = static_cast<double>(_dragMoves) / static_cast<double>(n);
        touch(TouchPhase::Moved, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
    }
    // The hold starts after the last move. At 60 frames a second 0.05 s is 3 frames, so a drag
    // with n = 4 releases once 7 frames have passed.
    if (_dragMoves < n || elapsed < n + framesFor(0.05)) return false;
    // Every op that blocks has to clear this when it ends, or the next one would skip its own
    // set-up and use the old start or deadline.
    _blocked = false;
    touch(TouchPhase::Ended, x2, y2);
    return true;
}

bool ScriptRunner::runOp(const Op& op) {
    const ScriptCommand& c = *op.command;
    switch (op.kind) {
    case Op::Kind::Touch: _target.touch(op.phase, op.point); return true;
    case Op::Kind::Tilt: _target.tilt(c.args[0], c.args[1], c.args[2]); return true;
    case Op::Kind::Back: _target.back(); return true;
    case Op::Kind::Background: _target.enterBackground(); return true;
    case Op::Kind::Foreground: _target.enterForeground(); return true;
    // The result is not used: a screenshot that could not be saved does not make the script fail.
    case Op::Kind::Screenshot: _target.screenshot(c.text); return true;
    case Op::Kind::Memory: _target.reportMemory(); return true;
    case Op::Kind::WaitFrames:
        if (!_blocked) {
            _blocked = true;
            // Set on the first call only, so the time counts from when the script reached this op.
            // A wait of 0 frames passes in the same call.
            _blockedUntil = _frames + op.frames;
        }
        if (_frames < _blockedUntil) return false;
        _blocked = false;
        return true;
    case Op::Kind::Drag: return runDrag(op);
    case Op::Kind::Expect: {
        if (!_blocked) {
            _blocked = true;
            _blockedUntil = _frames + op.frames;
        }
        // Tested before the deadline, so a line logged during the last allowed frame still counts.
        // With a time of 0 the expect passes only if its line has already come.
        if (_matchedBefore > _next) {
            _blocked = false;
            return true;
        }
        if (_frames < _blockedUntil) return false;
        _blocked = false;
        char secs[32];
        std::snprintf(secs, sizeof secs, "%g", c.args[0]);
        fail(c, std::string("within ") + secs + " s");
        // fail() has set the state to Failed. Returning false keeps _next at this op and ends the
        // loop in update().
        return false;
    }
    }
    return true;
}

bool ScriptRunner::failPendingExpect(const std::string& why) {
    // Only the op the script stands at matters: a run stopped during a wait or a drag returns
    // false, even when expects follow.
    if (_state != State::Running || _next >= _ops.size() || _ops[_next].kind != Op::Kind::Expect) return false;
    fail(*_ops[_next].command, "before " + why);
    return true;
}

ScriptRunner::State ScriptRunner::update() {
    // A command may log, and a log line may reach back here; never run commands re-entrantly.
    if (_updating || _state != State::Running) return _state;
    _updating = true;
    while (_state == State::Running && _next < _ops.size()) {
        if (!runOp(_ops[_next])) break;
        ++_next;
    }
    // A script without commands is Done at its first update(). The state check keeps a failure
    // from being overwritten.
    if (_state == State::Running && _next >= _ops.size()) _state = State::Done;
    _updating = false;
    return _state;
}

}  // namespace eng::desktop
