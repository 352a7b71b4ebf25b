// The opener really started: the address reaches it as one argument, untouched by any shell.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "platform/core/World.h"
#include "platform/services/Browser.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

/// A stand-in "xdg-open" first on the search path that writes its argument count and first
/// argument to a file; the search path is restored afterwards.
class FakeOpener {
public:
    FakeOpener() : previousPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        const auto script = dir_.path() / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << output().string() << "\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        ::setenv("PATH", (dir_.path().string() + ":" + previousPath_).c_str(), 1);
    }
    ~FakeOpener() { ::setenv("PATH", previousPath_.c_str(), 1); }
    std::filesystem::path output() const { return dir_.path() / "opened.txt"; }
    std::string received() const {
        std::ifstream in(output());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    TempDir dir_;
    std::string previousPath_;
};

TEST(BrowserTest, StartsTheOpenerWithTheAddressAsOneArgument) {
    FakeOpener opener;
    WorldOptions options;
    options.headless = false;
    World world(options);
    const std::string address = "https://example.com/a;touch${IFS}pwned|b&c$(id)`id`'\"";
    ASSERT_TRUE(world.system<Browser>().open(address));
    int status = 0;
    ASSERT_GT(::wait(&status), 0) << "the opener was started";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(opener.received(), "1\n" + address + "\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_TRUE(world.system<Browser>().recordedCommands().empty());
}

TEST(BrowserTest, RefusedAddressStartsNothing) {
    FakeOpener opener;
    WorldOptions options;
    options.headless = false;
    World world(options);
    EXPECT_FALSE(world.system<Browser>().open("file:///etc/passwd"));
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no child process";
    EXPECT_FALSE(std::filesystem::exists(opener.output()));
}

} // namespace
} // namespace zf::test
