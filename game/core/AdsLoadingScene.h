// A layer that waits on a full-screen ad. While one is on the stage the back key's leave dialog is
// switched off: s_enableBackClick is false from its entering to its leaving. No screen shows one,
// so in the game the flag stays true; the back-key handlers read it before opening their dialog.
#pragma once

#include "framework/AdLoadingLayerBase.h"

class AdsLoadingScene : public AdLoadingLayerBase {
public:
    static AdsLoadingScene* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    const char* typeName() const override { return "AdsLoadingScene"; }

    // Whether the back-key handlers may open their leave dialog (true from program start).
    static bool s_enableBackClick;
    // Whether init adds a background of its own (false; nothing sets it).
    static bool s_showAdsBg;

protected:
    AdsLoadingScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
};
