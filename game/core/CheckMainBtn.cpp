/*
 * Keeps one object whose scheduled callback calls createMainSceneBtn each frame after a first
 * delay. The first getInstance call creates it, and the constructor starts the schedule.
 */
#include "core/CheckMainBtn.h"

#include "core/MainScene.h"
#include "engine/base/ResetRegistry.h"
#include "engine/node/Director.h"
#include "engine/node/Scheduler.h"

using namespace eng;

CheckMainBtn* CheckMainBtn::instance = nullptr;

CheckMainBtn* CheckMainBtn::getInstance() {
    if (!instance) {
        instance = new CheckMainBtn();
        ResetRegistry::add("CheckMainBtn", [] {
            if (!instance) return;
            // The schedule is keyed by this object, so it must end before the release. Clearing
            // the pointer lets the next getInstance start afresh.
            Director::getInstance()->getScheduler()->unscheduleAllForTarget(instance);
            instance->release();
            instance = nullptr;
        });
    }
    return instance;
}

CheckMainBtn::CheckMainBtn() {
    // Every frame, for ever, after the first delay.
    Director::getInstance()->getScheduler()->schedule([](float) { MainScene::createMainSceneBtn(); }, this, 0.f,
                                                      Scheduler::kRepeatForever, kFirstDelay, false, kScheduleKey);
}
