#pragma once
#include "platform/physics/Joint.h"

namespace zf {

/// Turns about axis through anchor only (elbows, knees, doors), within minLimit..maxLimit degrees
/// when useLimits is set.
class HingeJoint final : public Joint {
    ZF_COMPONENT(HingeJoint)
public:
    bool useLimits = false;
    float minLimit = 0; ///< degrees [Limit: -180 .. maxLimit]
    float maxLimit = 0; ///< degrees [Limit: minLimit .. 180]

    /// The current angle about the axis in degrees (0 when not connected).
    float angle() const;

    void declareFields(FieldVisitor& fields) override;

protected:
    std::unique_ptr<btTypedConstraint> buildConstraint(btRigidBody& own, btRigidBody* other,
                                                       const btTransform& frameInOwn,
                                                       const btTransform& frameInOther) const override;
};

} // namespace zf
