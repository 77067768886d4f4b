/*
 * Builds the cake pop from the stored record and handles its decorating, saving and final display.
 * What belongs to the ball hangs under one layer, so saveImage can shift and draw that layer
 * alone, and showShare can later put the written picture into the same layer. The saved file and
 * its cache key are fixed names, so a new save takes the place of the one before. showShare
 * depends on a save having finished; until then it changes nothing.
 */
#include "lines/batter/CakePopNode.h"

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/ESDataManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "framework/ActionHelper.h"
#include "framework/SingleTon.h"

using namespace eng;

CakePopNode* CakePopNode::create() { return createAndInit<CakePopNode>(); }

CakePopNode::~CakePopNode() = default;

bool CakePopNode::init() {
    if (!FoodNode::init()) return false;
    ESDataManager* data = SingleTon<ESDataManager>::getInstance();
    const ESDataManager::_dovrincakepop record = data->getDovrincakepopFood();

    _ballLayer = Node::create();
    addChild(_ballLayer, 6);

    _stickSprite = Sprite::create(ActionHelper::formatPattern(kStickPattern, record.stickIndex));
    _stickSprite->setPosition(Point(0.f, kStickY));
    addChild(_stickSprite, 1);

    const std::string ball = ActionHelper::formatPattern(kBallPattern, data->getDovrincakepopFood().chocolateIndex);
    _ballSprite = Sprite::create(ball);
    _ballLayer->addChild(_ballSprite, 2);
    _contentNode = _ballSprite;

    // The stencil is a second sprite of the same ball picture, so what goes into the clipper is
    // cut to the ball's outline.
    _decorationClipper = ClippingNode::create(Sprite::create(ball));
    _decorationClipper->setAlphaThreshold(0.f);
    _ballLayer->addChild(_decorationClipper, 10);
    return true;
}

Rect CakePopNode::ballRect() const {
    // A content size of 200 by 240 gives a rectangle from (-100, -120) to (100, 120).
    const Size size = getContentSize();
    return Rect(-size.width / 2.f, -size.height / 2.f, size.width, size.height);
}

void CakePopNode::addOther(const std::string& path) {
    Sprite* decoration = Sprite::create(path);
    _ballLayer->addChild(decoration, 10);
    ComponentTouchMove* drag = ComponentTouchMove::create();
    const Rect ball = ballRect();
    // The drag area is a world rectangle worked out once, here. It fits the place the node has at
    // this moment, so the node should stand at its final position before decorations are added.
    const Point origin = convertToWorldSpace(ball.origin);
    drag->setMoveArea(Rect(origin.x, origin.y, ball.size.width, ball.size.height));
    decoration->addComponent(drag);
}

void CakePopNode::addSprinkle(Node* dropper) {
    if (dropper) _ballSprite->addChild(dropper);
}

void CakePopNode::addSprinkle(const std::string& path, const Point& worldPoint) {
    const Point p = _ballLayer->convertToNodeSpaceAR(worldPoint);
    Rect area = ballRect();
    // The bottom edge stays, so the extra height lies above the ball: with a height of 240, y from
    // -120 to 170 is accepted.
    area.size.height += 50.f;
    if (!area.containsPoint(p)) return;
    Sprite* sprinkle = Sprite::create(path);
    // The clipper sits at the ball layer's origin, so a point in the layer's space serves its
    // children unchanged.
    sprinkle->setPosition(p);
    sprinkle->setScale(0.f);
    const long r = Random::lrand48();
    const long turn = Random::lrand48();
    sprinkle->setRotation(static_cast<float>(turn % 360));
    // The remainder 0 to 3 gives a final scale of 0.6, 0.7, 0.8 or 0.9; r = 6 leaves 2 and so 0.8.
    sprinkle->runAction(EaseBackOut::create(ScaleTo::create(0.3f, 0.6f + 0.1f * static_cast<float>(r % 4))));
    _decorationClipper->addChild(sprinkle, 10);
}

void CakePopNode::updateFace(const std::string& path) {
    if (!_faceSprite) {
        _faceSprite = Sprite::create();
        _ballLayer->addChild(_faceSprite, 3);
    }
    _faceSprite->setPicture(path);
}

void CakePopNode::updateStick(const std::string& path) { _stickSprite->setPicture(path); }

void CakePopNode::saveImage(const RenderTexture::SaveCallback& done) {
    const Size size = getContentSize();
    RenderTexture* texture = RenderTexture::create(static_cast<int>(size.width + kMarginX),
                                                   static_cast<int>(size.height + kMarginY));
    // Puts the ball's centre in the middle of the texture. A 200 by 240 ball gives a texture of
    // 280 by 350 and a layer position of (140, 175), which leaves 40 free at each side and 55
    // above and below.
    _ballLayer->setPosition(Point(size.width / 2.f + kMarginX / 2.f, size.height / 2.f + kMarginY / 2.f));
    _stickSprite->setVisible(false);
    // A new render texture is transparent, so the margins stay clear.
    texture->begin();
    _ballLayer->visit();
    texture->end();
    // The drawing has to be carried out before the texture is saved and before the layer moves
    // back to the origin.
    Director::getInstance()->renderNow();
    texture->saveToFile(kShareName, true, done);
    _ballLayer->setPosition(Point(0.f, 0.f));
    _stickSprite->setVisible(true);
}

void CakePopNode::showShare(bool eatable) {
    const std::string path = FileUtils::getInstance()->getWritablePath() + kShareName;
    if (!FileUtils::getInstance()->isFileExist(path)) return;
    // Decoded before anything changes: an unreadable file leaves the live ball in place.
    RefPtr<Image> image(Image::create());
    if (!image->load(path)) return;  // logged by the load
    TextureCache* cache = TextureCache::getInstance();
    // The key is the same for every cake pop, so an entry from an earlier one is dropped before
    // the new picture goes in under it.
    if (cache->find(kShareKey)) cache->remove(kShareKey);
    Texture* texture = cache->add(image.get(), kShareKey);
    if (!_shareSprite) {
        _shareSprite = Sprite::create();
        _ballLayer->addChild(_shareSprite, 0);
    }
    // Of the live parts just the ball sprite is hidden. A face or decorations already on this node
    // would still be drawn over the picture, which contains its own, so call this on a fresh node.
    _ballSprite->setVisible(false);
    _shareSprite->setTexture(texture);
    if (eatable) registEat(_shareSprite);
}

Rect CakePopNode::getCottonRect() const {
    const Rect ball = ballRect();
    // With a ball 240 high the local bottom edge moves from -120 to 17. The height stays the same,
    // so the rectangle reaches 137 above the ball.
    const Point origin = convertToWorldSpace(Point(ball.origin.x, ball.origin.y + 137.f));
    return Rect(origin.x, origin.y, ball.size.width, ball.size.height);
}
