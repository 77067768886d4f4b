// A behaviour attached to a node under a name.
#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace eng {

class Node;

class Component : public Ref {
public:
    static Component* create();
    ~Component() override;
    virtual bool init() { return true; }

    const std::string& getName() const { return _name; }
    // Changes the name only; the owner keeps the key it was attached under.
    void setName(const std::string& name) { _name = name; }
    Node* getOwner() const { return _owner; }
    bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }

    // Called after the owner is set, and before it is cleared.
    virtual void onAdd() {}
    virtual void onRemove() {}
    // Run with the owner's.
    virtual void onEnter() {}
    virtual void onExit() {}
    // Not called by the engine.
    virtual void update(float) {}

    // Internal: used by Node.
    void setOwner(Node* owner) { _owner = owner; }

protected:
    Component() = default;

    std::string _name;
    Node* _owner = nullptr;
    bool _enabled = true;
};

}  // namespace eng
