// Process-wide state that a test host can rebuild between tests. Singletons and file-level statics
// register a reset function when they are first created; resetAll() runs them (last registered first)
// and forgets them, so each registers again on its next creation.
#pragma once

#include <functional>
#include <string>

namespace eng {

class ResetRegistry {
public:
    // Registers fn under name; a second registration under the same name replaces the first.
    static void add(const std::string& name, std::function<void()> fn);
    static void remove(const std::string& name);
    static bool has(const std::string& name);
    static void resetAll();
};

}  // namespace eng
