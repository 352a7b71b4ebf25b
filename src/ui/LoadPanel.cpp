/*
 * Signals the start of loading, keeps the panel up for two real seconds, then requests the next
 * scene and signals the end of loading.
 */
#include "ui/LoadPanel.h"

#include "platform/core/World.h"
#include "platform/services/AdvertService.h"

namespace zf {

ZF_REGISTER_COMPONENT(LoadPanel);

void LoadPanel::start() {
    world().system<AdvertService>().signal(AdvertMoment::LoadingStart);
    startRoutine(showThenLoadMenu());
}

Routine LoadPanel::showThenLoadMenu() {
    co_await waitRealSeconds(kShowSeconds);
    world().loadScene(kNextScene);
    world().system<AdvertService>().signal(AdvertMoment::LoadingEnd);
}

} // namespace zf
