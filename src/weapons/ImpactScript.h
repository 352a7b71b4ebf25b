#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zf {

class AudioSource;

/// An impact effect where a shot or swing struck: an optional bullet hole of random size and a
/// sound, removed after a while.
class ImpactScript : public Component {
    ZF_COMPONENT(ImpactScript)
public:
    float despawnTimer = 10;
    std::vector<std::string> impactSounds;
    AudioSource* audioSource = nullptr;
    bool usesBulletHole = false;
    GameObject* bulletHoleSprite = nullptr;
    float bulletHoleMinSize = 0.01f;
    float bulletHoleMaxSize = 0.025f;
    float randomSize = 0;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
};

} // namespace zf
