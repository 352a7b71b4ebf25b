#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

/// Emits camera-facing particles from its object: a burst at the start of each cycle and a steady
/// rate through it, thrown along a cone around a local direction, pulled by gravity, growing and
/// fading from the start to the end size and colour. Simulated on game time by
/// ParticleSimulation (so a paused game freezes them) and drawn as one batch per system.
/// "Play" and "Stop" reach it by message; Stop ends the emission and lets the particles live out.
class ParticleSystem : public Component {
    ZF_COMPONENT(ParticleSystem)
public:
    struct Particle {
        Vec3 position; ///< world space
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
    };

    float duration = 1;          ///< seconds of one emission cycle [Limit: > 0]
    bool looping = false;        ///< starts a new cycle (with its burst) when one ends
    bool playOnAwake = true;     ///< plays when enabled
    float emissionRate = 10;     ///< particles a second through the cycle [Limit: >= 0]
    int32_t burstCount = 0;      ///< particles at the start of every cycle [Limit: >= 0]
    float lifetime = 1;          ///< seconds a particle lives [Limit: > 0]
    float startSpeed = 1;        ///< metres a second
    Vec3 direction{0, 1, 0};     ///< the cone's axis, object space
    float spreadAngle = 25;      ///< the cone's half-angle, degrees [Limit: 0 to 180]
    float gravity = 0;           ///< multiples of 9.81 m/s^2 down; negative rises
    float startSize = 0.2f;      ///< metres [Limit: >= 0]
    float endSize = 0.2f;        ///< metres [Limit: >= 0]
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    int32_t maxParticles = 500;  ///< oldest-first cap on the live particles [Limit: >= 0]

    static constexpr float kGravity = 9.81f;

    void declareFields(FieldVisitor& f) override;
    void onEnable() override;
    void onDisable() override;

    /// Starts a cycle (with its burst) unless one is running.
    void Play();
    /// Ends the emission; the live particles finish their lives.
    void Stop();
    bool isPlaying() const { return playing_; }
    /// Emitting, or particles still alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }

    /// Ages, moves and expires the particles and emits what is due, by dt seconds of game time.
    void simulate(float dt);
    const std::vector<Particle>& particles() const { return particles_; }
    size_t particleCount() const { return particles_.size(); }
    /// A particle's size and colour at its age.
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;

private:
    void emit(int64_t count);
    void sanitize();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0;
    int64_t emittedInCycle_ = 0;
    bool reported_ = false;
    std::minstd_rand random_{1u}; // its own: effects must not shift the game's random sequence
};

} // namespace zf
