#pragma once
#include "platform/core/Component.h"

namespace zf {

/// Where the advertising service's native icon advert goes: on start it asks for it, with the
/// placement parameter "0_500".
class IconAdvertPlaceholder : public Component {
    ZF_COMPONENT(IconAdvertPlaceholder)
public:
    void start() override;
};

} // namespace zf
