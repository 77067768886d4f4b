// A sticker editor: a touch selects the decoration and shows a frame with a zoom-and-rotate button
// and a delete button; dragging inside the frame moves it, dragging the zoom button scales (0.5 to
// 1.5) and turns it, releasing on the delete button removes it. The frame hides itself one to two
// seconds after the last touch.
#pragma once

#include <functional>
#include <string>

#include "component/makeComponent/basicComponent/ComponentBase.h"
#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"

namespace eng {
class Sprite;
}

class ComponentDecoration : public ComponentBase {
public:
    static ComponentDecoration* create();
    ComponentDecoration();
    ~ComponentDecoration() override;
    bool init() override;

    void setMoveArea(const eng::Rect& worldRect) { _moveArea = worldRect; }
    const eng::Rect& getMoveArea() const { return _moveArea; }
    void setFrame(const std::string& path);
    void setZoomButtonTexture(const std::string& path);
    void setDeleteButtonTexture(const std::string& path);

    void start() override;
    void setFrameVisible(bool visible);
    bool isFrameHidden() const { return _frameHidden; }
    void removeTouchEventListener();
    void hideFrameTimer(float dt);

    eng::Sprite* getFrame() const { return _frame.get(); }
    eng::Sprite* getZoomButton() const { return _zoomButton.get(); }
    eng::Sprite* getDeleteButton() const { return _deleteButton.get(); }

    std::function<void()> selectCall;
    std::function<void()> deleteCall;

protected:
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    void onTouchCancelled(eng::Touch* touch);
    static bool insideOwnBox(const eng::Node* node, const eng::Point& world);
    static void replaceSprite(eng::RefPtr<eng::Sprite>& slot, const std::string& path);

    eng::RefPtr<eng::Sprite> _frame;
    eng::RefPtr<eng::Sprite> _zoomButton;
    eng::RefPtr<eng::Sprite> _deleteButton;
    float _startRotation = 0.f;
    float _frameRadius = 0.f;
    int _idleTicks = 0;
    bool _zooming = false;
    bool _moving = false;
    bool _frameHidden = false;
    eng::Rect _moveArea;
    eng::RefPtr<eng::EventListenerTouchOneByOne> _listener;
};
