// Banner and cross-promotion ads. There is no ad network on the desktop: each call logs one line
// and is recorded.
#pragma once

#include <string>
#include <vector>

#include "framework/SingleTon.h"

class AdsManager : public SingleTon<AdsManager> {
    friend class SingleTon<AdsManager>;

public:
    using SingleTon<AdsManager>::getInstance;
    static void resetForTesting() { destroyInstance(); }

    // Logs "Ads: preload".
    void preloadAllAds();
    // Log "Ads: show banner" and "Ads: hide banner".
    void showBanner();
    void hideBanner();
    bool isBannerShown() const { return _bannerShown; }

    // Every call so far, in order ("preload", "showBanner", "hideBanner").
    const std::vector<std::string>& calls() const { return _calls; }

    ~AdsManager() override = default;

private:
    AdsManager() = default;
    std::vector<std::string> _calls;
    bool _bannerShown = false;
};
