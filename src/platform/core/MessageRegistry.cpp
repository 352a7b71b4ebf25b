/*
 * Keeps one table from names to handlers, each paired with a test for the components it fits. Both
 * send and answers take the entries of a name and run those tests over the object's components, so
 * they agree on who is reached.
 */
#include "platform/core/MessageRegistry.h"

#include <map>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace zf {
namespace {
struct Entry {
    MessageRegistry::Handler handler;
    std::function<bool(const Component&)> accepts;
};
std::multimap<std::string, Entry, std::less<>>& table() {
    // Built on first use, because registrations run during static initialisation, whose order
    // across source files is not fixed.
    static std::multimap<std::string, Entry, std::less<>> t;
    return t;
}
} // namespace

bool MessageRegistry::addHandler(std::string_view name, Handler handler, std::function<bool(const Component&)> accepts) {
    table().emplace(std::string(name), Entry{std::move(handler), std::move(accepts)});
    return true;
}

bool MessageRegistry::send(GameObject& target, std::string_view name, const Argument& argument) {
    auto [begin, end] = table().equal_range(name);
    if (begin == end) return false;
    bool handled = false;
    // Index loop: a handler may add components to the object.
    for (size_t i = 0; i < target.components().size(); ++i) {
        Component* c = target.components()[i].get();
        for (auto it = begin; it != end; ++it)
            if (it->second.accepts(*c)) {
                it->second.handler(*c, argument);
                handled = true;
                // One handler per component: equal names keep their insertion order, so the
                // earliest registered match wins.
                break;
            }
    }
    return handled;
}

bool MessageRegistry::known(std::string_view name) { return table().count(name) > 0; }

bool MessageRegistry::answers(const GameObject& target, std::string_view name) {
    auto [begin, end] = table().equal_range(name);
    for (const auto& c : target.components())
        for (auto it = begin; it != end; ++it)
            if (it->second.accepts(*c)) return true;
    return false;
}

} // namespace zf
