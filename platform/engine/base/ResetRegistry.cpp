/*
 * Keeps the reset functions in one process-wide list and runs them newest first.
 */
#include "engine/base/ResetRegistry.h"

#include <utility>
#include <vector>

namespace eng {
namespace {

struct Entry {
    std::string name;
    std::function<void()> fn;
};

std::vector<Entry>& entries() {
    // Allocated once and not deleted, so the list outlives static destruction at exit.
    static auto* e = new std::vector<Entry>();
    return *e;
}

}  // namespace

void ResetRegistry::add(const std::string& name, std::function<void()> fn) {
    for (auto& e : entries())
        if (e.name == name) {
            e.fn = std::move(fn);
            return;
        }
    entries().push_back({name, std::move(fn)});
}

void ResetRegistry::remove(const std::string& name) {
    auto& v = entries();
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].name == name) {
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

bool ResetRegistry::has(const std::string& name) {
    for (auto& e : entries())
        if (e.name == name) return true;
    return false;
}

void ResetRegistry::resetAll() {
    std::vector<Entry> v;
    // Emptying the shared list first lets a reset function call add() without disturbing this
    // loop; what it adds waits for the next resetAll().
    v.swap(entries());
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if (it->fn) it->fn();
}

}  // namespace eng
