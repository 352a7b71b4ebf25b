#include "localisation/LanguageManager.h"

namespace zf {

Language LanguageManager::mLanguage = Language::English;

} // namespace zf
