// The spoon that scoops a dry or thick ingredient and carries it to where it is poured. One cycle is
// two drags in a row: onto the scoop point, where it dips and comes up full, then onto the pour
// point (`_backPosition`), where it tilts, the spoonful slides off and fades, and the spoon tilts
// back. The spoon's parent must use the world's coordinate space: the pour point is a position in
// the parent's space that also serves as a world point.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "tools/MakeBaseNode.h"

namespace eng {
class ActionInterval;
class FiniteTimeAction;
class Sprite;
}  // namespace eng
class ComponentTouchMove;

class ScoopSpoon : public MakeBaseNode {
public:
    static constexpr int kPictureZ = 1;
    static constexpr int kContentZ = 2;
    static constexpr const char* kDragName = "moveComp";
    // Both drags of a cycle use this trigger distance, whatever the tool's own is.
    static constexpr float kTriggerDistance = 700.0f;

    static ScoopSpoon* create(const std::string& picture);

    ScoopSpoon();
    ~ScoopSpoon() override;
    bool init(const std::string& picture);

    // The spoonful picture on the spoon picture, from its lower-left corner, transparent until
    // scooped. The first call makes it; later calls change its picture. Answers it.
    eng::Sprite* setContent(const std::string& picture, const eng::Point& position);
    void setMoveContentOffset(const eng::Point& offset) { _moveContentOffset = offset; }
    eng::Point getMoveContentOffset() const { return _moveContentOffset; }
    eng::Sprite* getContentSprite() const { return _contentSprite; }
    eng::Sprite* getPicture() const { return _picture; }

    // One cycle: the drag to the scoop point (world), the scoop, the drag to `_backPosition` (the
    // value it has 0.5 s after `scoopedCall`, which may change it), the pour. Again once it ended.
    void startDragToWorldPositon(const eng::Point& scoopPoint);

    virtual bool getEnableScoopAnimation() const { return _enableScoopAnimation; }
    virtual void setEnableScoopAnimation(bool enable) { _enableScoopAnimation = enable; }
    virtual bool getEnablePourAnimation() const { return _enablePourAnimation; }
    virtual void setEnablePourAnimation(bool enable) { _enablePourAnimation = enable; }
    virtual bool getEnableContentMoveAnimation() const { return _enableContentMoveAnimation; }
    virtual void setEnableContentMoveAnimation(bool enable) { _enableContentMoveAnimation = enable; }
    virtual float getRotateAngel() const { return _rotateAngel; }
    virtual void setRotateAngel(float angle) { _rotateAngel = angle; }
    virtual bool getEnableTouchZoom() const { return _enableTouchZoom; }
    virtual void setEnableTouchZoom(bool enable) { _enableTouchZoom = enable; }
    virtual eng::Point getParticlePosition() const { return _particlePosition; }
    virtual void setParticlePosition(const eng::Point& position) { _particlePosition = position; }
    virtual eng::Point getBackPosition() const { return _backPosition; }
    virtual void setBackPosition(const eng::Point& position) { _backPosition = position; }
    virtual bool getIsEmpty() const { return _isEmpty; }
    virtual void setIsEmpty(bool empty) { _isEmpty = empty; }

    // A simpler way to drive the spoon by hand: a plain drag whose release runs `pourStartCall`,
    // the scoop and the pour as separate animations, and an instant return.
    void enableDrag(bool enable);
    void animationScoop(const std::string& picture, std::function<void()> callback);
    void animationPour(std::function<void()> callback);
    void back();

    std::function<void()> scoopedCall;
    std::function<void()> pourStartCall;
    std::function<void()> contentPouredCall;
    std::function<void()> spoonBackCall;

protected:
    // Attaches a started drag-to-target named "moveComp" for the world point.
    void attachDrag(const eng::Point& worldPoint, std::function<void()> arrived);
    void scoop();
    void carry();
    void pour();
    // The spoon's dip (or an empty step): `moveSeconds` for the move, `turnSeconds` for the turn.
    eng::FiniteTimeAction* dipAction(float moveSeconds, float turnSeconds) const;
    // The spoon's tilt by `_rotateAngel` (or an empty step).
    eng::FiniteTimeAction* tiltAction(float seconds) const;
    // Starts the spoonful's fade-in, then runs scoopedCall and `then`.
    void fadeInContent(const std::function<void()>& then);
    // Starts the spoonful's slide (when enabled) and fade-out, then runs contentPouredCall and
    // `then`; remembers where the spoonful was.
    void pourOffContent(float fadeSeconds, std::function<void()> then);
    // The spoonful back where it was before the pour, then spoonBackCall.
    void restoreContent();
    // The pour sequence after the tilt: the spoonful's pour, 1.0 s, the tilt back and the return.
    void runPourSequence(float tiltSeconds, float fadeSeconds, float returnSeconds, std::function<void()> then);

    bool _enableScoopAnimation = true;
    bool _enablePourAnimation = true;
    bool _enableContentMoveAnimation = true;
    float _rotateAngel = -30.0f;
    bool _enableTouchZoom = false;
    eng::Point _particlePosition;
    eng::Point _backPosition;
    bool _isEmpty = true;
    eng::Sprite* _picture = nullptr;
    eng::Sprite* _contentSprite = nullptr;
    eng::Point _moveContentOffset;
    eng::Point _contentRestPosition;
    eng::RefPtr<ComponentTouchMove> _dragComponent;
};
