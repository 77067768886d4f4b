/*
 * Delays a function to a later frame through a one-shot director hook. FrameAnswers adds a
 * lifetime check on top.
 */
#include "framework/FrameAnswer.h"

#include <memory>

#include "engine/node/Director.h"

namespace framework_detail {

void runAfterTimersOfNextFrame(std::function<void()> fn) {
    if (!fn) return;
    eng::Director* director = eng::Director::getInstance();
    const uint64_t askedIn = director->getFrameIndex();
    // Shared because the hook needs its own id to remove itself, and that id is known only after
    // addFrameHook returns.
    auto hookId = std::make_shared<int>(0);
    auto pending = std::make_shared<std::function<void()>>(std::move(fn));
    *hookId = director->addFrameHook(eng::FramePhase::AfterTimers, [askedIn, hookId, pending] {
        eng::Director* d = eng::Director::getInstance();
        if (d->getFrameIndex() <= askedIn || !*pending) return;
        d->removeFrameHook(*hookId);
        std::function<void()> answer = std::move(*pending);
        *pending = nullptr;
        answer();
    });
}

void FrameAnswers::answerNextFrame(std::function<void()> answer) {
    if (!answer) return;
    // A weak pointer, so that a waiting answer does not keep the service's mark alive.
    std::weak_ptr<int> alive = _alive;
    runAfterTimersOfNextFrame([alive, answer = std::move(answer)] {
        if (!alive.expired()) answer();
    });
}

}  // namespace framework_detail
