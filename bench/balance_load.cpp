// Reading the balance file from its text: the shipped file (parse, well-formedness walk and
// records), and a hostile one whose value nests 100,000 elements deep (refused at the nesting
// limit). Reported per load.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <benchmark/benchmark.h>

#include "balance/BalanceSettings.h"
#include "platform/core/Log.h"

namespace {

using namespace zf;

// Both cases prepare their text before the timed loop and pass it to one shared function with the
// result they expect. That function resets the settings, loads the text and stops the case with an
// error on any other result. The settings are reached through static calls and shared by the
// cases, so they are reset once more at the end.
std::string shippedBalanceText() {
    const char* assets = std::getenv("ZEDFENCE_ASSETS");
    std::ifstream in(std::string(assets ? assets : ZEDFENCE_SOURCE_ASSETS) + "/balancesettings-new.xml");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening and closing tags balance at any depth: 2 levels put <n><n>2</n></n> inside
// healthMultiplier.
std::string deeplyNestedText(int levels) {
    std::string text = "<Balance><wave id=\"1\"><moneyMultiplier>1</moneyMultiplier><damageMultiplier>1"
                       "</damageMultiplier><healthMultiplier>";
    for (int i = 0; i < levels; ++i) text += "<n>";
    text += "2";
    for (int i = 0; i < levels; ++i) text += "</n>";
    return text + "</healthMultiplier></wave></Balance>";
}

void load(benchmark::State& state, const std::string& text, bool expected) {
    Log::setConsoleEnabled(false);
    for (auto _ : state) {
        // Resetting inside the loop makes each iteration a first load; its cost is part of the
        // measured time.
        BalanceSettings::Reset();
        if (BalanceSettings::GetSettingsFromText(text) != expected) {
            state.SkipWithError("unexpected load result");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    BalanceSettings::Reset();
}

void BM_BalanceLoadShipped(benchmark::State& state) {
    const std::string text = shippedBalanceText();
    // A file that can't be opened reads as an empty string, so it is caught here.
    if (text.empty()) {
        state.SkipWithError("balance file not found");
        return;
    }
    load(state, text, true);
}
BENCHMARK(BM_BalanceLoadShipped)->Unit(benchmark::kMicrosecond);

void BM_BalanceLoadNested100k(benchmark::State& state) { load(state, deeplyNestedText(100000), false); }
BENCHMARK(BM_BalanceLoadNested100k)->Unit(benchmark::kMillisecond);

} // namespace
