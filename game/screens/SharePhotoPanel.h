// The photo panel of a final screen: a dark layer over the whole screen that takes every touch,
// the screen's picture cut to the frame, the frame, a save button and a close button.
//
// The picture is the part of the rendered screen behind the frame's window: 542 x 694 points from
// design point (41, 253), shown upright at the centre of the visible area. Save hands over to the
// screen (`ShareBaseScene::saveBtnClicked`); close removes the panel. Neither plays a sound.
#pragma once

#include "engine/base/Types.h"
#include "engine/render/LayerColor.h"
#include "engine/ui/Widget.h"

namespace eng {
class RenderTexture;
class Sprite;
namespace ui {
class Button;
}
}  // namespace eng

class ShareBaseScene;

class SharePhotoPanel : public eng::LayerColor {
public:
    static constexpr int kSaveTag = 2;
    static constexpr int kCloseTag = 3;
    static constexpr int kFrameZOrder = 3;
    static constexpr int kButtonZOrder = 10;
    static constexpr const char* kFramePicture = "ui/photo/bg.png";
    static constexpr const char* kSavePicture = "ui/photo/downloads.png";
    static constexpr const char* kClosePicture = "ui/photo/x_btn.png";

    // Null when the scene or the picture is missing (logged).
    static SharePhotoPanel* create(ShareBaseScene* scene, eng::RenderTexture* picture);
    using eng::LayerColor::init;
    bool init(ShareBaseScene* scene, eng::RenderTexture* picture);

    // The part of the rendered screen that the frame shows, in its pixels from the bottom left:
    // (41, 253) moved by the design offset, 542 x 694.
    static eng::Rect photoRect();

    eng::Sprite* getPhoto() const { return _photo; }
    eng::ui::Button* getSaveButton() const { return _saveButton; }
    eng::ui::Button* getCloseButton() const { return _closeButton; }

    const char* typeName() const override { return "SharePhotoPanel"; }

protected:
    SharePhotoPanel() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    eng::ui::Button* addButton(const char* picture, float x, float y, int tag);
    void onButtonTouched(eng::Ref* sender, eng::ui::TouchEventType type);

    // The screen holds the panel in its UI layer, so it outlives it.
    ShareBaseScene* _scene = nullptr;
    eng::Sprite* _photo = nullptr;
    eng::ui::Button* _saveButton = nullptr;
    eng::ui::Button* _closeButton = nullptr;
};
