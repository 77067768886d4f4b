/*
 * Draws one of up to three pictures with a title over it. The sprites and the label are held in
 * members and drawn through drawProtectedNode(); getShownState() decides which picture draw()
 * uses. A new normal picture, title text or font goes through updateSize(), which ends in
 * setContentSize() and placeRenderers(), so the parts stay centred. The paths are kept beside the
 * sprites so that a clone can load the same pictures.
 */
#include "engine/ui/Button.h"

namespace eng::ui {

Button* Button::create() { return detail::initOrDelete(new Button()); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    return detail::initOrDelete(new Button(), normal, pressed, disabled);
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    if (!init()) return false;
    loadTextures(normal, pressed, disabled);
    return true;
}

// ---------------------------------------------------------------- pictures

void Button::loadPicture(RefPtr<Sprite>& slot, std::string& pathSlot, const std::string& path) {
    // The path is stored whether or not the file loads, so the getters and clones repeat the name
    // that was asked for.
    pathSlot = path;
    if (path.empty()) {
        slot.reset();
        return;
    }
    slot = Sprite::create(path);  // never null; empty when the file is missing
    if (slot) slot->setAnchorPoint(Point(0.5f, 0.5f));
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    loadPicture(_normal, _normalPath, normal);
    loadPicture(_pressed, _pressedPath, pressed);
    loadPicture(_disabled, _disabledPath, disabled);
    updateSize();
}

void Button::loadTextureNormal(const std::string& path) {
    loadPicture(_normal, _normalPath, path);
    updateSize();
}

void Button::loadTexturePressed(const std::string& path) {
    loadPicture(_pressed, _pressedPath, path);
    // The pressed and disabled pictures have no say in the button's size, so the new sprite just
    // needs centring.
    placeRenderers();
}

void Button::loadTextureDisabled(const std::string& path) {
    loadPicture(_disabled, _disabledPath, path);
    placeRenderers();
}

// A size set by hand lasts until the next call here. With a 120 x 40 normal picture and a 60 x 20
// title the button is 120 x 40; without the picture it is 60 x 20, and with neither it is empty.
void Button::updateSize() {
    if (hasPicture(_normal.get()))
        setContentSize(_normal->getStoredContentSize());
    else if (_title)
        setContentSize(_title->getStoredContentSize());
    else
        setContentSize(Size());
}

void Button::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // The centre comes from the size, so each size change must place the parts again: 120 x 40
    // puts them at (60, 20).
    placeRenderers();
}

void Button::placeRenderers() {
    Size s = getStoredContentSize();
    Point centre(s.width * 0.5f, s.height * 0.5f);
    for (Sprite* sp : {_normal.get(), _pressed.get(), _disabled.get()})
        if (sp) sp->setPosition(centre);
    if (_title) _title->setPosition(centre);
}

// ---------------------------------------------------------------- title

Label* Button::getTitleRenderer() {
    if (!_title) {
        _title = Label::createWithTTF("", _titleFont, _titleSize, 0.f, TextHAlignment::CENTER);
        if (_title) _title->setAnchorPoint(Point(0.5f, 0.5f));
    }
    return _title.get();
}

void Button::setTitleText(const std::string& text) {
    Label* l = getTitleRenderer();
    if (!l) return;
    l->setString(text);
    updateSize();
}

std::string Button::getTitleText() const { return _title ? _title->getString() : std::string(); }

// Without a label the size is just stored, and getTitleRenderer() uses it when it makes one.
// setTitleFontName() works the same way, whereas setTitleColor() makes the label at once to have
// something to colour.
void Button::setTitleFontSize(float size) {
    _titleSize = size;
    if (_title) {
        _title->setFont(_titleFont, size);
        updateSize();
    }
}

void Button::setTitleColor(const Color3B& color) {
    _titleColor = color;
    if (Label* l = getTitleRenderer()) l->setTextColor(Color4B(color.r, color.g, color.b, 255));
}

void Button::setTitleFontName(const std::string& fontFile) {
    _titleFont = fontFile;
    if (_title) {
        _title->setFont(fontFile, _titleSize);
        updateSize();
    }
}

// ---------------------------------------------------------------- look

Button::State Button::getShownState() const {
    // The disabled look is tested first and so wins over a highlight. Without a disabled picture
    // the test falls through: a button that is enabled and highlighted but not bright can still
    // show its pressed picture.
    if ((!_enabled || !_bright) && hasPicture(_disabled.get())) return State::DISABLED;
    if (_highlighted && _enabled && hasPicture(_pressed.get())) return State::PRESSED;
    return State::NORMAL;
}

void Button::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer) return;
    Sprite* shown = _normal.get();
    switch (getShownState()) {
        case State::DISABLED: shown = _disabled.get(); break;
        case State::PRESSED: shown = _pressed.get(); break;
        case State::NORMAL: break;
    }
    drawProtectedNode(shown, renderer, transform);
    if (_title && !_title->getString().empty()) {
        // The label multiplies its text colour by the node colour: keep the text colour, take the
        // widget's displayed colour and opacity.
        drawProtectedNode(_title.get(), renderer, transform);
    }
}

// ---------------------------------------------------------------- cloning

Widget* Button::createCloneInstance() { return Button::create(); }

void Button::copySpecialProperties(Widget* model) {
    auto* b = dynamic_cast<Button*>(model);
    if (!b) return;
    Size size = b->getStoredContentSize();
    // loadPicture() is called directly, and not loadTextures(), because the size is to come from
    // the model and not from the normal picture.
    loadPicture(_normal, _normalPath, b->_normalPath);
    loadPicture(_pressed, _pressedPath, b->_pressedPath);
    loadPicture(_disabled, _disabledPath, b->_disabledPath);
    _titleFont = b->_titleFont;
    _titleSize = b->_titleSize;
    if (b->_title) {
        Label* l = getTitleRenderer();
        l->setFont(_titleFont, _titleSize);
        l->setString(b->_title->getString());
        setTitleColor(b->_titleColor);
    }
    _titleColor = b->_titleColor;
    // Comes last, as it also centres the sprites and the label made above. A size set by hand on
    // the model is carried over this way.
    setContentSize(size);
}

}  // namespace eng::ui
