/*
 * Hands the surface and zombie tags to a field visitor, each under its member's name. They go
 * through tag rather than field, which marks them as tags instead of plain strings.
 */
#include "weapons/ExplosionSurfaceTags.h"

#include "platform/core/FieldVisitor.h"

namespace zf {

void ExplosionSurfaceTags::declareFields(FieldVisitor& f) {
    f.tag("metalImpactStaticTag", metalImpactStaticTag);
    f.tag("metalImpactTag", metalImpactTag);
    f.tag("woodImpactStaticTag", woodImpactStaticTag);
    f.tag("woodImpactTag", woodImpactTag);
    f.tag("concreteImpactStaticTag", concreteImpactStaticTag);
    f.tag("concreteImpactTag", concreteImpactTag);
    f.tag("dirtImpactStaticTag", dirtImpactStaticTag);
    f.tag("dirtImpactTag", dirtImpactTag);
    f.tag("enemyImpactTag", enemyImpactTag);
}

} // namespace zf
