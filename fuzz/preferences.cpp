// A damaged preference store: the input is the store's file, opened as the game opens it at
// start-up, then read and written as a game does. Whatever the file held, what the game writes
// next is there to read back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/services/Preferences.h"
#include "support/FuzzFolder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zf::fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zf::fuzz::FuzzFolder::clear();
    zf::fuzz::FuzzFolder::write("preferences.db", std::string_view(reinterpret_cast<const char*>(data), size));
    zf::Preferences store(zf::fuzz::FuzzFolder::path() / "preferences.db");
    if (store.hasKey("NeedTutorial")) store.setInt("CurrentWave", store.getInt("CurrentWave", 1));
    store.setInt("PlayerMoney", store.getInt("PlayerMoney", 500));
    store.deleteKey("PlayerDead");
    store.setInt("KillCount", 1234);
    zf::fuzz::require(store.getInt("KillCount") == 1234 && !store.hasKey("PlayerDead"),
                      "a write to the store reads back");
    store.flush();
    return 0;
}
