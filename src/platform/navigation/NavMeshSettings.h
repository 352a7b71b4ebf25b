#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/navigation/NavMeshBuilder.h"

namespace zf {

/// The level's navigation settings, put on one object of a scene: a scene that holds one gets
/// a navigation mesh built when it loads (see NavigationWorld).
class NavMeshSettings : public Component {
    ZF_COMPONENT(NavMeshSettings)
public:
    static constexpr int32_t kDefaultMaxAgents = 512;
    // Limits and meaning as in NavMeshBuilder::Config.
    float agentRadius = NavMeshBuilder::Config{}.agentRadius; ///< [Unit: m]
    float agentHeight = NavMeshBuilder::Config{}.agentHeight; ///< [Unit: m]
    float agentClimb = NavMeshBuilder::Config{}.agentClimb;   ///< Highest step. [Unit: m]
    float agentSlope = NavMeshBuilder::Config{}.agentSlope;   ///< Steepest slope. [Unit: degrees]
    float cellSize = NavMeshBuilder::Config{}.cellSize;       ///< [Unit: m]
    float cellHeight = NavMeshBuilder::Config{}.cellHeight;   ///< [Unit: m]
    /// Crowd capacity: the most agents walking at once. [Limit: 1..4096]
    int32_t maxAgents = kDefaultMaxAgents;

    void declareFields(FieldVisitor& f) override;
    void awake() override;

    /// The values for a build; a value out of its range logs an error naming this object and
    /// is replaced by its default.
    NavMeshBuilder::Config config() const;
    /// maxAgents, checked the same way.
    int crowdCapacity() const;
};

} // namespace zf
