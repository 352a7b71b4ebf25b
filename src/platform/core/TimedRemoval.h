#pragma once
#include "platform/core/Component.h"

namespace zf {

/// Removes its object a set time after it starts: effects copied from templates clean up after
/// themselves with it.
class TimedRemoval : public Component {
    ZF_COMPONENT(TimedRemoval)
public:
    float seconds = 2; ///< game time [Limit: >= 0]

    void declareFields(FieldVisitor& f) override;
    void start() override;
};

} // namespace zf
