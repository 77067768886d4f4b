/*
 * Shows the cupcake tray and bakes the batter on it. The cup is placed once in init, while the
 * colour is read from the record again at each step, so the record should not change between
 * showing and baking. showAllMixture creates the batter sprite that bakeMixture later fades, so it
 * has to come first. Colour 0 stands for "no colour recorded" and makes these steps return without
 * drawing.
 */
#include "lines/batter/CupCakeOvenPlateNode.h"

#include <cstdio>

#include "component/makeComponent/basicComponent/ComponetFade.h"
#include "core/ESDataManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/Sprite.h"
#include "framework/ActionHelper.h"
#include "tools/BowlNode.h"

using namespace eng;

namespace {

ESDataManager::_dovrincupcake cupcakeRecord() { return SingleTon<ESDataManager>::getInstance()->getDovrincupcakeFood(); }

}  // namespace

CupCakeOvenPlateNode* CupCakeOvenPlateNode::create() { return createAndInit<CupCakeOvenPlateNode>(); }

CupCakeOvenPlateNode::CupCakeOvenPlateNode() = default;
CupCakeOvenPlateNode::~CupCakeOvenPlateNode() = default;

bool CupCakeOvenPlateNode::init() {
    if (!MakeBaseNode::init()) return false;
    _tray = BowlNode::create(kTray, "");
    if (!_tray) return false;
    addChild(_tray);
    // The cup lies at z 1, below the raw batter at 3 and the baked cake at 4.
    _tray->addChild(Sprite::create(ActionHelper::formatPattern(kCupPattern, cupcakeRecord().cupIndex)), kCupZ);
    return true;
}

int CupCakeOvenPlateNode::lastColour() {
    const ESDataManager::_dovrincupcake record = cupcakeRecord();
    // Tested first because back() on an empty vector is undefined. With the colours 2, 5, 3 the
    // result is 3.
    if (record.colors.empty()) {
        log("CupCakeOvenPlateNode: the cupcake record has no colour; the tray shows no batter");
        return 0;
    }
    return record.colors.back();
}

void CupCakeOvenPlateNode::showAllMixture() {
    const int colour = lastColour();
    if (colour == 0) return;
    _mixture = Sprite::create(ActionHelper::formatPattern(kRawPattern, colour));
    _tray->addContent(_mixture, kMixtureName, kMixtureZ, Point());
    // Set after the sprite has been handed to the tray, so that full opacity is the value that
    // stays.
    _mixture->setOpacity(255);
}

void CupCakeOvenPlateNode::bakeMixture(float seconds) {
    if (!_mixture) {
        log("CupCakeOvenPlateNode: no batter on the tray to bake");
        return;
    }
    const int colour = lastColour();
    if (colour == 0) return;
    RefPtr<ComponetFade> fade = ComponetFade::create(ActionHelper::formatPattern(kRawPattern, colour),
                                                    ActionHelper::formatPattern(kBakedPattern, colour));
    // A refused component is taken as a fade already under way, and that fade is left to run on
    // undisturbed.
    if (!_mixture->addComponent(fade.get())) {
        log("CupCakeOvenPlateNode: the batter is baking already");
        return;
    }
    fade->setFadeDuration(seconds);
    fade->start();
    fade->setName(kFadeName);
}

void CupCakeOvenPlateNode::showMixtureInPlate(int index, int colour) {
    // init gives the tray no mask, so a caller has to set one up through getTray() before this can
    // show anything.
    if (!_tray->getMaskNode()) {
        log("CupCakeOvenPlateNode: the tray has no mask for the pan's batter");
        return;
    }
    char name[32];
    // Index 2 gives "mix2". The longest int takes 11 characters, so the name fits the 32 bytes
    // with room to spare. The index affects just the name: the batter is placed at the mask's
    // origin whatever its value.
    std::snprintf(name, sizeof name, "mix%d", index);
    Sprite* batter = Sprite::create(ActionHelper::formatPattern(kPanBatterPattern, colour));
    _tray->addContentToMask(batter, name, 1, Point());
    batter->setScale(0.f);
    batter->runAction(ScaleTo::create(3.0f, 1.f));
}

void CupCakeOvenPlateNode::showAllMixtureBaked() {
    const int colour = lastColour();
    if (colour == 0) return;
    // Uses the same content name as the raw batter but leaves _mixture alone, so bakeMixture would
    // still act on the raw sprite.
    _tray->addContent(ActionHelper::formatPattern(kBakedPattern, colour), kMixtureName, kBakedZ, Point());
}
