#pragma once
#include <string>

namespace zf {

class FieldVisitor;

/// The surface and zombie tags by which rockets and grenades choose their explosion effects and
/// bounce sounds. Declared flat among the fields of the component that holds them.
struct ExplosionSurfaceTags {
    /// Tag of static metal surfaces.
    std::string metalImpactStaticTag = "Metal (Static)";
    /// Tag of loose metal objects.
    std::string metalImpactTag = "Metal";
    /// Tag of static wood surfaces.
    std::string woodImpactStaticTag = "Wood (Static)";
    /// Tag of loose wood objects.
    std::string woodImpactTag = "Wood";
    /// Tag of static concrete surfaces.
    std::string concreteImpactStaticTag = "Concrete (Static)";
    /// Tag of loose concrete objects.
    std::string concreteImpactTag = "Concrete";
    /// Tag of static dirt surfaces.
    std::string dirtImpactStaticTag = "Dirt (Static)";
    /// Tag of loose dirt objects.
    std::string dirtImpactTag = "Dirt";
    /// Tag of zombie colliders.
    std::string enemyImpactTag = "Enemy";

    void declareFields(FieldVisitor& f);
    bool isMetal(const std::string& tag) const { return tag == metalImpactTag || tag == metalImpactStaticTag; }
    bool isWood(const std::string& tag) const { return tag == woodImpactTag || tag == woodImpactStaticTag; }
    bool isConcrete(const std::string& tag) const {
        return tag == concreteImpactTag || tag == concreteImpactStaticTag;
    }
    bool isDirt(const std::string& tag) const { return tag == dirtImpactTag || tag == dirtImpactStaticTag; }
};

} // namespace zf
