// Answers of the phone services (permission, album) reach the game on the main loop, at the end of
// phase 3 (after the timers) of a frame after the one that asked, and never inside the call.
#pragma once

#include <functional>
#include <memory>

namespace framework_detail {

// Runs fn once, in the AfterTimers hooks of the first frame stepped after the current one. A call
// between two steps counts as part of the last step, so the answer comes in the next step. When
// the director is reset first, fn never runs.
void runAfterTimersOfNextFrame(std::function<void()> fn);

// The answers one service has asked for. Each runs as runAfterTimersOfNextFrame runs it, but only
// while this object lives: a service that is reset (deleted) drops what it asked before.
class FrameAnswers {
public:
    FrameAnswers() = default;
    FrameAnswers(const FrameAnswers&) = delete;
    FrameAnswers& operator=(const FrameAnswers&) = delete;

    void answerNextFrame(std::function<void()> answer);

private:
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace framework_detail
