/*
 * Checks a web address and starts the desktop's opener with it as a child process. open refuses
 * bad addresses before it looks at headless mode, so both modes accept the same ones. spawn notes
 * each child's pid in running_, and beginFrame collects those that have ended.
 */
#include "platform/services/Browser.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"

extern char** environ;

namespace zf {
namespace {

constexpr const char* kOpener = "xdg-open";

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        // The casts matter: std::tolower is undefined for negative char values other than EOF.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

bool isControlCharacter(char c) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not compare as negative and count
    // as control characters.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

} // namespace

Browser::Browser(World& world) : world_(world) {}

bool Browser::acceptableAddress(std::string_view address, std::string& why) {
    std::string_view rest;
    if (startsWithIgnoringCase(address, "https://"))
        rest = address.substr(8);
    else if (startsWithIgnoringCase(address, "http://"))
        rest = address.substr(7);
    else {
        why = "only http and https addresses are opened";
        return false;
    }
    if (std::any_of(address.begin(), address.end(), isControlCharacter)) {
        why = "the address holds control characters";
        return false;
    }
    if (rest.empty() || rest.front() == '/') {
        why = "the address names no host";
        return false;
    }
    return true;
}

bool Browser::open(const std::string& address) {
    std::string why;
    if (!acceptableAddress(address, why)) {
        Log::error("browser: not opening \"" + address + "\": " + why);
        return false;
    }
    const std::vector<std::string> arguments{kOpener, address};
    if (world_.options().headless) {
        recorded_.push_back(arguments);
        Log::info("browser: would open " + address);
        return true;
    }
    return spawn(arguments);
}

bool Browser::spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // The pointers borrow from arguments, which outlives the call; the list must end with a null
    // pointer.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Returns the error number itself. Success means only that the opener started, not that a page
    // opened.
    const int failure = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (failure != 0) {
        Log::error(std::string("browser: cannot start ") + kOpener + ": " + std::strerror(failure));
        return false;
    }
    running_.push_back(pid);
    return true;
}

void Browser::beginFrame() {
    // With WNOHANG, waitpid returns 0 while the child still runs, so the frame never blocks; a
    // collected pid or an error (-1) drops the entry.
    std::erase_if(running_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

} // namespace zf
