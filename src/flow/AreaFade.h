#pragma once
#include <cstdint>

namespace zf {

class FirstPersonController;
class GameObject;
class GameplayManager;
class OpacityGroup;
class World;

/// The black fade of a move between areas, the same for a level list button and a passage: the
/// overlay darkens over 2 s of game time with the player's control off, then the area switches
/// and the player stands on its spawn point.
class AreaFade {
public:
    /// Opacity gained or lost per second of game time: a full fade takes 2 s.
    static constexpr float kOpacityPerSecond = 0.5f;

    /// Starts fading in: the flags say so, the overlay is cleared and the player's control is off.
    static void begin(bool& needShowScreen, bool& needHideScreen, OpacityGroup* overlay,
                      FirstPersonController* controller);
    /// One frame of fading in: darkens the overlay and keeps the wave cycle stopped (a running
    /// countdown is cancelled) once a wave has been played. True once it is black.
    static bool darken(OpacityGroup& overlay, GameplayManager* manager, float frameTime);
    /// Switches to the area and puts the player on its spawn point "Player_Spawn_Level_" +
    /// levelIndex (returned; nullptr, with an error, when the area has none), control back on.
    static GameObject* arrive(World& world, int32_t levelIndex, GameplayManager* manager, GameObject* player,
                              FirstPersonController* controller);
};

} // namespace zf
