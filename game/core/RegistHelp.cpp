/*
 * Passes a non-empty creator to MainScene::registScene during construction.
 */
#include "core/RegistHelp.h"

RegistHelp::RegistHelp(const std::string& name, MainScene::Creator creator) {
    if (creator) MainScene::registScene(name, creator);
}
