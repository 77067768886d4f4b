// The more-games button and the cross-promotion manager behind it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/node/Node.h"
#include "framework/SingleTon.h"

namespace eng {
class EventListenerTouchOneByOne;
class Sprite;
}  // namespace eng

// Told when the more-games page closes (never on the desktop, which has no page).
class QorMoreGameDelegate {
public:
    virtual ~QorMoreGameDelegate() = default;
    virtual void onMoreGameClosed() {}
};

class QorMoreGameManager : public SingleTon<QorMoreGameManager> {
    friend class SingleTon<QorMoreGameManager>;

public:
    using SingleTon<QorMoreGameManager>::getInstance;
    static void resetForTesting() { destroyInstance(); }

    // Shows the cross-promotion page of the given kind; the desktop logs "More games: show" and
    // records the kind.
    void show(int type, QorMoreGameDelegate* listener = nullptr);
    const std::vector<int>& shownTypes() const { return _shown; }

    // The listener of the page on screen; the make screens clear it when they leave the stage.
    QorMoreGameDelegate* delegate = nullptr;

    ~QorMoreGameManager() override = default;

private:
    QorMoreGameManager() = default;
    std::vector<int> _shown;
};

// A node showing the more-games picture: "framework/more_small.png" (100 x 100) or
// "framework/more_large.png" (160 x 160), centred on the node. A touch that begins and ends inside
// the picture calls the click callback.
class QorMoreGameButton : public eng::Node {
public:
    static constexpr const char* kSmallPicture = "framework/more_small.png";
    static constexpr const char* kLargePicture = "framework/more_large.png";

    static QorMoreGameButton* create(bool small);
    bool init(bool small);

    // The picture's size (the nominal 100 x 100 or 160 x 160 when the picture is missing).
    eng::Size getButtonSize() const { return _buttonSize; }
    void setClickCall(std::function<void()> callback) { _clickCall = std::move(callback); }
    // Adds the button to the parent (when it has none yet) and shows or hides it.
    void showButton(eng::Node* parent, bool show = true);
    bool isSmall() const { return _small; }
    eng::Sprite* getPicture() const { return _picture; }

    const char* typeName() const override { return "QorMoreGameButton"; }

protected:
    QorMoreGameButton() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    bool isInside(const eng::Point& worldPoint) const;
    bool isShownOnScreen() const;

    bool _small = true;
    eng::Size _buttonSize;
    eng::Sprite* _picture = nullptr;
    std::function<void()> _clickCall;
    eng::EventListenerTouchOneByOne* _listener = nullptr;
};
