#pragma once
#include <vector>

#include "platform/core/FieldVisitor.h"

namespace zf {

class GameObject;

/// The declared fields of one component that can refer to an object, found once by walking its
/// fields: a class declares the same fields whatever its state, and a component does not move,
/// so the places stay right for the component's life. Lists are kept whole, as what they hold
/// changes.
struct ReferenceSlots {
    struct ComponentSlot {
        void* slot;
        Component* (*read)(const void* slot);
        void (*clear)(void* slot);
    };
    std::vector<GameObject**> objects;
    std::vector<ComponentSlot> components;
    std::vector<ComponentRefAccess> otherComponents; ///< references declared without a plain slot
    std::vector<ListAccess> lists;                   ///< lists whose elements may refer
};

} // namespace zf
