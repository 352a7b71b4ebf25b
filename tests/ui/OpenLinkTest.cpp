// The link button: only web addresses are opened, always as one argument of the opener.
#include <gtest/gtest.h>

#include "platform/core/MessageRegistry.h"
#include "platform/services/Browser.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"
#include "ui/GUIManager.h"

namespace zf::test {
namespace {

using test::PrintTo;

// Sends addresses to GUIManager as its link button would and reads back the commands Browser
// recorded. An accepted address gives exactly one command, the opener followed by the unchanged
// address; a refused one gives none.
struct AddressCase {
    const char* address;
    bool opened;
};
// Gives the empty address a readable name in the test output.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << (*c.address ? c.address : "no address"); }

class OpenLinkTest : public ::testing::TestWithParam<AddressCase> {
protected:
    TestWorld tw;
    GUIManager& gui = tw->createObject("GUI").addComponent<GUIManager>();
};

TEST_P(OpenLinkTest, OpensOnlyWebAddressesAsOneArgument) {
    const AddressCase& c = GetParam();
    MessageRegistry::Argument link;
    link.text = c.address;
    // Delivery succeeds for refused addresses too: the choice is made inside OpenLink.
    ASSERT_TRUE(MessageRegistry::send(gui.gameObject(), "OpenLink", link));
    const auto& commands = tw->system<Browser>().recordedCommands();
    if (!c.opened) {
        EXPECT_TRUE(commands.empty());
        return;
    }
    ASSERT_EQ(commands.size(), 1u);
    // Comparing the whole list shows that spaces, quotes and shell signs stay within a single
    // argument.
    EXPECT_EQ(commands[0], (std::vector<std::string>{"xdg-open", c.address}));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenLinkTest,
    ::testing::Values(AddressCase{"https://example.com/zedfence", true}, AddressCase{"HTTP://example.com", true},
                      AddressCase{"https://example.com/a;b|c&d$(reboot)`id`'\"><*", true},
                      AddressCase{"https://example.com/a b", true}, AddressCase{"file:///etc/passwd", false},
                      AddressCase{"javascript:alert(1)", false}, AddressCase{"-https://example.com", false},
                      AddressCase{"ftp://example.com", false}, AddressCase{"https://", false},
                      AddressCase{"https:///path", false}, AddressCase{"https://example.com/\nrm -rf ~", false},
                      AddressCase{"https://example.com/\x1b[2J", false}, AddressCase{"", false}),
    test::CaseName());

} // namespace
} // namespace zf::test
