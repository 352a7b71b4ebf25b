#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/System.h"

namespace zf {

class World;

/// The moments at which the game tells the advertising service an advert may be shown.
enum class AdvertMoment { Ordinary, Pause, LoadingStart, LoadingEnd, WonWave, LostGame, LevelChoice, Home, InGameChoice, InGamePause };

/// The advertising service as the game sees it. This build has no advertising network: the
/// stand-in records the moments, answers rewarded videos on the next frame (not watched, unless
/// a test or a setting says otherwise) and logs alerts.
class AdvertService : public System {
public:
    explicit AdvertService(World& world) : world_(world) {}

    void signal(AdvertMoment moment);
    /// The callback is called once, on the frame loop, with whether the video was watched to the end.
    void requestRewardedVideo(const std::string& rewardTag, std::function<void(bool)> onDone);
    void showAlert(const std::string& chinese, const std::string& english);

    void afterUpdate() override;

    // For tests and the stand-in's settings.
    void setRewardedVideoAnswer(bool watched) { answer_ = watched; }
    const std::vector<AdvertMoment>& moments() const { return moments_; }
    int count(AdvertMoment m) const;
    const std::vector<std::string>& alerts() const { return alerts_; }
    const std::vector<std::string>& rewardRequests() const { return requests_; }

private:
    World& world_;
    bool answer_ = false;
    std::vector<AdvertMoment> moments_;
    std::vector<std::string> alerts_;
    std::vector<std::string> requests_;
    std::vector<std::function<void(bool)>> pending_;
};

} // namespace zf
