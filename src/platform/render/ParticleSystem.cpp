/*
 * Runs a particle effect on the CPU. Enabling joins ParticleSimulation's list, which then calls
 * simulate() each frame; disabling leaves it and drops the particles. Play() opens an emission
 * cycle with a burst, while simulate() moves the live particles first, then advances the cycle and
 * emits what has fallen due. Both run sanitize() before using the settings, because emit() relies
 * on checked values. sizeOf() and colorOf() work from a particle's age and the current settings,
 * so changing a start or end value also changes particles already in flight.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/ParticleSimulation.h"

namespace zf {

ZF_REGISTER_COMPONENT(ParticleSystem);
ZF_REGISTER_MESSAGE(ParticleSystem, Play);
ZF_REGISTER_MESSAGE(ParticleSystem, Stop);

namespace {

// Counts up, so each enable draws a different random sequence, and enabling effects in the same
// order repeats the same ones.
uint32_t nextSeed() {
    static uint32_t seed = 1;
    return seed++;
}

Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

void ParticleSystem::declareFields(FieldVisitor& f) {
    f.field("duration", duration);
    f.field("looping", looping);
    f.field("playOnAwake", playOnAwake);
    f.field("emissionRate", emissionRate);
    f.field("burstCount", burstCount);
    f.field("lifetime", lifetime);
    f.field("startSpeed", startSpeed);
    f.field("direction", direction);
    f.field("spreadAngle", spreadAngle);
    f.field("gravity", gravity);
    f.field("startSize", startSize);
    f.field("endSize", endSize);
    f.field("startColor", startColor);
    f.field("endColor", endColor);
    f.field("maxParticles", maxParticles);
}

void ParticleSystem::onEnable() {
    random_.seed(nextSeed());
    world().system<ParticleSimulation>().add(*this);
    if (playOnAwake) Play();
}

void ParticleSystem::onDisable() {
    if (auto* simulation = world().findSystem<ParticleSimulation>()) simulation->remove(*this);
    // A switched-off effect shows nothing when it comes back.
    particles_.clear();
    playing_ = false;
}

void ParticleSystem::sanitize() {
    auto finite = [](float v) { return std::isfinite(v); };
    // The finite tests are needed because NaN makes every ordered comparison false and would pass
    // the range tests alone.
    const bool bad = !finite(duration) || duration <= 0 || !finite(emissionRate) || emissionRate < 0 ||
                     burstCount < 0 || !finite(lifetime) || lifetime <= 0 || !finite(startSpeed) ||
                     !finite(spreadAngle) || spreadAngle < 0 || spreadAngle > 180 || !finite(gravity) ||
                     !finite(startSize) || startSize < 0 || !finite(endSize) || endSize < 0 || maxParticles < 0;
    if (!bad) return;
    // Logged once per component, though the repair below runs each time.
    if (!reported_) {
        reported_ = true;
        Log::error("particle system of " + gameObject().path() +
                   ": bad settings (duration and lifetime must be > 0; rate, burst, sizes and the cap >= 0; "
                   "spread 0 to 180); the bad ones are reset");
    }
    if (!finite(duration) || duration <= 0) duration = 1;
    if (!finite(emissionRate) || emissionRate < 0) emissionRate = 0;
    burstCount = std::max(burstCount, 0);
    if (!finite(lifetime) || lifetime <= 0) lifetime = 1;
    if (!finite(startSpeed)) startSpeed = 0;
    spreadAngle = finite(spreadAngle) ? std::clamp(spreadAngle, 0.0f, 180.0f) : 0;
    if (!finite(gravity)) gravity = 0;
    if (!finite(startSize) || startSize < 0) startSize = 0;
    if (!finite(endSize) || endSize < 0) endSize = 0;
    maxParticles = std::max(maxParticles, 0);
}

void ParticleSystem::Play() {
    if (playing_) return;
    sanitize();
    playing_ = true;
    cycleTime_ = 0;
    emittedInCycle_ = 0;
    emit(burstCount);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::emit(int64_t count) {
    if (count <= 0) return;
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const float axisLength = glm::length(direction);
    const Vec3 axis = t.rotation() * (axisLength > 1e-6f ? direction / axisLength : kUp);
    // Two directions across the axis for the cone.
    const Vec3 side = glm::normalize(glm::cross(axis, std::abs(axis.y) < 0.9f ? kUp : kRight));
    // Already unit length, since axis and side are perpendicular unit vectors. side is built from
    // kRight once the axis is within 0.1 of vertical in y, because crossing a vertical axis with
    // kUp would give a zero vector that cannot be normalized.
    const Vec3 other = glm::cross(axis, side);
    const float cosSpread = std::cos(glm::radians(spreadAngle));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int64_t i = 0; i < count; ++i) {
        // New particles go on the end, so the front is the oldest. A cap of 0 finds the list empty
        // and emits nothing.
        if (particles_.size() >= static_cast<size_t>(maxParticles)) {
            if (particles_.empty()) return;
            particles_.erase(particles_.begin()); // the oldest goes
        }
        // Uniform over the cone's cap of the unit sphere.
        const float cosTheta = 1 - unit(random_) * (1 - cosSpread);
        const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        const float phi = unit(random_) * 2 * std::numbers::pi_v<float>;
        const Vec3 dir = axis * cosTheta + (side * std::cos(phi) + other * std::sin(phi)) * sinTheta;
        particles_.push_back({origin, dir * startSpeed, 0, lifetime});
    }
}

void ParticleSystem::simulate(float dt) {
    if (!(dt > 0)) return;
    sanitize();
    // With gravity 1 and dt 0.02 this adds -0.1962 m/s; velocity changes before position, so the
    // move already uses the new speed.
    const Vec3 pull(0, -gravity * kGravity * dt, 0);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += pull;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    float remaining = dt;
    // One long step can cross into further cycles: duration 1, cycleTime_ 0.9 and dt 0.3 finish
    // the cycle with 0.1, then spend 0.2 in the next if looping.
    while (playing_ && remaining > 0) {
        const float step = std::min(remaining, duration - cycleTime_);
        cycleTime_ += step;
        remaining -= step;
        // Counted from the cycle's start, so uneven frames emit the same total.
        const auto due = static_cast<int64_t>(std::floor(emissionRate * cycleTime_ + 1e-4f));
        // At rate 10, 0.25 s makes 2 due and 0.5 s makes 5, so the second step emits 3. The added
        // 1e-4 keeps a product such as 2.99999 from coming out one particle short.
        emit(due - emittedInCycle_);
        // A rate lowered during the cycle can make due fall below the emitted count; emit()
        // ignores the negative number and max keeps the count.
        emittedInCycle_ = std::max(emittedInCycle_, due);
        if (cycleTime_ < duration) break;
        if (!looping) {
            playing_ = false;
            break;
        }
        cycleTime_ = 0;
        emittedInCycle_ = 0;
        emit(burstCount);
    }
}

float ParticleSystem::sizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / std::max(p.lifetime, 1e-6f), 0.0f, 1.0f);
    return startSize + (endSize - startSize) * t;
}

Color ParticleSystem::colorOf(const Particle& p) const {
    return mix(startColor, endColor, std::clamp(p.age / std::max(p.lifetime, 1e-6f), 0.0f, 1.0f));
}

} // namespace zf
