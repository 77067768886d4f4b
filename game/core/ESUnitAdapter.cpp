/*
 * Builds the tappable picture units a list shows and turns a finished tap into one callback.
 * getUnit formats the picture path, puts a button inside a widget and hooks it to touchEvent,
 * which climbs from the button back to that widget and hands it to unitTouchCall. The callback is
 * read at tap time, so it may be set after units were made.
 */
#include "core/ESUnitAdapter.h"

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "framework/ActionHelper.h"

using namespace eng;

ESUnitAdapter* ESUnitAdapter::create(const std::string& pathFormat, int startIndex, int endIndex) {
    return createAndInit<ESUnitAdapter>(pathFormat, startIndex, endIndex);
}

bool ESUnitAdapter::init(const std::string& pathFormat, int startIndex, int endIndex) {
    _pathFormat = pathFormat;
    _startIndex = startIndex;
    _endIndex = endIndex;
    return true;
}

ESUnitAdapter::~ESUnitAdapter() = default;

std::string ESUnitAdapter::getUnitPath(int index) const { return ActionHelper::formatPattern(_pathFormat, index); }

ui::Widget* ESUnitAdapter::getUnit(int index) {
    ui::Widget* unit = ui::Widget::create();
    unit->setColor(Color3B::white());
    const std::string picture = getUnitPath(index);
    ui::Button* button = ui::Button::create(picture);
    button->loadTexturePressed(picture);
    // Read once the picture is set, since the unit copies this size: a 120 x 80 button is centred
    // at (60, 40).
    const Size size = button->getContentSize();
    unit->setContentSize(size);
    button->setTag(index);
    unit->setTag(index);
    button->setPosition(size.width / 2, size.height / 2);
    unit->addChild(button);
    registTouchEvent(button);
    return unit;
}

Size ESUnitAdapter::getItemSize(int index) { return Sprite::create(getUnitPath(index + 1))->getContentSize(); }

void ESUnitAdapter::btnTouchMoved(Ref*) {}

void ESUnitAdapter::registTouchEvent(ui::Button* button) {
    // The button keeps its adapter alive, so a unit outliving its list still reports safely.
    RefPtr<ESUnitAdapter> self(this);
    button->addTouchEventListener([self](Ref* sender, ui::TouchEventType type) { self->touchEvent(sender, type); });
}

void ESUnitAdapter::touchEvent(Ref* sender, ui::TouchEventType type) {
    if (type != ui::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<ui::Widget*>(sender);
    if (!button) return;
    log("%d btn", button->getTag());
    if (!unitTouchCall) return;
    // Holding the unit and calling a copy of the callback lets the handler remove the unit or
    // assign unitTouchCall anew while it runs.
    RefPtr<ui::Widget> unit(dynamic_cast<ui::Widget*>(button->getParent()));
    UnitCallback call = unitTouchCall;
    call(unit.get());
}
