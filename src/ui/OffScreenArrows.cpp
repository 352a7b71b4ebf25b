/*
 * Works out where each indicator's arrow belongs on screen and draws it as a text glyph with an
 * optional caption. onGui passes the screen size to arrows, which projects the active targets
 * through the main camera and returns plain data; onGui then turns each entry into one or two
 * labels. A target inside the view keeps its own screen point, while one outside is placed on a
 * frame inset from the border. The list is rebuilt on each call, so camera and target moves carry
 * no stale state.
 */
#include "ui/OffScreenArrows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/services/OffScreenIndicator.h"
#include "platform/ui/ImmediateGui.h"

namespace zf {

ZF_REGISTER_COMPONENT(OffScreenArrows);

namespace {
// The first eight follow the sector number computed in arrows, 45 degrees apart, so their order
// must stay; the ninth is reached through kOverTarget.
constexpr std::array<std::string_view, 9> kGlyphs{"→", "↗", "↑", "↖", "←", "↙", "↓", "↘", "▼"};
constexpr size_t kOverTarget = 8;
} // namespace

std::span<const std::string_view> OffScreenArrows::glyphs() { return kGlyphs; }

void OffScreenArrows::declareFields(FieldVisitor& f) {
    f.field("indicator", indicator);
    f.field("edgeMargin", edgeMargin, FieldLimits::between(0, 0.4));
    f.field("arrowSize", arrowSize, FieldLimits::between(0.01, 0.5));
    f.field("heightAboveTarget", heightAboveTarget, FieldLimits::atLeast(0));
    f.field("styleColors", styleColors);
    f.field("labelSize", labelSize, FieldLimits::between(0.1, 1));
}

void OffScreenArrows::awake() {
    if (!indicator) indicator = gameObject().getComponent<OffScreenIndicator>();
    if (!indicator) indicator = world().findObjectOfType<OffScreenIndicator>(true);
}

Color OffScreenArrows::colorOf(int style) const {
    if (styleColors.empty()) return Color::white();
    // Negative styles are caught before the cast, which would turn them into huge numbers and so
    // into the last entry. With three colours, style 7 gives entry 2 and style -1 entry 0.
    const size_t index = style < 0 ? 0 : std::min(static_cast<size_t>(style), styleColors.size() - 1);
    return styleColors[index];
}

std::vector<OffScreenArrows::Arrow> OffScreenArrows::arrows(Vec2 screen) const {
    std::vector<Arrow> out;
    const Camera* camera = Camera::main(world());
    // Written as !(x > 0) so that NaN is turned away along with zero and negative sizes, before
    // the division by screen.y.
    if (!indicator || !camera || !(screen.x > 0) || !(screen.y > 0)) return out;
    const Transform& eye = camera->transform();
    const Vec3 from = eye.position();
    const Mat4 view = glm::lookAtLH(from, from + eye.forward(), eye.up());
    const float fov = glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f));
    const Mat4 projection = glm::perspectiveLH(fov, screen.x / screen.y, camera->nearClipPlane, camera->farClipPlane);
    const Vec2 middle = screen * 0.5f;
    const float margin = std::clamp(edgeMargin, 0.0f, 0.4f) * screen.y;
    // The frame the edge arrows run along; never inverted on a narrow screen.
    const Vec2 half{std::max(middle.x - margin, 1.0f), std::max(middle.y - margin, 1.0f)};

    for (const OffScreenIndicator::Indicator& mark : indicator->indicators()) {
        if (!mark.target || !mark.target->gameObject().activeInHierarchy()) continue;
        Arrow arrow;
        arrow.target = mark.target;
        arrow.color = colorOf(mark.style);
        arrow.label = mark.label;
        const Vec3 at = mark.target->position() + Vec3(0, heightAboveTarget, 0);
        const glm::vec4 seen = view * glm::vec4(at, 1.0f);
        const glm::vec4 clip = projection * glm::vec4(seen.x, seen.y, seen.z, seen.w);
        Vec2 toward; // from the screen's middle toward the target, pixels, y down
        // View z grows ahead of the camera. Behind it clip.w is negative, and dividing by it would
        // mirror the point to the wrong side.
        if (seen.z > camera->nearClipPlane) {
            const Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
            const Vec2 point{(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y};
            if (std::abs(ndc.x) <= 1 && std::abs(ndc.y) <= 1) {
                if (mark.edgeOnly) continue;
                arrow.inView = true;
                arrow.centre = point;
                arrow.glyph = kGlyphs[kOverTarget];
                out.push_back(arrow);
                continue;
            }
            toward = point - middle;
        } else {
            // Behind the player only the side matters: the way to turn.
            toward = {seen.x < 0 ? -1.0f : 1.0f, 0.0f};
        }
        // How many times farther out than the frame the target lies, on its worse axis. On 1920 by
        // 1080 with a margin of 0.07, half is 884.4 by 464.4; an offset of (1768.8, 100) gives 2,
        // so the arrow sits (884.4, 50) from the middle.
        const float reach = std::max(std::abs(toward.x) / half.x, std::abs(toward.y) / half.y);
        arrow.centre = middle + toward / reach;
        // Eight directions counter-clockwise from the right, screen y pointing down.
        const float angle = std::atan2(-toward.y, toward.x);
        // An offset straight down has an angle of -90 degrees and sector -2, which wraps to 6, the
        // down arrow. Straight left comes out as 4 or -4, and both wrap to 4.
        const int sector = static_cast<int>(std::lround(angle / (glm::pi<float>() / 4)));
        arrow.glyph = kGlyphs[static_cast<size_t>((sector % 8 + 8) % 8)];
        out.push_back(arrow);
    }
    return out;
}

void OffScreenArrows::onGui(ImmediateGui& gui) {
    const Vec2 screen = gui.screenSize();
    const float size = std::clamp(arrowSize, 0.01f, 0.5f) * screen.y;
    for (const Arrow& arrow : arrows(screen)) {
        ImmediateGui::Text text;
        // The box is centred on the arrow: on a screen 1080 pixels high, an arrowSize of 0.09
        // makes it 194.4 wide and 97.2 high.
        text.rect = {arrow.centre.x - size, arrow.centre.y - size * 0.5f, size * 2, size};
        text.text = std::string(arrow.glyph);
        text.fontSize = size;
        text.color = arrow.color;
        text.anchor = ImmediateGui::Anchor::MiddleCenter;
        gui.label(std::move(text));
        if (arrow.label.empty()) continue;
        const float textSize = size * std::clamp(labelSize, 0.1f, 1.0f);
        const Vec2 at = labelCentre(arrow, screen, size);
        ImmediateGui::Text caption;
        caption.rect = {at.x - size * 2, at.y - textSize * 0.5f, size * 4, textSize};
        caption.text = std::string(arrow.label);
        caption.fontSize = textSize;
        caption.color = arrow.color;
        caption.anchor = ImmediateGui::Anchor::MiddleCenter;
        gui.label(std::move(caption));
    }
}

Vec2 OffScreenArrows::labelCentre(const Arrow& arrow, Vec2 screen, float arrowHeight) {
    // Over a target the text goes above the arrow; at the edge it goes toward the middle.
    if (arrow.inView) return arrow.centre - Vec2(0, arrowHeight);
    const Vec2 toMiddle = screen * 0.5f - arrow.centre;
    const float length = glm::length(toMiddle);
    // An arrow exactly in the middle has no direction, and dividing by its zero length would give
    // NaN.
    if (!(length > 0)) return arrow.centre;
    return arrow.centre + toMiddle / length * arrowHeight;
}

} // namespace zf
