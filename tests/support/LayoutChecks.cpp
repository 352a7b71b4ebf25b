/*
 * Reports layout problems in the texts a UiRenderer recorded, as lines fit for a test's failure
 * message. visibleTexts() takes the renderer's list and drops what a panel covers; the checks then
 * work on whatever list they are given. Each returns one description per finding, so an empty
 * result means nothing was found.
 */
#include "support/LayoutChecks.h"

namespace zf::test {

namespace {
constexpr float kSlack = 1; ///< pixels: rounding of glyph advances
}

// The comparisons are strict, so boxes that only touch do not overlap: one from x 0 with width 10
// and one starting at x 10 give 10 < 10, which is false.
bool overlap(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

DrawnTexts visibleTexts(const UiRenderer& renderer) {
    const DrawnTexts& texts = renderer.drawnTexts();
    DrawnTexts shown;
    for (size_t i = 0; i < texts.size(); ++i) {
        const UiRect& b = texts[i].box;
        bool hidden = false;
        for (const UiRenderer::DrawnCover& cover : renderer.drawnCovers()) {
            const UiRect& c = cover.rect;
            // A cover with textsBefore 3 can hide texts 0 to 2, drawn before it, but not text 3.
            // One cover must hold the whole box: two that each cover half of it leave the text
            // visible.
            hidden = hidden || (cover.textsBefore > i && b.x >= c.x && b.y >= c.y && b.x + b.width <= c.x + c.width &&
                                b.y + b.height <= c.y + c.height);
        }
        if (!hidden) shown.push_back(texts[i]);
    }
    return shown;
}

std::string describe(const UiRenderer::DrawnText& t) {
    return "\"" + t.text + "\" at " + std::to_string(static_cast<int>(t.box.x)) + "," +
           std::to_string(static_cast<int>(t.box.y)) + " " + std::to_string(static_cast<int>(t.box.width)) + "x" +
           std::to_string(static_cast<int>(t.box.height));
}

std::vector<std::string> overlappingTexts(const DrawnTexts& texts) {
    std::vector<std::string> found;
    // j starts past i, so a pair is reported once and no text is compared with itself.
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (overlap(texts[i].box, texts[j].box)) found.push_back(describe(texts[i]) + " and " + describe(texts[j]));
    return found;
}

std::vector<std::string> textsPastTheEdge(const DrawnTexts& texts, Vec2 screen) {
    std::vector<std::string> found;
    // On a screen 1280 wide, a right edge at 1281 still passes and one at 1281.5 is reported.
    for (const UiRenderer::DrawnText& t : texts)
        if (t.box.x < -kSlack || t.box.y < -kSlack || t.box.x + t.box.width > screen.x + kSlack ||
            t.box.y + t.box.height > screen.y + kSlack)
            found.push_back(describe(t));
    return found;
}

std::vector<std::string> textsWiderThanTheirBox(const DrawnTexts& texts) {
    std::vector<std::string> found;
    for (const UiRenderer::DrawnText& t : texts)
        if (t.box.width > t.area.width + kSlack)
            found.push_back(describe(t) + " in a box " + std::to_string(static_cast<int>(t.area.width)) + " wide");
    return found;
}

} // namespace zf::test
