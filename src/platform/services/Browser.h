#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/core/System.h"

namespace zf {

class World;

/// Opens web addresses in the desktop's browser. Only http and https addresses without control
/// characters are accepted; an accepted address is handed to xdg-open as one argument of its
/// argument vector (posix_spawnp, no shell), so nothing in it is ever interpreted as a command.
///
/// A headless world starts nothing: it records the argument vector it would have started, which
/// is what tests and the headless demo look at.
class Browser : public System {
public:
    explicit Browser(World& world);

    /// Whether an address may be opened; otherwise false with the reason.
    static bool acceptableAddress(std::string_view address, std::string& why);

    /// Opens the address; false (and logged) when it is refused or the opener cannot be started.
    bool open(const std::string& address);

    /// The argument vectors a headless world did not start, oldest first.
    const std::vector<std::vector<std::string>>& recordedCommands() const { return recorded_; }

    /// Collects openers that have finished (they exit as soon as the browser has the address).
    void beginFrame() override;

private:
    bool spawn(const std::vector<std::string>& arguments);

    World& world_;
    std::vector<std::vector<std::string>> recorded_;
    std::vector<pid_t> running_;
};

} // namespace zf
