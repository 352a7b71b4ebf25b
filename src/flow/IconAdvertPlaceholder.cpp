/*
 * Requests the icon advert once, on start, joining the numbers 0 and 500 into "0_500".
 */
#include "flow/IconAdvertPlaceholder.h"

#include <string>

#include "platform/core/World.h"
#include "platform/services/AdvertService.h"

namespace zf {

ZF_REGISTER_COMPONENT(IconAdvertPlaceholder);

void IconAdvertPlaceholder::start() {
    world().system<AdvertService>().showIconAdvert(std::to_string(0) + "_" + std::to_string(500));
}

} // namespace zf
