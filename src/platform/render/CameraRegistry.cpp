/*
 * Keeps cameras in the order they were enabled; adding one twice leaves a single entry.
 */
#include "platform/render/CameraRegistry.h"

#include <algorithm>

namespace zf {

void CameraRegistry::add(Camera& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) cameras_.push_back(&camera);
}

void CameraRegistry::remove(Camera& camera) { std::erase(cameras_, &camera); }

} // namespace zf
