// A balance file as a designer may break it, read as the game reads it at start-up, then asked
// for every wave's and item's numbers as the waves and the shop ask. Whatever the file says, what
// the game gets stays within the limits the reader promises.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "balance/BalanceSettings.h"
#include "platform/services/TextResources.h"
#include "support/FuzzFolder.h"

namespace {

bool factorInRange(float factor) {
    return std::isfinite(factor) && factor >= 0 && factor <= zf::BalanceSettings::kMaxMultiplier;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zf::fuzz::quietLog();
    zf::TextResources::setRoot(zf::fuzz::FuzzFolder::path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using zf::BalanceSettings;
    using zf::fuzz::require;
    BalanceSettings::Reset();
    zf::fuzz::FuzzFolder::write(BalanceSettings::fileName + ".xml",
                                std::string_view(reinterpret_cast<const char*>(data), size));
    BalanceSettings::GetSettings();
    require(BalanceSettings::plankHealth >= 0, "plank health is 0 or more");
    for (const BalanceSettings::Wave& wave : std::vector(BalanceSettings::waves)) {
        for (int32_t type = 0; type < 3; ++type) {
            const int32_t zombies = BalanceSettings::GetZombiesSettings(wave.id, type);
            require(zombies >= 0 && zombies <= BalanceSettings::kMaxZombiesPerType, "a wave's zombie count is in range");
            require(factorInRange(BalanceSettings::GetMultiplierSettings(wave.id, type)), "a wave's factor is in range");
        }
        if (const auto standIn = BalanceSettings::StandInWaveId(wave.id + 1))
            require(BalanceSettings::HasWave(*standIn), "a missing wave is played as one the file has");
    }
    for (const BalanceSettings::Item& item : std::vector(BalanceSettings::items)) {
        require(BalanceSettings::GetItemsSettings(item.id, 0) >= 0, "an item's price is 0 or more");
        require(BalanceSettings::GetItemsSettings(item.id, 1) >= 0, "an item's unit price is 0 or more");
    }
    BalanceSettings::Reset();
    return 0;
}
