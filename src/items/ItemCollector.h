#pragma once
#include <cstdint>
#include <memory>

namespace zf {

class ItemData;

/// An inventory entry. Entries are shared between lists (one entry can be in the owned list and
/// the shop list at once), so they are handled through ItemCollectorRef, never copied.
struct ItemCollector {
    ItemData* item = nullptr;   ///< the catalogue's own record
    int32_t shortcutIndex = 0;  ///< slot the entry occupies; 0 = none
    int32_t inventoryIndex = 0; ///< position number (catalogue, then owned list)
    bool isBuying = false;      ///< owned
    /// Declared for the scene files; nothing in the game reads or writes it.
    bool active = false;
    /// Declared for the scene files; nothing in the game reads or writes it.
    bool use = false;
    int32_t count = 1;          ///< pieces held (medic bags)
};

using ItemCollectorRef = std::shared_ptr<ItemCollector>;

} // namespace zf
