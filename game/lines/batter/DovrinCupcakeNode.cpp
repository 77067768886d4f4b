#include "lines/batter/DovrinCupcakeNode.h"

#include "component/makeComponent/basicComponent/ComponentScribblePercent.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/ESDataManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "framework/ActionHelper.h"
#include "framework/ScribbleNode.h"

using namespace eng;

namespace {

const char* const kPlate = "res/dovrin_cupcake/8/plate.png";
const char* const kCupBack = "res/dovrin_cupcake/8/cup/cup%d_0.png";
const char* const kCupFront = "res/dovrin_cupcake/8/cup/cup%d_1.png";
const char* const kStripeDown = "res/dovrin_cupcake/8/cake_down/d%d.png";
const char* const kStripeUp = "res/dovrin_cupcake/8/cake_down/u%d.png";
const char* const kCakeTop = "res/dovrin_cupcake/8/cake_up/%d.png";
const char* const kCream = "res/dovrin_cupcake/8/cream_topping/%d.png";
const char* const kMarshmallow = "res/dovrin_cupcake/9/marshmallow%ds.png";
const char* const kDovRin = "res/dovrin_cupcake/9/topping_dovrin.png";
const char* const kBrush = "res/solid_brush.png";

const Point kPlatePosition(0.f, -145.f);
const Point kToppingPosition(0.f, 60.f);
const Point kDecorationPosition(136.f, 176.f);
const Point kDecorationAreaOrigin(-96.f, -24.f);
const Size kDecorationAreaSize(189.f, 128.f);
const Size kCanvasSize(264.f, 321.f);
const Point kBrushOffset(0.f, -80.f);
constexpr uint8_t kGuideOpacity = 45;

ESDataManager* store() { return SingleTon<ESDataManager>::getInstance(); }
std::string picture(const char* pattern, int number) { return ActionHelper::formatPattern(pattern, number); }

}  // namespace

DovrinCupcakeNode* DovrinCupcakeNode::create() { return createAndInit<DovrinCupcakeNode>(); }

DovrinCupcakeNode::DovrinCupcakeNode() = default;
DovrinCupcakeNode::~DovrinCupcakeNode() = default;

bool DovrinCupcakeNode::init() {
    if (!FoodNode::init()) return false;
    store()->initDovrinCupcakeColor();
    const ESDataManager::_dovrincupcake record = store()->getDovrincupcakeFood();

    Sprite* plate = Sprite::create(kPlate);
    plate->setPosition(kPlatePosition);
    addChild(plate, kPlateZ);
    addChild(Sprite::create(picture(kCupBack, record.cupIndex)), kCupBackZ);
    addChild(Sprite::create(picture(kCupFront, record.cupIndex)), kCupFrontZ);

    _cakeLayer = Node::create();
    addChild(_cakeLayer, kCakeLayerZ);

    const std::vector<int>& colours = record.colors;
    if (colours.empty()) {
        // initDovrinCupcakeColor fills an empty list, so only a broken store gets here.
        log("DovrinCupcakeNode: the cupcake record has no colour; the cake is left out");
        return true;
    }
    auto addPart = [this](const std::string& path, int z) {
        Sprite* part = Sprite::create(path);
        _cakeLayer->addChild(part, z);
        _cakeParts.push_back(part);
    };
    // The bottom stripe in the first colour, the middle one (three colours) in the second, the top
    // in the last.
    addPart(picture(kStripeDown, colours[0]), kStripeZ);
    if (colours.size() >= 3) addPart(picture(kStripeUp, colours[1]), kStripeZ);
    addPart(picture(kCakeTop, colours.back()), kCakeTopZ);
    return true;
}

std::string DovrinCupcakeNode::creamPicture() const {
    return picture(kCream, store()->getDovrincupcakeFood().toppingIndex);
}

void DovrinCupcakeNode::updateTopping() {
    if (!_creamSprite) {
        _creamSprite = Sprite::create();
        _cakeLayer->addChild(_creamSprite, kCreamZ);
    }
    _creamSprite->setPicture(creamPicture());
    _creamSprite->setOpacity(255);
}

void DovrinCupcakeNode::scribbleTopping() {
    const std::string cream = creamPicture();
    if (_scribbleNode) {
        // Another cream: the painting starts over.
        _scribbleNode->removeFromParent();
        _scribbleNode = nullptr;
        _scribblePercent = nullptr;
    }
    _scribbleNode = ScribbleNode::create(kCanvasSize);
    _cakeLayer->addChild(_scribbleNode, kCanvasZ);
    _scribbleNode->useTarget(cream);
    _scribbleNode->useBrush(kBrush, ScribbleNode::kBrushTarget, 1.0f);

    RefPtr<ComponentScribblePercent> percent = ComponentScribblePercent::create();
    if (_scribbleNode->addComponent(percent.get())) {
        _scribblePercent = percent.get();
        _scribblePercent->setScribbleTargetPath(cream);
        _scribblePercent->setIsScribbleBrushTypeEraser(false);
        _scribblePercent->start();
    } else {
        log("DovrinCupcakeNode: the cream canvas refused its measurement; the cream cannot be finished");
    }

    updateTopping();
    _creamSprite->setOpacity(kGuideOpacity);
}

void DovrinCupcakeNode::scribble(const Point& worldPoint) {
    if (!_scribbleNode) return;
    _scribbleNode->paint(convertToNodeSpace(worldPoint) + kBrushOffset);
}

void DovrinCupcakeNode::checkScribble(std::function<void()> done) {
    if (!_scribblePercent || !(_scribblePercent->getPercentComplete() > kCreamDoneShare)) return;
    _scribblePercent = nullptr;
    if (_scribbleNode) {
        _scribbleNode->removeFromParent();
        _scribbleNode = nullptr;
    }
    updateTopping();
    if (done) done();
}

void DovrinCupcakeNode::addMarshmallow(int number) {
    Sprite* marshmallow = Sprite::create(picture(kMarshmallow, number));
    marshmallow->setPosition(kToppingPosition);
    _cakeLayer->addChild(marshmallow, kMarshmallowZ);
}

void DovrinCupcakeNode::addDovRin() {
    Sprite* topping = Sprite::create(kDovRin);
    topping->setPosition(kToppingPosition);
    _cakeLayer->addChild(topping, kDovRinZ);
}

void DovrinCupcakeNode::showDec() {
    updateTopping();
    addDovRin();
    addMarshmallow(1);
    addMarshmallow(2);
}

void DovrinCupcakeNode::addOther(const std::string& path) {
    if (!_creamSprite) updateTopping();
    Sprite* decoration = Sprite::create(path);
    decoration->setPosition(kDecorationPosition);
    decoration->setScale(0.f);
    _creamSprite->addChild(decoration, kDecorationZ);
    const float scale = 0.7f + 0.1f * static_cast<float>(Random::lrand48() % 4);
    decoration->runAction(EaseBackOut::create(ScaleTo::create(0.3f, scale)));
    decoration->setRotation(static_cast<float>(Random::uniformInt(-10, 10)));

    RefPtr<ComponentTouchMove> drag = ComponentTouchMove::create();
    drag->setMoveArea(Rect(convertToWorldSpace(kDecorationAreaOrigin), kDecorationAreaSize));
    if (!decoration->addComponent(drag.get())) log("DovrinCupcakeNode: a decoration refused its drag; it stays put");
}

void DovrinCupcakeNode::addSprinkle(Node* sprinkle) {
    if (!sprinkle) return;
    if (!_creamSprite) updateTopping();
    _creamSprite->addChild(sprinkle);
}

void DovrinCupcakeNode::saveImage(std::function<void()> done) {
    RenderTexture* texture = RenderTexture::create(kShareWidth, kShareHeight);
    _cakeLayer->setPosition(Point(kShareWidth / 2.f, kShareHeight / 2.f));
    texture->begin();
    _cakeLayer->visit();
    texture->end();
    Director::getInstance()->renderNow();
    _cakeLayer->setPosition(Point(0.f, 0.f));
    texture->saveToFile(kSharePicture, true, [done](RenderTexture*, const std::string&) {
        if (done) done();
    });
}

bool DovrinCupcakeNode::showShare(bool eatable) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->getWritablePath() + kSharePicture;
    if (!files->isFileExist(path)) return false;
    // Decoded before anything changes: an unreadable file leaves the live cake as it is.
    RefPtr<Image> image = Image::create();
    if (!image || !image->initWithImageFile(path)) {
        log("DovrinCupcakeNode: the saved cupcake picture cannot be read; the cake stays");
        return false;
    }
    TextureCache* cache = TextureCache::getInstance();
    if (cache->getTextureForKey(kShareKey)) cache->removeTextureForKey(kShareKey);
    Texture* texture = cache->addImage(image.get(), kShareKey);
    if (!texture) {
        log("DovrinCupcakeNode: the saved cupcake picture cannot be shown; the cake stays");
        return false;
    }
    if (!_shareSprite) {
        _shareSprite = Sprite::create();
        _cakeLayer->addChild(_shareSprite, kShareZ);
    }
    for (Sprite* part : _cakeParts) part->setVisible(false);
    _shareSprite->setTexture(texture);
    if (eatable) registEat(_shareSprite);
    return true;
}
