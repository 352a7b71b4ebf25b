/*
 * Chooses between the two language variants of a label and turns its break marks into line breaks;
 * checkBoth reports an empty variant.
 */
#include "localisation/LabelVariants.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace zf {

// The result refers to one of the arguments, so these must outlive its use; with both empty it is
// an empty string.
const std::string& LabelVariants::pick(LanguageManager::Language language, const std::string& chinese,
                                       const std::string& english) {
    const bool wantChinese = language == LanguageManager::Language::Chinese;
    const std::string& wanted = wantChinese ? chinese : english;
    if (!wanted.empty()) return wanted;
    return wantChinese ? english : chinese;
}

std::string LabelVariants::withLineBreaks(const std::string& variant) {
    std::string out;
    out.reserve(variant.size());
    for (size_t i = 0; i < variant.size(); ++i) {
        // The bounds test leaves a lone backslash at the end as it is; a matched pair is consumed
        // whole, so "a\nb*c" gives three lines.
        if (variant[i] == '\\' && i + 1 < variant.size() && variant[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += variant[i];
        }
    }
    for (char& c : out)
        if (c == '*') c = '\n';
    return out;
}

void LabelVariants::checkBoth(const GameObject& object, const char* component, const std::string& chinese,
                              const std::string& english) {
    if (!chinese.empty() && !english.empty()) return;
    Log::error(std::string(component) + " of " + object.path() + ": " +
               (chinese.empty() ? "the Chinese" : "the English") + " variant is empty; the other shows in its place");
}

} // namespace zf
