#include "core/AdsLoadingScene.h"

#include "engine/base/ResetRegistry.h"

namespace {

const char* const kResetName = "AdsLoadingScene flags";

// Puts both flags back to their start values. The reset registers itself again each time it runs,
// so the flags are restored between tests whoever changed them.
void registerFlagReset() {
    eng::ResetRegistry::add(kResetName, [] {
        AdsLoadingScene::s_enableBackClick = true;
        AdsLoadingScene::s_showAdsBg = false;
        registerFlagReset();
    });
}

struct FlagResetRegistrar {
    FlagResetRegistrar() { registerFlagReset(); }
} s_flagResetRegistrar;

}  // namespace

bool AdsLoadingScene::s_enableBackClick = true;
bool AdsLoadingScene::s_showAdsBg = false;

AdsLoadingScene* AdsLoadingScene::create() { return eng::createAndInit<AdsLoadingScene>(); }

bool AdsLoadingScene::init() {
    if (!AdLoadingLayerBase::init()) return false;
    setMinTime(0.1f);
    setMaxTime(0.3f);
    return true;
}

void AdsLoadingScene::onEnter() {
    AdLoadingLayerBase::onEnter();
    registerFlagReset();
    s_enableBackClick = false;
}

void AdsLoadingScene::onExit() {
    AdLoadingLayerBase::onExit();
    s_enableBackClick = true;
}
