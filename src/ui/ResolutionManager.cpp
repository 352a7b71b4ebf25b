/*
 * Keeps the screen size read by the first Initialize call, so that later quality changes divide
 * that size and not one already scaled down.
 */
#include "ui/ResolutionManager.h"

#include "platform/render/Screen.h"

namespace zf {

int32_t ResolutionManager::currentResolutionWidth = 0;
int32_t ResolutionManager::currentResolutionHeight = 0;
bool ResolutionManager::initialized_ = false;

void ResolutionManager::Initialize(const Screen& screen) {
    if (initialized_) return;
    initialized_ = true;
    currentResolutionWidth = screen.width();
    currentResolutionHeight = screen.height();
}

void ResolutionManager::ResetForTests() {
    initialized_ = false;
    currentResolutionWidth = currentResolutionHeight = 0;
}

} // namespace zf
