// Registers a screen in the developer scene list while the program loads: each screen's source
// file defines one static object,
//     static RegistHelp s_regist("HomeScene", [] { return HomeScene::create(); });
#pragma once

#include <string>

#include "core/MainScene.h"

class RegistHelp {
public:
    // An empty creator registers nothing.
    RegistHelp(const std::string& name, MainScene::Creator creator);
};
