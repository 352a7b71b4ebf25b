/*
 * Holds the six fixed alerts that follow a rewarded video and picks their language. text() asks
 * the language manager on each call, so a changed setting shows in the next alert, and show()
 * hands a string copy of that text to the advertising service.
 */
#include "flow/AdvertAlert.h"

#include <array>
#include <string>

#include "localisation/LanguageManager.h"
#include "platform/core/World.h"
#include "platform/services/AdvertService.h"

namespace zf {

const AdvertAlert AdvertAlert::BloodPackReceived{"恭喜获得血包奖励!", "Congratulations on receiving the Blood Pack Award!"};
const AdvertAlert AdvertAlert::BloodPackNeedsWholeVideo{
    "观看完整视频才能获得血包奖励!", "Only by watching the complete video can you receive the Blood Pack reward!"};
const AdvertAlert AdvertAlert::MoneyReceived{"恭喜获得1000积分奖励!", "Congratulations on receiving 1000 points reward!"};
const AdvertAlert AdvertAlert::MoneyNeedsWholeVideo{"观看完整视频才能获得积分奖励!",
                                                    "Watch the complete video to earn point rewards!"};
const AdvertAlert AdvertAlert::LevelUnlocked{"恭喜解锁关卡成功!", "Congratulations on successfully unlocking the level!"};
const AdvertAlert AdvertAlert::LevelNeedsWholeVideo{"观看完整视频才能解锁关卡!", "Watch the complete video to unlock levels!"};

std::string_view AdvertAlert::text() const { return LanguageManager::isChinese() ? chinese : english; }

void AdvertAlert::show(World& world) const { world.system<AdvertService>().showAlert(std::string(text())); }

std::span<const AdvertAlert> AdvertAlert::all() {
    // A new alert has to be added to this list by hand as well; left out, its characters would be
    // missing from what the font atlas is given.
    static const std::array<AdvertAlert, 6> alerts{BloodPackReceived, BloodPackNeedsWholeVideo, MoneyReceived,
                                                   MoneyNeedsWholeVideo, LevelUnlocked, LevelNeedsWholeVideo};
    return alerts;
}

} // namespace zf
