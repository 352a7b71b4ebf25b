#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zf {

class AudioSource;
class FirstPersonController;
class GameplayManager;
class OpacityGroup;

/// A passage between areas (a trigger volume at the end of a hub door's stub or of a shop door's
/// corridor): the player who walks in outside a wave is faded to black, taken to the area it
/// leads to and put on that area's spawn point, with one of its sounds. A passage does nothing
/// during a wave, for anything but the player, and in the tutorial before the player has won
/// its wave.
class LoadLevel : public Component {
    ZF_COMPONENT(LoadLevel)
public:
    /// The spawn point the last switch put the player on (looked up at the switch).
    GameObject* spawnPlayerPoint = nullptr;
    /// The area the passage leads to: an index into the game manager's levels, 0 the hub. [Limit: >= 0]
    int32_t levelIndex = 0;
    /// Clips of which one, drawn at random, plays when the player arrives; may be empty.
    std::vector<std::string> sounds;
    /// The object tagged "Player" (found on start).
    GameObject* player = nullptr;
    /// The "BlackScreen" overlay (found on start).
    OpacityGroup* blackScreen = nullptr;
    /// Fading in: the overlay darkens toward the switch.
    bool needShowScreen = false;
    /// Switched: the overlay clears again.
    bool needHideScreen = false;
    /// The scene's game manager (found on start).
    GameplayManager* gameManager = nullptr;
    /// The audio source of the arrival sound; the passage's own when the scene sets none. Keep it
    /// outside the areas: the switch turns off the passage's area, and a source in it is silent.
    AudioSource* mainAudioSource = nullptr;
    /// The player's movement controller, whose control is off during the fade (found on start).
    FirstPersonController* playerController = nullptr;

    LoadLevel() = default;
    LoadLevel(const LoadLevel& other);

    void declareFields(FieldVisitor& f) override;
    void start() override;
    void onTriggerEnter(Collider& other) override;

private:
    void startFade();
    void switchArea();
    /// The fade runs on the overlay, not on the passage: the switch turns off the area the
    /// passage stands in, and the overlay must still clear afterwards.
    Routine fadeRoutine(std::weak_ptr<char> alive);

    RoutineId fade_ = 0;
    /// Lets the fade on the overlay know whether this passage still exists.
    std::shared_ptr<char> lifeToken_ = std::make_shared<char>();
};

} // namespace zf
