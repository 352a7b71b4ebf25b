#pragma once
#include <string>

namespace zf {

class FieldVisitor;

/// The surface and zombie tags by which rockets and grenades choose their explosion effects and
/// bounce sounds. Declared flat among the fields of the component that holds them.
struct ExplosionSurfaceTags {
    std::string metalImpactStaticTag = "Metal (Static)";
    std::string metalImpactTag = "Metal";
    std::string woodImpactStaticTag = "Wood (Static)";
    std::string woodImpactTag = "Wood";
    std::string concreteImpactStaticTag = "Concrete (Static)";
    std::string concreteImpactTag = "Concrete";
    std::string dirtImpactStaticTag = "Dirt (Static)";
    std::string dirtImpactTag = "Dirt";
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
