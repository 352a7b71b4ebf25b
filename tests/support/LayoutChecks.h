#pragma once
// Checks of an interface as UiRenderer drew it (with setKeepDrawnTexts on): texts over other
// texts, texts past the window's edge, texts wider than the box they were laid out in.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiRenderer.h"

namespace zf::test {

using DrawnTexts = std::vector<UiRenderer::DrawnText>;

bool overlap(const UiRect& a, const UiRect& b);
/// The texts a player sees: those wholly under an opaque panel drawn after them are left out.
DrawnTexts visibleTexts(const UiRenderer& renderer);
/// "\"text\" at x,y wxh", the box in whole pixels.
std::string describe(const UiRenderer::DrawnText& t);

/// Every pair of texts drawn over each other, described.
std::vector<std::string> overlappingTexts(const DrawnTexts& texts);
/// Every text that reaches past an edge of a window of that size (by more than a pixel).
std::vector<std::string> textsPastTheEdge(const DrawnTexts& texts, Vec2 screen);
/// Every text wider than the box it was laid out in (by more than a pixel): it spills over its
/// button or label.
std::vector<std::string> textsWiderThanTheirBox(const DrawnTexts& texts);

} // namespace zf::test
