/*
 * Fills the pan's four wells with batter pictures and fades them from raw to baked. Each batter
 * sprite goes through addWellSprite, which hangs it in the pan's mask and notes it in _mixtures;
 * the redraw and the baking both work from that list. The sprite's tag ties it to its well, and
 * through the record to its colour. The usual order is therefore showAllMixture first, then
 * bakeMixture, with the record's colours unchanged in between.
 */
#include "lines/batter/CakepopOvenPlateNode.h"

#include "component/makeComponent/basicComponent/ComponetFade.h"
#include "core/ESDataManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"
#include "framework/ActionHelper.h"
#include "tools/BowlNode.h"

using namespace eng;

CakepopOvenPlateNode* CakepopOvenPlateNode::create() { return createAndInit<CakepopOvenPlateNode>(); }

CakepopOvenPlateNode::CakepopOvenPlateNode() = default;
CakepopOvenPlateNode::~CakepopOvenPlateNode() = default;

bool CakepopOvenPlateNode::init() {
    if (!MakeBaseNode::init()) return false;
    _pan = BowlNode::create(kPanPicture);
    addChild(_pan, 0);
    _pan->initMaskNode(kPanMask, Point(2, 32));
    return true;
}

std::string CakepopOvenPlateNode::wellName(int well) { return ActionHelper::formatPattern("mix%d", well); }

int CakepopOvenPlateNode::recordColor(int well) {
    const auto record = SingleTon<ESDataManager>::getInstance()->getDovrincakepopFood();
    // With three recorded colours, well 3 is already out of range and gets colour 1, so the caller
    // still has a picture to show.
    if (well < 0 || static_cast<size_t>(well) >= record.colors.size()) {
        log("CakepopOvenPlateNode: the cake-pop record has no colour for well %d; colour 1 is shown", well);
        return 1;
    }
    return record.colors[static_cast<size_t>(well)];
}

Sprite* CakepopOvenPlateNode::addWellSprite(int well, const std::string& picture) {
    Sprite* batter = Sprite::create(picture);
    // A well outside 0 to 3 gets the mask's origin instead of reading past the position table.
    const Point at = well >= 0 && well < kWellCount ? _wellPositions[static_cast<size_t>(well)] : Point();
    _pan->addContentToMask(batter, wellName(well), 1, at);
    _mixtures.push_back(batter);
    return batter;
}

void CakepopOvenPlateNode::showMixtureInPlate(int well, int color) {
    if (!ASSERT_LOG(well >= 0 && well < kWellCount, "CakepopOvenPlateNode: the pan has wells 0 to 3 only")) return;
    Sprite* batter = addWellSprite(well, ActionHelper::formatPattern(kRawPattern, color));
    // Grows evenly from nothing to full width and 0.75 height; halfway, at 1.5 s, the scale is 0.5
    // by 0.375. The sprite gets no well tag here, which is why bakeMixture can't work out its
    // colour.
    batter->setScale(0.f);
    batter->runAction(ScaleTo::create(3.0f, 1.0f, kFullScaleY));
}

void CakepopOvenPlateNode::showAllFrom(const char* pattern) {
    // The list holds plain pointers, and a removed sprite may be gone at once, so the list is
    // emptied before anything else uses it. Removing first also frees the names "mix0" to "mix3"
    // for the new sprites.
    for (Sprite* batter : _mixtures) batter->removeFromParent();
    _mixtures.clear();
    for (int well = 0; well < kWellCount; ++well) {
        Sprite* batter = addWellSprite(well, ActionHelper::formatPattern(pattern, recordColor(well)));
        batter->setTag(well);
        batter->setScale(1.0f, kFullScaleY);
    }
}

void CakepopOvenPlateNode::showAllMixture() { showAllFrom(kRawPattern); }

void CakepopOvenPlateNode::showAllMixtureBaked() { showAllFrom(kBakedPattern); }

void CakepopOvenPlateNode::bakeMixture(float seconds) {
    for (Sprite* batter : _mixtures) {
        batter->setScale(1.0f, kFullScaleY);
        // The tag set by showAllFrom leads back to the well, and the record then gives the raw and
        // baked pictures of the same colour.
        const int color = recordColor(batter->getTag());
        RefPtr<ComponetFade> fade = ComponetFade::create(ActionHelper::formatPattern(kRawPattern, color),
                                                         ActionHelper::formatPattern(kBakedPattern, color));
        fade->setName(kFadeName);
        // A refused component is taken as a fade already running on this batter; the loop goes on
        // with the other wells.
        if (!batter->addComponent(fade.get())) {
            log("CakepopOvenPlateNode: the batter of well %d is already baking", batter->getTag());
            continue;
        }
        fade->setFadeDuration(seconds);
        fade->start();
    }
}
