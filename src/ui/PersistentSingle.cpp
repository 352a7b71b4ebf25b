/*
 * Decides whether a component's object is kept across scene loads or destroyed as a later copy.
 */
#include "ui/PersistentSingle.h"

#include <typeinfo>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace zf {

namespace {
bool keeperLives(Component& self) {
    World& w = self.world();
    // Only components on root objects count, of exactly the same type, and a root already marked
    // for removal no longer holds the place.
    for (GameObject* root : w.persistentScene().roots())
        for (const auto& c : root->components())
            if (c.get() != &self && typeid(*c) == typeid(self) && !root->destroyRequested()) return true;
    return false;
}
} // namespace

bool keepFirstOfRun(Component& self, bool& isInitialized) {
    if (isInitialized && keeperLives(self)) {
        self.world().destroy(self.gameObject());
        return false;
    }
    isInitialized = true;
    self.world().dontDestroyOnLoad(self.gameObject());
    return true;
}

} // namespace zf
