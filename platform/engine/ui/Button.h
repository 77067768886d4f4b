// A button: normal, pressed and disabled pictures and a centred title.
//
// Size = the normal picture's; without a normal picture, the title's (and it follows the title).
// It shows the pressed picture while highlighted, the disabled one while not bright or disabled,
// the normal one otherwise (a state without its picture shows the normal one). No press zoom.
// Touchable by default.
#pragma once

#include <string>

#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class Button : public Widget {
public:
    enum class State { NORMAL, PRESSED, DISABLED };

    static Button* create();
    // "" = no picture for that state.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);
    const char* typeName() const override { return "Button"; }

    // ---- pictures ("" removes one; a missing file is logged by the picture loader) ----
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);
    void loadTextureNormal(const std::string& path);
    void loadTexturePressed(const std::string& path);
    void loadTextureDisabled(const std::string& path);
    void setNormalPicture(const std::string& path) { loadTextureNormal(path); }
    void setPressedPicture(const std::string& path) { loadTexturePressed(path); }
    void setDisabledPicture(const std::string& path) { loadTextureDisabled(path); }
    const std::string& getNormalPicture() const { return _normalPath; }
    const std::string& getPressedPicture() const { return _pressedPath; }
    const std::string& getDisabledPicture() const { return _disabledPath; }
    Sprite* getNormalRenderer() const { return _normal.get(); }
    Sprite* getPressedRenderer() const { return _pressed.get(); }
    Sprite* getDisabledRenderer() const { return _disabled.get(); }

    // ---- title ----
    void setTitleText(const std::string& text);
    void setTitle(const std::string& text) { setTitleText(text); }
    std::string getTitleText() const;
    void setTitleFontSize(float size);
    void setTitleSize(float size) { setTitleFontSize(size); }
    float getTitleFontSize() const { return _titleSize; }
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const { return _titleColor; }
    void setTitleFontName(const std::string& fontFile);
    void setTitleFont(const std::string& fontFile) { setTitleFontName(fontFile); }
    const std::string& getTitleFontName() const { return _titleFont; }
    // The title's label (made on first use; never a child of the button).
    Label* getTitleRenderer();
    Label* getTitleLabel() { return getTitleRenderer(); }

    // The look shown now.
    State getShownState() const;

    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Button() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    static bool hasPicture(const Sprite* sprite) { return sprite && sprite->getTexture(); }
    void loadPicture(RefPtr<Sprite>& slot, std::string& pathSlot, const std::string& path);
    // Size from the normal picture, else from the title; places the pictures and title at the centre.
    void updateSize();
    void placeRenderers();

    RefPtr<Sprite> _normal;
    RefPtr<Sprite> _pressed;
    RefPtr<Sprite> _disabled;
    std::string _normalPath, _pressedPath, _disabledPath;

    RefPtr<Label> _title;
    std::string _titleFont = Label::kFallbackFontFile;
    float _titleSize = 14.f;
    Color3B _titleColor{255, 255, 255};
};

}  // namespace eng::ui
