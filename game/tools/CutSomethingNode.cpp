/*
 * Walks a knife along a list of cut points, with _partsLeft as the single record of progress: it
 * picks both the next point and the piece to slide away. A begin call puts a fresh cutter on the
 * knife, sets _partsLeft to the number of points and calls setupCutter. Each finished cut then
 * enters finishCutOnePart, which lowers the count and either queues setupCutter again or reports
 * the end. Auto and drag cuts differ only in how a stroke is started and sounded.
 */
#include "tools/CutSomethingNode.h"

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "component/makeComponent/combinedComponent/ComponentCutter.h"
#include "core/SoundConfig.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "tools/CutterGuideLine.h"

using namespace eng;

namespace {
const char* const kCutSound = "sound/sound1/Cut food.mp3";
const char* const kBackdropPicture = "ui/make/qiecai.png";
const char* const kBoardPicture = "res/pizzacone/cut/chopping_board.png";
const char* const kClosePicture = "ui/store/x_btn.png";

constexpr float kKnifeScale = 0.7f;
constexpr float kKnifeAbovePoint = 40.f;
constexpr float kKnifeGlideSeconds = 0.2f;
constexpr float kStrokeSeconds = 0.3f;
constexpr float kStrokeShorterBy = 20.f;
constexpr float kTouchBackAfterStroke = 0.35f;
constexpr float kNextDragCutDelay = 0.5f;
constexpr float kPieceSlideStep = 15.f;
constexpr float kPieceSlideSeconds = 0.3f;
constexpr float kNextPointDelay = 0.4f;
constexpr float kAllDoneDelay = 0.3f;
constexpr float kCloseShrinkSeconds = 0.5f;
const Point kGuideLineOffset(0, -60);
constexpr int kGuideLineZOrder = 100;
}  // namespace

CutSomethingNode* CutSomethingNode::create(std::vector<Point> cutPoints, const std::string& pictureFormat,
                                           int firstIndex, int lastIndex, bool reverseLayering) {
    return createAndInit<CutSomethingNode>(std::move(cutPoints), pictureFormat, firstIndex, lastIndex,
                                           reverseLayering);
}

CutSomethingNode::CutSomethingNode() = default;

CutSomethingNode::~CutSomethingNode() {
    // The knife may outlive the node when someone else holds it: its components stop calling here.
    clearKnifeComponents();
}

bool CutSomethingNode::init(std::vector<Point> cutPoints, const std::string& pictureFormat, int firstIndex,
                            int lastIndex, bool reverseLayering) {
    if (!MakeBaseNode::init()) return false;
    _points = std::move(cutPoints);
    _firstIndex = firstIndex;
    _lastIndex = lastIndex;
    _partsLeft = 0;
    _pieceCount = _lastIndex - _firstIndex + 1;

    // One piece more than cut points, all in one frame at the origin.
    int z = (_pieceCount + 14) * 2;
    const int last = _firstIndex + static_cast<int>(_points.size());
    for (int i = _firstIndex; i <= last; ++i) {
        Sprite* piece = Sprite::create(ActionHelper::formatPattern(pictureFormat, i));
        addChild(piece, z, i);
        // Steps of two leave a free layer between neighbours. With indices 1 to 4 and three
        // points, z starts at (4 + 14) * 2 = 36, so pieces 1 to 4 get 36, 38, 40, 42, or 36, 34,
        // 32, 30 when reversed.
        z += reverseLayering ? -2 : 2;
        _contentNode = piece;
    }
    return true;
}

void CutSomethingNode::initBackground() {
    Sprite* backdrop = Sprite::create(kBackdropPicture);
    backdrop->setPosition(0, 46);
    addChild(backdrop, -100);

    // Dims everything behind the board.
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 188), 9999, 9999);
    // A colour layer ignores its anchor by default; with that off, the 0.5 anchor centres the
    // square on its position.
    dim->setIgnoreAnchorPointForPosition(false);
    dim->setAnchorPoint(Point(0.5f, 0.5f));
    dim->setPosition(Point(0, 0));
    backdrop->addChild(dim, -1);

    Sprite* board = Sprite::create(kBoardPicture);
    board->setPosition(0, -40);
    addChild(board, -99);

    _closeButton = ui::Button::create(kClosePicture);
    _closeButton->setPosition(Point(268, 297));
    addChild(_closeButton, -99);
    _closeButton->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
        if (type != ui::TouchEventType::ENDED) return;
        // Off at once, so a second tap cannot start another shrink and report the closing twice.
        _closeButton->setEnabled(false);
        runAction(Sequence::create(ScaleTo::create(kCloseShrinkSeconds, 0.f), Call::create([this] {
                                       if (closeCall) {
                                           auto call = closeCall;
                                           call();
                                       }
                                       removeFromParent();
                                   })));
    });
}

void CutSomethingNode::setKnife(const std::string& picturePath) {
    if (_knife) {
        // Done while _knife still points to the old sprite, whose components must come off. The
        // new knife cuts nothing until a begin call.
        clearKnifeComponents();
        _knife->removeFromParent();
    }
    _knife = Sprite::create(picturePath);
    _knife->setVisible(false);
    _knife->setScale(kKnifeScale);
    addChild(_knife, 0);
}

void CutSomethingNode::setKnifeZorder(int z) {
    // Lasts until the next setupCutter, which puts the knife at kKnifeCutZOrder; knifeReadyCall
    // runs after that and can set another order.
    if (_knife) _knife->setLocalZOrder(z);
}

Sprite* CutSomethingNode::getContent(int tag) const { return dynamic_cast<Sprite*>(getChildByTag(tag)); }

bool CutSomethingNode::hasCutPoints() const {
    if (!_points.empty()) return true;
    log("CutSomethingNode: no cut points, nothing to cut");
    return false;
}

void CutSomethingNode::clearKnifeComponents() {
    if (_cutter) {
        // The callbacks hold a plain pointer to this node and the components may be held
        // elsewhere, so they are emptied before the references are dropped.
        _cutter->cutStepCall = nullptr;
        _cutter->cutIdleCall = nullptr;
        _cutter->cutFinishCall = nullptr;
    }
    if (_touch) _touch->touchEndedCall = nullptr;
    _cutter = nullptr;
    _touch = nullptr;
    if (_knife) _knife->removeAllComponents();
}

bool CutSomethingNode::attachCutter(int mode) {
    // Checked before anything is cleared, so a refused start leaves a cut under way untouched.
    if (!_knife || !hasCutPoints()) return false;
    clearKnifeComponents();
    _cutter = ComponentCutter::create();
    _knife->addComponent(_cutter.get());
    _cutter->setCutMode(static_cast<ComponentCutter::CutMode>(mode));
    return true;
}

float CutSomethingNode::pieceHeight() const { return _contentNode ? _contentNode->getContentSize().height : 0.f; }

void CutSomethingNode::beginAutoCut() {
    if (!attachCutter(ComponentCutter::kCutModeAuto)) return;
    _cutter->setAutoCutConfig(
        ComponentCutter::_cutModeAutoConfig(pieceHeight() - kStrokeShorterBy, kStrokeSeconds, 1));

    _partsLeft = static_cast<int>(_points.size());
    // For the first point knifeReadyCall runs in here, before _touch exists.
    setupCutter();

    // The knife only reports touches: releasing it strikes.
    _touch = ComponentTouchMove::create();
    _touch->setIsCanMove(false);
    _touch->setName("ComponentTouchMove");
    _knife->addComponent(_touch.get());
    _touch->touchEndedCall = [this](Touch*) {
        // Off during the stroke, so another release cannot start a second one; cutFinishCall
        // brings it back after 0.35 s.
        _touch->setEnabled(false);
        _cutter->start();
        SoundConfig::getInstance()->playLoopEffect(kCutSound);
    };
    _cutter->cutFinishCall = [this] {
        // Queued before finishCutOnePart, whose stopAllActions drops it again after the last cut.
        runAction(Sequence::create(Delay::create(kTouchBackAfterStroke), Call::create([this] {
                                       if (_touch) _touch->setEnabled(true);
                                   })));
        finishCutOnePart();
        SoundConfig::getInstance()->stopLoopEffect();
    };
}

void CutSomethingNode::beginDragCut() {
    if (!attachCutter(ComponentCutter::kCutModeDrag)) return;
    _cutter->setDragCutConfig(ComponentCutter::_cutModeDragConfig(pieceHeight(), 20.f, 10.f, 10.f, 1.0f));
    // Started before the knife glides to the first point: the cut measures from where it stands now.
    _cutter->start();

    _partsLeft = static_cast<int>(_points.size());
    setupCutter();

    _cutter->cutStepCall = [] { SoundConfig::getInstance()->playLoopEffect(kCutSound); };
    // Stops every effect that is playing, not just the cutting loop.
    _cutter->cutIdleCall = [] { CMAudioUtil::getInstance()->stopAllEffect(); };
    _cutter->cutFinishCall = [this] {
        // Lowers _partsLeft first, so the test below sees the cuts that remain. The cutter
        // restarts at 0.5 s, 0.1 s after setupCutter has sent the knife on.
        finishCutOnePart();
        SoundConfig::getInstance()->stopLoopEffect();
        if (_partsLeft > 0)
            runAction(Sequence::create(Delay::create(kNextDragCutDelay), Call::create([this] {
                                           if (_cutter) _cutter->start();
                                       })));
    };
}

void CutSomethingNode::setupCutter() {
    if (!_knife) return;
    const int n = static_cast<int>(_points.size());
    // With three points, 3, 2 and 1 cuts left select points 0, 1 and 2. After the last cut 0 left
    // gives 3, and the initial -1 also falls outside the list, so both return below.
    const int index = n - _partsLeft;
    if (index < 0 || index >= n) return;  // no cut under way
    // 40 is taken off y: a point at (10, 100) sends the knife to (10, 60).
    _knife->runAction(MoveTo::create(kKnifeGlideSeconds, _points[index] - Point(0, kKnifeAbovePoint)));
    _knife->setLocalZOrder(kKnifeCutZOrder);
    _knife->setVisible(true);
    if (knifeReadyCall) {
        // Called through a copy, so the callback may replace or clear the member while it runs.
        auto call = knifeReadyCall;
        call(_partsLeft, _knife);
    }
}

void CutSomethingNode::finishCutOnePart() {
    removeGuideLine();
    // Pieces are severed from the highest number down, found by their picture number as tag. With
    // first index 1 and three points, piece 4 gets three moves of 15 (45 in sum), then piece 3
    // gets 30 and piece 2 gets 15, which leaves equal gaps; piece 1 stays.
    if (Node* piece = getChildByTag(_firstIndex + _partsLeft))
        for (int i = 0; i < _partsLeft; ++i)
            piece->runAction(MoveBy::create(kPieceSlideSeconds, Point(kPieceSlideStep, 0)));
    --_partsLeft;

    if (_partsLeft < 1) {
        clearKnifeComponents();
        // Clears what still waits on the node, such as the touch's return, so the final report has
        // to be queued after this.
        stopAllActions();
        runAction(Sequence::create(Delay::create(kAllDoneDelay), Call::create([this] {
                                       if (cutAllDoneCall) {
                                           auto call = cutAllDoneCall;
                                           call();
                                       }
                                   })));
        return;
    }
    runAction(Sequence::create(Delay::create(kNextPointDelay), Call::create([this] { setupCutter(); })));
}

void CutSomethingNode::showGuideLine(const Point& point) {
    CutterGuideLine* line = CutterGuideLine::create();
    if (!line) return;
    // removeGuideLine takes away one child with this tag, so show one line at a time.
    line->setTag(kGuideLineTag);
    line->setPosition(point + kGuideLineOffset);
    line->start();
    addChild(line, kGuideLineZOrder);
}

void CutSomethingNode::removeGuideLine() {
    if (Node* line = getChildByTag(kGuideLineTag)) removeChild(line, true);
}
