#include "framework/AdsManager.h"

#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"

namespace {

AdsManager*& instancePtr() {
    static AdsManager* p = nullptr;
    return p;
}

}  // namespace

AdsManager* AdsManager::getInstance() {
    AdsManager*& p = instancePtr();
    if (!p) {
        p = new AdsManager();
        eng::ResetRegistry::add("AdsManager", [] { AdsManager::resetForTesting(); });
    }
    return p;
}

void AdsManager::resetForTesting() {
    delete instancePtr();
    instancePtr() = nullptr;
}

void AdsManager::preloadAllAds() {
    _calls.push_back("preload");
    eng::log("Ads: preload");
}

void AdsManager::showBanner() {
    _calls.push_back("showBanner");
    _bannerShown = true;
    eng::log("Ads: show banner");
}

void AdsManager::hideBanner() {
    _calls.push_back("hideBanner");
    _bannerShown = false;
    eng::log("Ads: hide banner");
}
