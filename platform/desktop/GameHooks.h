// What the game hands to the desktop program.
//
// The application: the game defines
//     eng::Application* createGameApplication() { return new GameApplication(); }
// in any of its sources. The program calls it once at start; while no game source defines it, the
// program runs a built-in application whose launch shows an empty first scene.
//
// The developer scene list: screens register a creator under their class name, before main runs
// (a static registrar object), and `dovrin --scene NAME` starts with that screen. A creator returns
// the screen's layer (or a whole scene), autoreleased, or null when it could not be made.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace eng {
class Application;
class Node;
}  // namespace eng

// Weak: null when the game does not define it. (The game is linked as an object library, so a
// definition in any of its sources is always seen.)
eng::Application* createGameApplication() __attribute__((weak));

namespace eng {

class DevSceneList {
public:
    using Creator = std::function<Node*()>;

    // The first registration of a name wins; an empty creator registers nothing. True when added.
    static bool add(const std::string& name, Creator creator) {
        if (!creator) return false;
        return entries().emplace(name, std::move(creator)).second;
    }
    // Null when the name is unknown.
    static Creator find(const std::string& name) {
        auto it = entries().find(name);
        return it == entries().end() ? Creator() : it->second;
    }
    // By name, in byte order.
    static const std::map<std::string, Creator>& all() { return entries(); }

    // Registers at load time: `static eng::DevSceneList::Registrar reg("HomeScene", [] { ... });`
    struct Registrar {
        Registrar(const std::string& name, Creator creator) { DevSceneList::add(name, std::move(creator)); }
    };

private:
    static std::map<std::string, Creator>& entries() {
        static auto* map = new std::map<std::string, Creator>();  // never freed: used before and after main
        return *map;
    }
};

}  // namespace eng
