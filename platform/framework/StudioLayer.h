// A CFLayer with a background picture and a UI-editor file: the file's node tree (added to the
// layer itself at z 0, between the background and the content sublayers), its timeline and its
// buttons.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/editor/EditorFile.h"
#include "engine/ui/Widget.h"
#include "framework/CFLayer.h"

namespace eng {
class Sprite;
namespace ui {
class Button;
}
}  // namespace eng

class StudioLayer : public CFLayer {
public:
    static constexpr int kEditorRootZOrder = 0;

    static StudioLayer* create();
    // A layer built from the file, or null (logged) when it does not load.
    static StudioLayer* createWithCSBFile(const std::string& name);
    bool init() override;

    // The first call makes a sprite of the picture centred on the visible area in the background
    // sublayer; later calls swap its picture.
    void setBackground(const std::string& path);
    eng::Sprite* getBackground() const { return _background; }

    // Loads the editor file (making the sublayers first when init has not run) and adds its root
    // to this layer at z 0. False when the file does not load; the layer is then left as it was.
    // A second file replaces the first.
    bool initWithCSBFile(const std::string& name);
    eng::Timeline* getActionTimeLine() const { return _timeline.get(); }
    eng::Node* rootNode() const { return _root.get(); }
    eng::Node* getRootNode() const { return _root.get(); }
    // The button of that name anywhere under the file's root (depth-first), or null.
    eng::ui::Button* findButton(const std::string& name) const;

    // Button handler the screens hand to their buttons; does nothing here.
    virtual void onButtonClick(eng::Ref* sender, eng::ui::TouchEventType type);

    const char* typeName() const override { return "StudioLayer"; }

protected:
    StudioLayer() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    eng::Sprite* _background = nullptr;
    eng::RefPtr<eng::Node> _root;
    eng::RefPtr<eng::Timeline> _timeline;
};
