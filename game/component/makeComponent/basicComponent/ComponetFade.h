// Cross-fade of a sprite to a new picture: on attaching the sprite takes the new texture at opacity
// 0 under an overlay of the old picture; start fades the sprite in and the overlay out.
#pragma once

#include <functional>
#include <string>

#include "component/makeComponent/basicComponent/ComponentBase.h"
#include "engine/base/Ref.h"

namespace eng {
class Sprite;
}

class ComponetFade : public ComponentBase {
public:
    static ComponetFade* create(const std::string& overlayPath, const std::string& newTexturePath);
    ComponetFade();
    ~ComponetFade() override;
    bool init(const std::string& overlayPath, const std::string& newTexturePath);

    // Whole seconds: the fraction is dropped.
    void setFadeDuration(float seconds);
    int getFadeDuration() const { return _fadeDuration; }
    bool isFadeFinished() const { return _fadeFinished; }
    eng::Sprite* getOverlaySprite() const { return _overlay.get(); }

    void start() override;
    void pause() override;
    void resume() override;
    void stop() override;

    void onAdd() override;

    std::function<void()> fadeDoneCall;

protected:
    // The owner as a sprite (not retained: the owner holds this component).
    eng::Sprite* ownerSprite() const;

    eng::RefPtr<eng::Sprite> _overlay;
    int _fadeDuration = 3;
    bool _fadeFinished = false;
    std::string _overlayPath;
    std::string _newTexturePath;
};
