#pragma once
#include <cstdint>
#include <vector>

#include "items/ItemCollector.h"
#include "platform/core/Component.h"

namespace zf {

class ArmControllerScript;
class FP_SwitchWeapon;
class ItemData;
class ItemManager;

/// What the player owns. At scene start it builds the owned list and the shop list (one entry
/// per catalogue item) from the catalogue, the scene's starter items and the saved "WeaponID"
/// keys, and sets up every weapon's ammunition on the way. Entries point at the catalogue's
/// own records and are shared between the two lists, never copied.
class PlayerInventory : public Component {
    ZF_COMPONENT(PlayerInventory)
public:
    /// One starter item as the scene lists it.
    struct ItemDataPackage {
        /// The catalogue entry of the starter item.
        ItemData* _item = nullptr;
        void declareFields(FieldVisitor& f);
    };

    /// The items every player owns from the start.
    std::vector<ItemDataPackage> starterItems;
    std::vector<ItemCollectorRef> itemsList; ///< owned entries
    std::vector<ItemCollectorRef> shopList;  ///< one entry per catalogue item, in catalogue order
    /// The catalogue, found in the scene on creation.
    ItemManager* itemManager = nullptr;
    /// The weapon switcher, found in the scene on creation.
    FP_SwitchWeapon* switchWeapon = nullptr;
    ArmControllerScript* weapon = nullptr;   ///< the controller of the last weapon record handled
    int32_t updateCount = 0;                 ///< rises with every change of the lists (shop rows rebuild)
    bool isReady = false;                    ///< the lists are built

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void start() override;

    /// Builds the entries of every catalogue item in catalogue order, then sets isReady.
    void SetupStarterItem();
    /// Builds the entries of one catalogue item; false for a missing item or an id outside the catalogue.
    bool AddStartItem(ItemData* item);
    /// A bought item: a new owned entry, the shop entry flagged owned, "WeaponID"+id saved as 1.
    bool AddItem(ItemData* item, int32_t shortcut);
    /// Takes an owned item away: its entry leaves the owned list, "WeaponID"+id saved as 0.
    bool DeleteItem(ItemData* item, int32_t shortcut);
    /// Gives the owned item the slot (taking it from whoever held it) and puts it in the player's hands.
    void SetShortcutItem(ItemData* item, int32_t shortcut);

    /// The owned entry at a position, or null.
    ItemCollectorRef GetItem(int32_t index) const;
    /// The first owned entry of that item id, or null; logs what it tests (call it on events only).
    ItemCollectorRef GetItemByItemID(int32_t itemID) const;
    /// The first owned entry holding the slot, or null. Quiet: the quick-use slots ask every frame.
    ItemCollectorRef GetItemByShortCutIndex(int32_t index) const;

    /// Catalogue id of the medic bag.
    static constexpr int32_t kMedicBagId = 31;

private:
    void findCatalogue();
    void own(ItemCollector& entry, int32_t shortcut);
};

} // namespace zf
