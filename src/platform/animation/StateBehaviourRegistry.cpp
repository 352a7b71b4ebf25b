/*
 * Keeps one map from type name to factory, filled by static initialisers and read when a behaviour
 * is wanted by name.
 */
#include "platform/animation/StateBehaviourRegistry.h"

#include <map>

#include "platform/animation/StateBehaviour.h"

namespace zf {
namespace {
// A static inside a function is built on first use, so registration works whichever source file's
// initialisers run first.
std::map<std::string, StateBehaviourRegistry::Factory, std::less<>>& table() {
    static std::map<std::string, StateBehaviourRegistry::Factory, std::less<>> t;
    return t;
}
} // namespace

bool StateBehaviourRegistry::add(std::string name, Factory factory) {
    table()[std::move(name)] = std::move(factory);
    return true;
}

std::unique_ptr<StateBehaviour> StateBehaviourRegistry::create(std::string_view name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second();
}

bool StateBehaviourRegistry::has(std::string_view name) { return table().count(name) > 0; }

std::vector<std::string> StateBehaviourRegistry::names() {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (auto& [n, f] : table()) out.push_back(n);
    return out;
}

} // namespace zf
