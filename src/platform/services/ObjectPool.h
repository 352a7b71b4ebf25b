#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

/// Named pools of ready-made copies of templates (destroyed props, explosion effects), made in
/// its creation step and kept switched off until taken.
///
/// Take(name, position, rotation) switches a copy on at that place; taking it runs the copy's
/// enable steps again, so pooled effects start their work in onEnable. When every copy of a pool
/// is out, the one taken longest ago is moved to the new place and starts over: a pool holds
/// a fixed number of objects however many explosions there are. An unknown pool name gives
/// nullptr (and one error line per name).
///
/// Pooled copies go back with Despawn (switched off, ready for the next Take); they must never
/// remove themselves (no TimedRemoval on a pooled template).
class ObjectPool : public Component {
    ZF_COMPONENT(ObjectPool)
public:
    /// One named pool: how many copies of which template.
    struct pool {
        std::string poolName;
        GameObject* objectTemplate = nullptr;
        int32_t size = 1; ///< [Limit: >= 1]
        void declareFields(FieldVisitor& f);
    };
    std::vector<pool> pools;

    void declareFields(FieldVisitor& f) override;
    void awake() override;

    /// A copy from the pool of that name, switched on at the place; nullptr for an unknown name.
    GameObject* Take(const std::string& poolName, const Vec3& position, const Quat& rotation);
    /// Copies the named pool holds (0 for an unknown name).
    int capacity(const std::string& poolName) const;
    bool owns(const GameObject& object) const;

    /// Sends a pooled object back to its pool; an object of no pool is removed.
    static void Despawn(GameObject& object);
    /// Takes a copy from the scene's pools at the asker's position and rotation. Without a pool
    /// in the scene nothing is taken, and the asker's first miss is logged (reportedMissing
    /// remembers it).
    static GameObject* TakeAt(Component& asker, const std::string& poolName, bool& reportedMissing);

private:
    struct Copy {
        GameObject* object = nullptr;
        uint64_t takenAt = 0; // order of the last Take; 0 = never taken
    };
    struct Filled {
        std::string poolName;
        std::vector<Copy> copies;
    };
    void fill(const pool& settings);
    Filled* filledNamed(const std::string& poolName);
    const Filled* filledNamed(const std::string& poolName) const;
    static Copy& pick(Filled& filled);
    void reportOnce(const std::string& problem);

    std::vector<Filled> filled_;
    uint64_t takes_ = 0;
    std::set<std::string> reported_;
};

} // namespace zf
