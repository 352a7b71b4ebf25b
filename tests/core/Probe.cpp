/*
 * Defines the journal's exact-match line count and the scene journal pointer, null until set, and
 * registers the probe.
 */
#include "Probe.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"

namespace zf::test {

Journal* CoreProbe::sceneJournal = nullptr;

int Journal::count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

ZF_REGISTER_COMPONENT(CoreProbe);

} // namespace zf::test
