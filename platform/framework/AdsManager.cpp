/*
 * Records and logs each ad call; showing and hiding also set the banner flag, which preloading
 * leaves alone.
 */
#include "framework/AdsManager.h"

#include "engine/base/Log.h"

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
