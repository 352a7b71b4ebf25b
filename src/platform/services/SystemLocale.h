#pragma once
#include <string>
#include <vector>

namespace zf {

/// The desktop's language preferences, most preferred first, as locale names ("zh_CN", "de").
class SystemLocale {
public:
    /// SDL's preferred locales; when SDL has none, the first of LC_ALL, LC_MESSAGES and LANG
    /// that is set (POSIX order). Empty when nothing says.
    static std::vector<std::string> preferred();
    /// The locale name a POSIX locale variable holds: "zh_CN.UTF-8@x" gives "zh_CN"; "C" and
    /// "POSIX" give nothing.
    static std::string fromVariable(const std::string& value);
};

} // namespace zf
