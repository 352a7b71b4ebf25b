// Which pattern the shader lays over a surface, by its object's tag.
#include <gtest/gtest.h>

#include "platform/render/SurfacePattern.h"
#include "support/CaseNames.h"

namespace zf {
namespace {

using test::PrintTo;

// Maps an object's tag to the pattern of its surface, one table row per test. The rows show that a
// material word is found anywhere in the tag and in any letter case, and that a tag with none of
// the words, or an empty one, gives Plain.
struct TagCase {
    const char* name;
    const char* tag;
    SurfacePattern pattern;
};

class SurfacePatternTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(SurfacePatternTest, PatternOfTag) {
    EXPECT_EQ(surfacePatternForTag(GetParam().tag), GetParam().pattern) << GetParam().tag;
}

// "Metal door, wood frame" holds two material words and takes the pattern of the one that stands
// first. The lambda names the tests after the rows, so the names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Tags, SurfacePatternTest,
                         ::testing::Values(TagCase{"ConcreteStatic", "Concrete (Static)", SurfacePattern::Concrete},
                                           TagCase{"WoodStatic", "Wood (Static)", SurfacePattern::Wood},
                                           TagCase{"MetalStatic", "Metal (Static)", SurfacePattern::Metal},
                                           TagCase{"DirtStatic", "Dirt (Static)", SurfacePattern::Dirt},
                                           TagCase{"CapitalLetters", "METAL", SurfacePattern::Metal},
                                           TagCase{"WordInside", "Plank wood", SurfacePattern::Wood},
                                           TagCase{"FirstWordWins", "Metal door, wood frame", SurfacePattern::Metal},
                                           TagCase{"Untagged", "Untagged", SurfacePattern::Plain},
                                           TagCase{"Empty", "", SurfacePattern::Plain}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace zf
