/*
 * Gives the behaviour base class its one out-of-line virtual destructor.
 */
#include "platform/animation/StateBehaviour.h"

namespace zf {

StateBehaviour::~StateBehaviour() = default;

} // namespace zf
