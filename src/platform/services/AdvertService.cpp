#include "platform/services/AdvertService.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace zf {

void AdvertService::signal(AdvertMoment moment) { moments_.push_back(moment); }

void AdvertService::requestRewardedVideo(const std::string& rewardTag, std::function<void(bool)> onDone) {
    requests_.push_back(rewardTag);
    if (onDone) pending_.push_back(std::move(onDone));
}

void AdvertService::showAlert(const std::string& chinese, const std::string& english) {
    alerts_.push_back(english);
    Log::info(english);
}

void AdvertService::afterUpdate() {
    if (pending_.empty()) return;
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& fn : due) fn(answer_);
}

int AdvertService::count(AdvertMoment m) const {
    return static_cast<int>(std::count(moments_.begin(), moments_.end(), m));
}

} // namespace zf
