/*
 * Appends each screen name, repeats included, then logs it.
 */
#include "framework/Analytics.h"

#include "engine/base/Log.h"

void Analytics::sendScreenEvent(const std::string& name) {
    _screens.push_back(name);
    eng::log("Analytics: screen %s", name.c_str());
}
