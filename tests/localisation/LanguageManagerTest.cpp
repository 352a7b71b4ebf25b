// The two-language setting taken from the system's locale.
#include <gtest/gtest.h>

#include <string>

#include "localisation/LanguageManager.h"

namespace zf {
namespace {

struct LocaleCase {
    const char* locale;
    LanguageManager::Language language;
};

class LanguageOfLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageOfLocaleTest, EveryChineseLocaleIsChineseAndEveryOtherOneEnglish) {
    EXPECT_EQ(LanguageManager::languageOfLocale(GetParam().locale), GetParam().language) << GetParam().locale;
}

using L = LanguageManager::Language;
// The cases hold the language part to a whole match in either letter case, ended by '_', '-' or
// the end of the text: "ZH_cn" is Chinese, while "zha_XX" is English although it starts with the
// same two letters.
INSTANTIATE_TEST_SUITE_P(Locales, LanguageOfLocaleTest,
                         ::testing::Values(LocaleCase{"zh_CN.UTF-8", L::Chinese}, LocaleCase{"zh_TW", L::Chinese},
                                           LocaleCase{"zh_HK.Big5", L::Chinese}, LocaleCase{"zh-Hans", L::Chinese},
                                           LocaleCase{"zh", L::Chinese}, LocaleCase{"ZH_cn", L::Chinese},
                                           LocaleCase{"de_DE.UTF-8", L::English}, LocaleCase{"en_US", L::English},
                                           LocaleCase{"C", L::English}, LocaleCase{"", L::English},
                                           LocaleCase{"zha_XX", L::English}, LocaleCase{"ja_JP", L::English}),
                         [](const auto& caseInfo) {
                             // googletest accepts letters, digits and underscores in a parameter's
                             // name, and no two names may be equal. Other characters become '_'
                             // and the index goes last: "zh_CN.UTF-8" gives "zh_CN_UTF_8_0", and
                             // the empty locale, tenth in the list, gives "empty_9".
                             std::string name;
                             for (char c : std::string(caseInfo.param.locale))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return (name.empty() ? std::string("empty") : name) + "_" + std::to_string(caseInfo.index);
                         });

} // namespace
} // namespace zf
