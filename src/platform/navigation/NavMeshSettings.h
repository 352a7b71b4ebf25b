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
    static constexpr int32_t kDefaultFullSteeringAgents = 32;
    /// Up to this many agents walking, every one is steered with full care, whatever it asks
    /// (a fight this small costs little and plays exactly as laid out); with more, the ones that
    /// ask for less (NavAgent::fullSteering off: out of view) get less. [Limit: 0..4096]
    int32_t fullSteeringAgents = kDefaultFullSteeringAgents;

    void declareFields(FieldVisitor& f) override;
    void awake() override;

    /// The values for a build; a value out of its range logs an error naming this object and
    /// is replaced by its default.
    NavMeshBuilder::Config config() const;
    /// maxAgents, checked the same way.
    int crowdCapacity() const;
    /// fullSteeringAgents, checked the same way.
    int fullSteeringBudget() const;
};

} // namespace zf
