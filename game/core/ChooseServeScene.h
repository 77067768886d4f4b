// A developer-only screen with two big buttons, serve and eat, over a dimmed street, which offers
// the rate-us panel once per process. Either button silences all input; neither leads anywhere.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

class ChooseServeScene : public ESMakeBaseScene {
public:
    static constexpr int kEatTag = 10;
    static constexpr int kServeTag = 11;
    static constexpr int kRateUsZOrder = 999;

    static ChooseServeScene* create();
    bool init() override;

    const char* typeName() const override { return "ChooseServeScene"; }

protected:
    ChooseServeScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
};
