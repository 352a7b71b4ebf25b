#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zf {

class StateBehaviour;

/// State behaviour types by the names controller data uses (see ZF_REGISTER_STATE_BEHAVIOUR).
class StateBehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<StateBehaviour>()>;
    /// Registers (or replaces) a type; returns true so it can run from a static initialiser.
    static bool add(std::string name, Factory factory);
    /// A new default behaviour of that type, or nullptr for an unknown name.
    static std::unique_ptr<StateBehaviour> create(std::string_view name);
    static bool has(std::string_view name);
    static std::vector<std::string> names();
};

} // namespace zf
