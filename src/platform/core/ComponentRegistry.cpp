/*
 * Maps scene-file names to factories in one table; a later add() under the same name replaces the
 * earlier factory.
 */
#include "platform/core/ComponentRegistry.h"

#include <map>

#include "platform/core/Component.h"

namespace zf {
namespace {
std::map<std::string, ComponentRegistry::Factory, std::less<>>& table() {
    // Built on first use, because registrations run during static initialisation, whose order
    // across source files is unspecified.
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> t;
    return t;
}
} // namespace

bool ComponentRegistry::add(std::string name, Factory factory) {
    table()[std::move(name)] = std::move(factory);
    return true;
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second();
}

bool ComponentRegistry::has(std::string_view name) { return table().count(name) > 0; }

// The map's ordering makes these come out sorted.
std::vector<std::string> ComponentRegistry::names() {
    std::vector<std::string> out;
    for (auto& [n, f] : table()) out.push_back(n);
    return out;
}

} // namespace zf
