// The item factory of ESScrollView: one unit per item number, made from a printf-style picture
// pattern with one integer ("res/dovrin_slushy/cup/cup%d_0.png"), over an inclusive range.
//
// A unit is a plain white widget the size of its button, holding one button centred in it; both
// carry the item number as their tag. Only a release on the button counts as a tap: it logs
// "%d btn" and calls unitTouchCall with the unit. A touch the list takes over for scrolling ends
// cancelled on the button, so it reports nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng::ui {
class Button;
class Widget;
enum class TouchEventType;
}  // namespace eng::ui

class ESUnitAdapter : public eng::Ref {
public:
    using UnitCallback = std::function<void(eng::ui::Widget* unit)>;

    // A new autoreleased adapter over [startIndex, endIndex]; unitTouchCall empty.
    static ESUnitAdapter* create(const std::string& pathFormat, int startIndex, int endIndex);
    bool init(const std::string& pathFormat, int startIndex, int endIndex);

    ~ESUnitAdapter() override;
    // Makes the unit of one item number (autoreleased).
    virtual eng::ui::Widget* getUnit(int index);
    // The size of the picture of number index + 1.
    virtual eng::Size getItemSize(int index);
    virtual void btnTouchMoved(eng::Ref* sender);
    virtual int getStartIndex() const { return _startIndex; }
    virtual void setStartIndex(int index) { _startIndex = index; }
    virtual int getEndIndex() const { return _endIndex; }
    virtual void setEndIndex(int index) { _endIndex = index; }

    // _endIndex - _startIndex + 1.
    int getUnitCount() const { return _endIndex - _startIndex + 1; }
    // The picture of one item number.
    std::string getUnitPath(int index) const;
    const std::string& getPathFormat() const { return _pathFormat; }

    // The button's touch events: a release inside logs "%d btn" and reports the unit.
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);

    UnitCallback unitTouchCall;

protected:
    ESUnitAdapter() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
    // Sends the button's touch events to touchEvent.
    void registTouchEvent(eng::ui::Button* button);

    std::string _pathFormat;
    std::string _spareText;
    int32_t _startIndex = 0;
    int32_t _endIndex = -1;
};
