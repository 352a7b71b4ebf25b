#pragma once
#include <string>

#include "localisation/LanguageManager.h"

namespace zf {

class GameObject;

/// What the three label components share: choosing a variant and breaking its lines.
struct LabelVariants {
    /// The Chinese variant for Chinese, the English one otherwise; an empty one gives the other.
    static const std::string& pick(LanguageManager::Language language, const std::string& chinese,
                                   const std::string& english);
    /// Every backslash-n pair, then every "*", becomes a line break.
    static std::string withLineBreaks(const std::string& variant);
    /// Logs an error naming the object when a variant is missing.
    static void checkBoth(const GameObject& object, const char* component, const std::string& chinese,
                          const std::string& english);
};

} // namespace zf
