/*
 * Builds a Bullet cone twist constraint from the joint's frames and its three limits in degrees,
 * leaving the rest to Joint.
 */
#include "platform/physics/CharacterJoint.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/core/FieldVisitor.h"

namespace zf {

ZF_REGISTER_COMPONENT(CharacterJoint);

void CharacterJoint::declareFields(FieldVisitor& f) {
    Joint::declareFields(f);
    f.field("swing1Limit", swing1Limit);
    f.field("swing2Limit", swing2Limit);
    f.field("twistLimit", twistLimit);
}

std::unique_ptr<btTypedConstraint> CharacterJoint::buildConstraint(btRigidBody& own, btRigidBody* other,
                                                                   const btTransform& frameInOwn,
                                                                   const btTransform& frameInOther) const {
    // Bullet's cone twist twists about the frame's x axis, as the joint's axis is laid out.
    std::unique_ptr<btConeTwistConstraint> joint =
        other ? std::make_unique<btConeTwistConstraint>(own, *other, frameInOwn, frameInOther)
              : std::make_unique<btConeTwistConstraint>(own, frameInOwn);
    // Limits outside 0 to 180 are clamped before conversion: 200 counts as 180, or about 3.14
    // radians.
    auto span = [](float degrees) { return btRadians(std::clamp(degrees, 0.0f, 180.0f)); };
    // Bullet takes both swings first and the twist last.
    joint->setLimit(span(swing1Limit), span(swing2Limit), span(twistLimit));
    return joint;
}

} // namespace zf
