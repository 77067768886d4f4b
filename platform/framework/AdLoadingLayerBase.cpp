/*
 * Holds a blocking layer on screen for a set time and then removes it. init attaches a listener
 * that claims and swallows touches, onEnter starts a one-shot timer, and onExit cancels it, so
 * entering again begins a full new wait.
 */
#include "framework/AdLoadingLayerBase.h"

#include <algorithm>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/node/Director.h"

namespace {
const char* const kCloseKey = "AdLoadingLayerBase.close";
}

AdLoadingLayerBase* AdLoadingLayerBase::create() { return eng::createAndInit<AdLoadingLayerBase>(); }

bool AdLoadingLayerBase::init() {
    if (!eng::Layer::init()) return false;
    _touchListener = eng::EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    return true;
}

void AdLoadingLayerBase::onEnter() {
    eng::Layer::onEnter();
    // The larger time wins, so a maximum of 0.2 with a minimum of 0.5 waits 0.5 seconds.
    const float wait = std::max(maxTime, minTime);
    scheduleOnce([this](float) { closeAdLayer(); }, std::max(0.f, wait), kCloseKey);
}

void AdLoadingLayerBase::onExit() {
    unschedule(kCloseKey);
    eng::Layer::onExit();
}

void AdLoadingLayerBase::closeAdLayer() {
    if (getParent()) removeFromParentAndCleanup(true);
}
