// A balance file as a designer may break it, read as the game reads it at start-up, then asked
// for every wave's and item's numbers as the waves and the shop ask.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "balance/BalanceSettings.h"
#include "platform/services/TextResources.h"
#include "support/FuzzFolder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zf::fuzz::quietLog();
    zf::TextResources::setRoot(zf::fuzz::FuzzFolder::path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using zf::BalanceSettings;
    BalanceSettings::Reset();
    zf::fuzz::FuzzFolder::write(BalanceSettings::fileName + ".xml",
                                std::string_view(reinterpret_cast<const char*>(data), size));
    BalanceSettings::GetSettings();
    for (const BalanceSettings::Wave& wave : std::vector(BalanceSettings::waves)) {
        for (int32_t type = 0; type < 3; ++type) {
            BalanceSettings::GetZombiesSettings(wave.id, type);
            BalanceSettings::GetMultiplierSettings(wave.id, type);
        }
        BalanceSettings::GetZombiesSettings(wave.id + 1, 0);
    }
    for (const BalanceSettings::Item& item : std::vector(BalanceSettings::items)) {
        BalanceSettings::GetItemsSettings(item.id, 0);
        BalanceSettings::GetItemsSettings(item.id, 1);
    }
    BalanceSettings::Reset();
    return 0;
}
