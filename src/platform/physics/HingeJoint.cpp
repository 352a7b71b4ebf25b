/*
 * Builds a Bullet hinge from the frames it is handed and reads the angle back in degrees. The
 * limits are read only while the constraint is built, so a later change does not by itself reach
 * an existing hinge.
 */
#include "platform/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/FieldVisitor.h"

namespace zf {
namespace {
/// Bullet hinges turn about their frame's z axis; the joint's frames carry the axis on x.
btTransform axisOnZ(const btTransform& frame) {
    const btMatrix3x3& b = frame.getBasis();
    const btVector3 x = b.getColumn(0), y = b.getColumn(1), z = b.getColumn(2);
    // The matrix takes its values row by row, so the new columns are y, z, x. This cyclic shift
    // keeps the frame right-handed; swapping x and z alone would mirror it.
    return btTransform(btMatrix3x3(y.x(), z.x(), x.x(), y.y(), z.y(), x.y(), y.z(), z.z(), x.z()), frame.getOrigin());
}
} // namespace

ZF_REGISTER_COMPONENT(HingeJoint);

void HingeJoint::declareFields(FieldVisitor& f) {
    Joint::declareFields(f);
    f.field("useLimits", useLimits);
    f.field("minLimit", minLimit);
    f.field("maxLimit", maxLimit);
}

float HingeJoint::angle() const {
    if (!isConnected()) return 0;
    auto& hinge = static_cast<btHingeConstraint&>(*constraint());
    return btDegrees(hinge.getHingeAngle());
}

std::unique_ptr<btTypedConstraint> HingeJoint::buildConstraint(btRigidBody& own, btRigidBody* other,
                                                               const btTransform& frameInOwn,
                                                               const btTransform& frameInOther) const {
    std::unique_ptr<btHingeConstraint> hinge =
        other ? std::make_unique<btHingeConstraint>(own, *other, axisOnZ(frameInOwn), axisOnZ(frameInOther))
              : std::make_unique<btHingeConstraint>(own, axisOnZ(frameInOwn));
    // Bullet treats a lower limit above the upper one as no limit, so 30 and -10 are sorted to -10
    // and 30.
    if (useLimits) hinge->setLimit(btRadians(std::min(minLimit, maxLimit)), btRadians(std::max(minLimit, maxLimit)));
    return hinge;
}

} // namespace zf
