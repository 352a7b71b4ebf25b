#pragma once
#include "platform/physics/Joint.h"

namespace zf {

/// A ball joint with a cone limit (shoulders, hips, neck): the bone twists about axis by at most
/// twistLimit degrees and swings away from it by at most swing1Limit and swing2Limit degrees.
class CharacterJoint final : public Joint {
    ZF_COMPONENT(CharacterJoint)
public:
    float swing1Limit = 40; ///< degrees [Limit: 0 .. 180]
    float swing2Limit = 40; ///< degrees [Limit: 0 .. 180]
    float twistLimit = 20;  ///< degrees either way [Limit: 0 .. 180]

    void declareFields(FieldVisitor& fields) override;

protected:
    std::unique_ptr<btTypedConstraint> buildConstraint(btRigidBody& own, btRigidBody* other,
                                                       const btTransform& frameInOwn,
                                                       const btTransform& frameInOther) const override;
};

} // namespace zf
