/*
 * Keeps non-owning pointers to texts, each at most once; removing one that is absent changes
 * nothing.
 */
#include "platform/ui/WorldTextRegistry.h"

#include <algorithm>

namespace zf {

void WorldTextRegistry::add(TextMesh& text) {
    if (std::find(texts_.begin(), texts_.end(), &text) == texts_.end()) texts_.push_back(&text);
}

void WorldTextRegistry::remove(TextMesh& text) { std::erase(texts_, &text); }

} // namespace zf
