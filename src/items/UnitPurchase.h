#pragma once
#include <cstdint>

namespace zf {

class ArmControllerScript;
class GameplayManager;
class ItemData;
class World;
struct ItemCollector;

/// Buying one unit of an owned item, the same in every form of the shop: one magazine of a
/// firearm, one piece of a usable item (a medic bag, saved as "MedicBagCount"). The money is
/// taken only when the unit arrived: a firearm whose magazine and pack are full takes no
/// magazine and costs nothing. Usable items have no cap here.
class UnitPurchase {
public:
    enum class Result { Bought, NotEnoughMoney, Full, NoEntry };

    /// weapon: the firearm's controller, or null for a usable item, whose pieces go to entry (the
    /// inventory's owned entry). Too little money shows the game's add-money view.
    static Result BuyOneUnit(World& world, GameplayManager& game, const ItemData& record, ArmControllerScript* weapon,
                             ItemCollector* entry);
};

} // namespace zf
