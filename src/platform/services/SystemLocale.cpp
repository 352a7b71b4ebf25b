#include "platform/services/SystemLocale.h"

#include <cstdlib>

#include <SDL.h>

namespace zf {

std::string SystemLocale::fromVariable(const std::string& value) {
    const std::string name = value.substr(0, value.find_first_of(".@"));
    if (name == "C" || name == "POSIX") return {};
    return name;
}

std::vector<std::string> SystemLocale::preferred() {
    std::vector<std::string> out;
    // SDL also reads the desktop's own list where it has one; it needs no SDL_Init.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        for (const SDL_Locale* l = locales; l->language; ++l) {
            std::string name = l->language;
            if (name == "C" || name == "POSIX") continue; // says nothing of a language
            if (l->country) name += std::string("_") + l->country;
            out.push_back(std::move(name));
        }
        SDL_free(locales);
    }
    if (!out.empty()) return out;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        if (std::string name = fromVariable(value); !name.empty()) out.push_back(std::move(name));
        break;
    }
    return out;
}

} // namespace zf
