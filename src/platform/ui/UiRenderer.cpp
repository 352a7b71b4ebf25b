#include "platform/ui/UiRenderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/TextMesh.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/ProceduralIcons.h"

namespace zf {

namespace {

// Widgets without an Image of their own get these backgrounds.
constexpr Color kButtonColor{0.08f, 0.08f, 0.10f, 0.55f};
constexpr Color kButtonPressedColor{0.35f, 0.35f, 0.40f, 0.75f};
constexpr Color kListColor{0.10f, 0.10f, 0.12f, 0.92f};
constexpr Color kListChosenColor{0.30f, 0.32f, 0.40f, 0.95f};
constexpr float kDisabledFade = 0.5f;   // opacity of widgets that are not interactable
constexpr float kPressedShade = 0.75f;
constexpr float kCoverAlpha = 0.95f; // a panel at least this opaque hides what lies under it (layout checks)
constexpr Color kFocusColor{1.0f, 0.8f, 0.2f, 1.0f}; // the pad's focus frame  // images of pressed buttons darken
constexpr float kRoundness = 0.15f;     // corner radius as a share of the shorter side
constexpr float kDropdownTextShare = 0.5f; // drop-down text height as a share of its height
// A 3-D text hides behind a surface nearer than itself by more than this, metres: signs stand a
// few centimetres in front of the wall they hang on.
constexpr float kOcclusionSlack = 0.05f;

ImU32 toImColor(const Color& c, float alpha, float shade = 1) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r * shade, c.g * shade, c.b * shade, std::clamp(c.a * alpha, 0.0f, 1.0f)));
}
Color times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

ImVec2 topLeft(const UiRect& screenRect) { return {screenRect.x, screenRect.y}; }
ImVec2 bottomRight(const UiRect& screenRect) {
    return {screenRect.x + screenRect.width, screenRect.y + screenRect.height};
}
float rounding(const UiRect& r) { return kRoundness * std::min(r.width, r.height); }

const char* nextCharacter(const char* p, const char* end) {
    ++p;
    while (p < end && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++p;
    return p;
}

} // namespace

UiRenderer::UiRenderer(FontAtlas& atlas) : atlas_(atlas) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext(&atlas_.imguiAtlas());
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // the interface keeps no ImGui window settings on disk
    io.LogFilename = nullptr;
    ImGui::SetCurrentContext(previous);
}

UiRenderer::~UiRenderer() { ImGui::DestroyContext(context_); }

ImDrawData* UiRenderer::build(World& world, float screenWidth, float screenHeight) {
    atlas_.build();
    screenSize_ = {std::max(screenWidth, 0.0f), std::max(screenHeight, 0.0f)};

    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(screenSize_.x, screenSize_.y);
    io.DeltaTime = 1.0f / 60.0f; // nothing here animates through ImGui; it only must be positive
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    drawnTexts_.clear();
    drawnCovers_.clear();

    if (screenSize_.x > 0 && screenSize_.y > 0) {
        drawWorldTexts(world, list); // under the interface: they are part of the scene
        CanvasLayout layout(world, screenSize_);
        std::vector<std::pair<const CanvasLayout::Node*, float>> openLists;
        for (const CanvasLayout::Node& node : layout.nodes()) {
            float alpha = OpacityGroup::effectiveAlpha(*node.object);
            if (alpha <= 0) continue;
            float scale = node.canvas->scaleFactor(screenSize_);
            drawNode(list, node, scale, alpha);
            if (auto* d = node.object->getComponent<Dropdown>(); d && d->enabled() && d->isExpanded())
                openLists.emplace_back(&node, alpha);
        }
        // Open lists cover everything after them, as they take touches before everything.
        for (auto [node, alpha] : openLists) drawOpenList(list, *node, node->canvas->scaleFactor(screenSize_), alpha);
        // The pad's focus: a frame around the widget, or around the row of its open list.
        if (const UiInput* ui = world.findSystem<UiInput>(); ui && ui->focusTarget())
            for (const CanvasLayout::Node& node : layout.nodes()) {
                if (node.object != ui->focusTarget()) continue;
                UiRect r = node.screenRect;
                if (auto* d = node.object->getComponent<Dropdown>(); d && d->isExpanded())
                    r = node.canvas->toScreen(Dropdown::optionRect(node.rect, ui->focusedOption()), screenSize_);
                list.AddRect(topLeft(r), bottomRight(r), toImColor(kFocusColor, 1), rounding(r), 0,
                             std::max(2.0f, r.height * 0.06f));
            }
        drawImmediateTexts(world, list);
    }

    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    ImGui::SetCurrentContext(previous);
    return data;
}

void UiRenderer::drawWorldTexts(World& world, ImDrawList& list) {
    const std::vector<TextMesh*> texts = world.findObjectsOfType<TextMesh>();
    const Camera* camera = Camera::main(world);
    if (!camera || texts.empty()) return;
    const Transform& eye = camera->transform();
    const Vec3 from = eye.position();
    const Mat4 view = glm::lookAtLH(from, from + eye.forward(), eye.up());
    const float halfHeight = std::tan(glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)) * 0.5f);
    const Mat4 projection = glm::perspectiveLH(glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)),
                                               screenSize_.x / screenSize_.y, camera->nearClipPlane, camera->farClipPlane);
    // The texts are drawn over the picture, without its depth: a ray to each tells whether a
    // wall stands between.
    PhysicsWorld* physics = world.findSystem<PhysicsWorld>();
    for (const TextMesh* text : texts) {
        if (!text->isActiveAndEnabled() || text->text.empty()) continue;
        // A text that has a mesh renderer is drawn through it: switching the renderer off hides
        // the text (a price sign over a bought door).
        if (const auto* renderer = text->gameObject().getComponent<MeshRenderer>(); renderer && !renderer->enabled()) continue;
        const Vec3 at = text->transform().position();
        const glm::vec4 clip = projection * view * glm::vec4(at, 1.0f);
        if (clip.w <= camera->nearClipPlane) continue; // behind the viewer
        const Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
        if (std::abs(ndc.x) > 1.5f || std::abs(ndc.y) > 1.5f) continue;
        if (physics) {
            const Vec3 toText = at - from;
            const float distance = glm::length(toText);
            RaycastHit hit;
            if (distance > kOcclusionSlack &&
                physics->Raycast(from, toText / distance, hit, distance - kOcclusionSlack))
                continue;
        }
        const Vec2 centre{(ndc.x * 0.5f + 0.5f) * screenSize_.x, (0.5f - ndc.y * 0.5f) * screenSize_.y};
        // Letters of worldHeight() metres at this depth, in pixels.
        const float pixels = text->worldHeight() * screenSize_.y / (2 * halfHeight * clip.w);
        const ImU32 colour = ImGui::ColorConvertFloat4ToU32(ImVec4(text->color.r, text->color.g, text->color.b, text->color.a));
        const float halfWidth = pixels * static_cast<float>(text->text.size());
        drawText(list, text->text, pixels, ImVec2(centre.x - halfWidth, centre.y - pixels * 0.5f),
                 ImVec2(centre.x + halfWidth, centre.y + pixels * 0.5f), 1, false, colour);
    }
}

void UiRenderer::drawImmediateTexts(World& world, ImDrawList& list) {
    using Anchor = ImmediateGui::Anchor;
    const ImmediateGui gui = ImmediateGui::collect(world, screenSize_);
    for (const ImmediateGui::Text& t : gui.texts()) {
        const int anchor = static_cast<int>(t.anchor);
        // The anchors go row by row (upper, middle, lower), each row left, centre, right.
        const int alignment = anchor % 3 == 0 ? Label::Left : anchor % 3 == 1 ? Label::Center : Label::Right;
        const Vertical vertical = t.anchor <= Anchor::UpperRight    ? Vertical::Top
                                  : t.anchor <= Anchor::MiddleRight ? Vertical::Middle
                                                                    : Vertical::Bottom;
        drawText(list, t.text, t.fontSize, ImVec2(t.rect.x, t.rect.y), ImVec2(t.rect.x + t.rect.width, t.rect.y + t.rect.height),
                 alignment, false, toImColor(t.color, 1), vertical);
    }
}

void UiRenderer::drawNode(ImDrawList& list, const CanvasLayout::Node& node, float scale, float alpha) {
    GameObject& object = *node.object;
    const UiRect& r = node.screenRect;
    auto* button = object.getComponent<Button>();
    if (button && !button->enabled()) button = nullptr;
    auto* dropdown = object.getComponent<Dropdown>();
    if (dropdown && !dropdown->enabled()) dropdown = nullptr;
    bool interactable = (!button || button->isInteractable()) && (!dropdown || dropdown->isInteractable());
    float widgetAlpha = (button || dropdown) && !interactable ? alpha * kDisabledFade : alpha;
    bool pressed = button && button->isPressed();

    if (auto* image = object.getComponent<Image>(); image && image->enabled())
        drawImage(list, node, widgetAlpha, pressed ? kPressedShade : 1);
    else if (button || dropdown)
        list.AddRectFilled(topLeft(r), bottomRight(r), toImColor(pressed ? kButtonPressedColor : kButtonColor, widgetAlpha),
                           rounding(r));

    if (dropdown) {
        float pad = r.height * 0.2f;
        ImVec2 textMin(r.x + pad, r.y);
        ImVec2 textMax(r.x + r.width - r.height, r.y + r.height);
        drawText(list, dropdown->selectedText(), r.height * kDropdownTextShare, textMin, textMax, Label::Left, false,
                 toImColor(Color::white(), widgetAlpha));
        // The arrow: a small triangle pointing down (up while open) at the right end.
        float cx = r.x + r.width - r.height * 0.5f, cy = r.y + r.height * 0.5f, s = r.height * 0.15f;
        float dir = dropdown->isExpanded() ? -1.0f : 1.0f;
        list.AddTriangleFilled(ImVec2(cx - s, cy - s * dir * 0.5f), ImVec2(cx + s, cy - s * dir * 0.5f),
                               ImVec2(cx, cy + s * dir * 0.5f), toImColor(Color::white(), widgetAlpha));
    }

    if (auto* label = object.getComponent<Label>(); label && label->enabled() && !label->text.empty()) {
        float pixelSize = static_cast<float>(label->fontSize) * scale * std::abs(node.scale.y);
        // Objects placed the older way have no width of their own to wrap at.
        bool wrap = label->wrap && node.hasRectTransform;
        drawText(list, label->text, pixelSize, topLeft(r), bottomRight(r), label->alignment, wrap,
                 toImColor(label->color, alpha));
    }
}

void UiRenderer::drawImage(ImDrawList& list, const CanvasLayout::Node& node, float alpha, float shade) {
    const Image& image = *node.object->getComponent<Image>();
    const UiRect& r = node.screenRect;
    const std::vector<ProceduralIcons::Shape>* shapes = nullptr;
    if (!image.sprite.empty()) {
        shapes = ProceduralIcons::find(image.sprite);
        if (!shapes && reportedSprites_.insert(image.sprite).second)
            Log::error("image \"" + node.object->path() + "\": no icon named \"" + image.sprite +
                       "\"; drawing its colour instead");
    }
    if (!shapes) {
        list.AddRectFilled(topLeft(r), bottomRight(r), toImColor(image.color, alpha, shade));
        if (keepDrawnTexts_ && image.color.a * alpha >= kCoverAlpha) drawnCovers_.push_back({r, drawnTexts_.size()});
        return;
    }
    auto at = [&r](Vec2 unit) { return ImVec2(r.x + unit.x * r.width, r.y + unit.y * r.height); };
    float side = std::min(r.width, r.height);
    for (const ProceduralIcons::Shape& shape : *shapes) {
        ImU32 colour = toImColor(times(shape.color, image.color), alpha, shade);
        switch (shape.kind) {
        case ProceduralIcons::Shape::Kind::Rect:
            list.AddRectFilled(at(shape.points[0]), at(shape.points[1]), colour, shape.radius * side);
            break;
        case ProceduralIcons::Shape::Kind::Circle:
            list.AddCircleFilled(at(shape.points[0]), shape.radius * side, colour);
            break;
        case ProceduralIcons::Shape::Kind::Polygon: {
            std::vector<ImVec2> corners;
            for (Vec2 p : shape.points) corners.push_back(at(p));
            list.AddConvexPolyFilled(corners.data(), static_cast<int>(corners.size()), colour);
            break;
        }
        }
    }
}

void UiRenderer::drawOpenList(ImDrawList& list, const CanvasLayout::Node& node, float scale, float alpha) {
    const Dropdown& dropdown = *node.object->getComponent<Dropdown>();
    for (int32_t i = 0; i < static_cast<int32_t>(dropdown.options.size()); ++i) {
        UiRect row = node.canvas->toScreen(Dropdown::optionRect(node.rect, i), screenSize_);
        list.AddRectFilled(topLeft(row), bottomRight(row), toImColor(i == dropdown.value ? kListChosenColor : kListColor, alpha));
        float pad = row.height * 0.2f;
        drawText(list, dropdown.options[static_cast<size_t>(i)], row.height * kDropdownTextShare,
                 ImVec2(row.x + pad, row.y), ImVec2(row.x + row.width - pad, row.y + row.height), Label::Left, false,
                 toImColor(Color::white(), alpha));
    }
}

void UiRenderer::reportMissingGlyphs(const std::string& text) {
    // Each text is looked at once: a label showing the same text every frame costs nothing more.
    if (checkedTexts_.contains(text)) return;
    const std::u32string missing = atlas_.missingGlyphs(text);
    if (missing.empty()) {
        checkedTexts_.insert(text);
        return;
    }
    // A text the game did not hand in beforehand (a scene's own label): its glyphs go into the
    // next frame's bake; only a text still missing some after that lacks them in the font.
    if (bakedLater_.insert(text).second) {
        atlas_.addText(text);
        return;
    }
    checkedTexts_.insert(text);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing.front()));
    Log::error("interface: no glyph for " + std::string(code) + " (" + std::to_string(missing.size()) +
               " missing) in the text \"" + text + "\": add it to the font atlas");
}

void UiRenderer::drawText(ImDrawList& list, const std::string& text, float pixelSize, ImVec2 min, ImVec2 max,
                          int alignment, bool wrap, ImU32 colour, Vertical vertical) {
    ImFont* font = atlas_.font();
    if (!font || text.empty() || pixelSize < 0.5f) return; // nothing legible below half a pixel
    reportMissingGlyphs(text);
    float fontScale = pixelSize / font->FontSize;
    float wrapWidth = wrap ? max.x - min.x : 0;

    std::vector<Line>& lines = lines_; // kept between texts: no allocation per text
    lines.clear();
    const char* end = text.data() + text.size();
    for (const char* paragraph = text.data();;) {
        const char* paragraphEnd = std::find(paragraph, end, '\n');
        const char* p = paragraph;
        do {
            const char* lineEnd = paragraphEnd;
            if (wrapWidth > 0) {
                lineEnd = font->CalcWordWrapPositionA(fontScale, p, paragraphEnd, wrapWidth);
                if (lineEnd <= p) lineEnd = nextCharacter(p, paragraphEnd); // one character a line at least
            }
            const char* visibleEnd = lineEnd;
            while (visibleEnd > p && visibleEnd[-1] == ' ') --visibleEnd;
            lines.push_back({p, visibleEnd, font->CalcTextSizeA(pixelSize, FLT_MAX, 0, p, visibleEnd).x});
            p = lineEnd;
            while (wrapWidth > 0 && p < paragraphEnd && *p == ' ') ++p; // a wrapped line starts at a word
        } while (p < paragraphEnd);
        if (paragraphEnd == end) break;
        paragraph = paragraphEnd + 1;
    }

    // The block of lines sits at the top, in the middle or at the bottom of the rectangle, each
    // line aligned on its own.
    const float blockHeight = pixelSize * static_cast<float>(lines.size());
    float y = vertical == Vertical::Top      ? min.y
              : vertical == Vertical::Bottom ? max.y - blockHeight
                                             : (min.y + max.y - blockHeight) * 0.5f;
    float left = FLT_MAX, right = -FLT_MAX;
    const float top = y;
    for (const Line& line : lines) {
        float x = alignment == Label::Left    ? min.x
                  : alignment == Label::Right ? max.x - line.width
                                              : (min.x + max.x - line.width) * 0.5f;
        if (line.end > line.begin) list.AddText(font, pixelSize, ImVec2(x, y), colour, line.begin, line.end);
        if (line.end > line.begin) {
            left = std::min(left, x);
            right = std::max(right, x + line.width);
        }
        y += pixelSize;
    }
    if (keepDrawnTexts_ && right > left)
        drawnTexts_.push_back(
            {text, {left, top, right - left, blockHeight}, {min.x, min.y, max.x - min.x, max.y - min.y}});
}

} // namespace zf
