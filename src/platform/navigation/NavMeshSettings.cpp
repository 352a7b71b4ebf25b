/*
 * Hands a scene's navigation settings to the mesh build and the crowd. The fields stay as they
 * were set and are checked only when read: NavigationWorld::rebuild() calls config(),
 * crowdCapacity() and fullSteeringBudget(), and each swaps an out-of-range value for a default in
 * what it returns. A bad value therefore costs an error in the log, not the build, and is reported
 * again at the next rebuild.
 */
#include "platform/navigation/NavMeshSettings.h"

#include <cmath>

#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationWorld.h"

namespace zf {

ZF_REGISTER_COMPONENT(NavMeshSettings);

void NavMeshSettings::declareFields(FieldVisitor& f) {
    f.field("agentRadius", agentRadius);
    f.field("agentHeight", agentHeight);
    f.field("agentClimb", agentClimb);
    f.field("agentSlope", agentSlope);
    f.field("cellSize", cellSize);
    f.field("cellHeight", cellHeight);
    f.field("maxAgents", maxAgents);
    f.field("fullSteeringAgents", fullSteeringAgents);
}

// The navigation service must exist before the scene's load is announced, so that it hears it.
void NavMeshSettings::awake() { world().system<NavigationWorld>(); }

namespace {

// Both ends of the range are allowed. A maxAgents of 5000 is above 4096, so it is logged and 512
// is returned, while the field itself still holds 5000.
int32_t checkedCount(const GameObject& where, const char* name, int32_t value, int32_t low, int32_t high,
                     int32_t fallback) {
    if (value >= low && value <= high) return value;
    Log::error("navigation settings on \"" + where.path() + "\": " + name + " " + std::to_string(value) +
               " is outside " + std::to_string(low) + ".." + std::to_string(high) + "; using " +
               std::to_string(fallback));
    return fallback;
}

} // namespace

int NavMeshSettings::crowdCapacity() const {
    return checkedCount(gameObject(), "maxAgents", maxAgents, 1, 4096, kDefaultMaxAgents);
}

// Zero is valid here, unlike for the capacity: the agent count then exceeds the budget as soon as
// one agent is attached.
int NavMeshSettings::fullSteeringBudget() const {
    return checkedCount(gameObject(), "fullSteeringAgents", fullSteeringAgents, 0, 4096, kDefaultFullSteeringAgents);
}

NavMeshBuilder::Config NavMeshSettings::config() const {
    const NavMeshBuilder::Config defaults;
    NavMeshBuilder::Config c;
    const std::string where = gameObject().path();
    // Minimums keep the voxel grid finite; maximums are far beyond any level of this game.
    auto take = [&](const char* name, float value, float low, float high, float fallback, float& out) {
        // NaN and infinities end in the fallback too. Each value is judged on its own, so an
        // agentSlope of 95 becomes the default slope while the other fields keep their settings.
        if (std::isfinite(value) && value >= low && value <= high) {
            out = value;
            return;
        }
        Log::error("navigation settings on \"" + where + "\": " + name + " " + std::to_string(value) +
                   " is outside " + std::to_string(low) + ".." + std::to_string(high) + "; using " +
                   std::to_string(fallback));
        out = fallback;
    };
    take("agentRadius", agentRadius, 0.0f, 10.0f, defaults.agentRadius, c.agentRadius);
    take("agentHeight", agentHeight, 0.05f, 20.0f, defaults.agentHeight, c.agentHeight);
    take("agentClimb", agentClimb, 0.0f, 10.0f, defaults.agentClimb, c.agentClimb);
    take("agentSlope", agentSlope, 0.0f, 90.0f, defaults.agentSlope, c.agentSlope);
    take("cellSize", cellSize, 0.01f, 10.0f, defaults.cellSize, c.cellSize);
    take("cellHeight", cellHeight, 0.01f, 10.0f, defaults.cellHeight, c.cellHeight);
    return c;
}

} // namespace zf
