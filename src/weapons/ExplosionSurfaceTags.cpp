#include "weapons/ExplosionSurfaceTags.h"

#include "platform/core/FieldVisitor.h"

namespace zf {

void ExplosionSurfaceTags::declareFields(FieldVisitor& f) {
    f.field("metalImpactStaticTag", metalImpactStaticTag);
    f.field("metalImpactTag", metalImpactTag);
    f.field("woodImpactStaticTag", woodImpactStaticTag);
    f.field("woodImpactTag", woodImpactTag);
    f.field("concreteImpactStaticTag", concreteImpactStaticTag);
    f.field("concreteImpactTag", concreteImpactTag);
    f.field("dirtImpactStaticTag", dirtImpactStaticTag);
    f.field("dirtImpactTag", dirtImpactTag);
    f.field("enemyImpactTag", enemyImpactTag);
}

} // namespace zf
