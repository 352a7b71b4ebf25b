/*
 * Collects the code points of UTF-8 texts in a sorted set and bakes them, with one font, into an
 * ImGui atlas. A build does work only when the set has grown or the atlas is not built. The first
 * such build looks for a font file, once for the object's life, and a file that cannot be baked
 * gives way to ImGui's built-in font. Each bake replaces the previous atlas contents and raises
 * the generation, so fonts and glyph pointers taken earlier must not be kept across it.
 */
#include "platform/ui/FontAtlas.h"

#include <algorithm>
#include <fstream>
#include <limits>

#include <fontconfig/fontconfig.h>
#include <imgui_freetype.h>

#include "platform/core/Log.h"

namespace zf {

namespace {

constexpr char32_t kLastAscii = 0x7E;
constexpr char32_t kFirstPrintable = 0x20;
// Code points ImGui can hold in its glyph tables (16-bit unless built with 32-bit characters).
constexpr char32_t kLastStorable = sizeof(ImWchar) == 2 ? 0xFFFF : 0x10FFFF;

// Control characters and DEL are never drawn, so they neither enter the glyph set nor count as
// missing.
bool needsGlyph(char32_t c) { return c >= kFirstPrintable && c != 0x7F; }

} // namespace

// The size is clamped before any bake reads it: 4 becomes 8 and 200 becomes 128. ASCII goes
// straight into the set, because dirty_ already starts out true.
FontAtlas::FontAtlas(Settings settings) : settings_(std::move(settings)), atlas_(IM_NEW(ImFontAtlas)) {
    settings_.pixelSize = std::clamp(settings_.pixelSize, 8.0f, 128.0f);
    for (char32_t c = kFirstPrintable; c <= kLastAscii; ++c) codePoints_.insert(c);
}

FontAtlas::FontAtlas() : FontAtlas(Settings{}) {}

FontAtlas::~FontAtlas() { IM_DELETE(atlas_); }

std::u32string FontAtlas::decodeUtf8(std::string_view text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an impossible lead.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits: E4 B8 AD has length 3, so E4 & 0x0F is 4, then
        // 0x138, then 0x4E2D.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid) {
            // Only the lead is dropped, so a valid character starting inside the broken sequence
            // is still decoded.
            ++i;
            continue;
        }
        out.push_back(c);
        i += length;
    }
    return out;
}

void FontAtlas::addText(std::string_view text) {
    for (char32_t c : decodeUtf8(text))
        if (needsGlyph(c) && codePoints_.insert(c).second) dirty_ = true;
}

void FontAtlas::addTexts(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) addText(t);
}

// Works on a private fontconfig configuration, destroyed before returning. faceIndex is written
// only when a font is accepted, so on an empty result the caller's value stands.
std::string FontAtlas::findSystemFont(int& faceIndex) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Noto Sans CJK SC:style=Regular"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        // fontconfig always offers its closest font: keep it only when it is really Noto Sans CJK.
        bool isNotoCjk = false;
        FcChar8* family = nullptr;
        // A font can list several family names, so each is tried until fontconfig reports no more.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
            if (std::string_view(reinterpret_cast<const char*>(family)).starts_with("Noto Sans CJK")) isNotoCjk = true;
        FcChar8* path = nullptr;
        int index = 0;
        if (isNotoCjk && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            // The string belongs to the match pattern and has to be copied before that pattern is
            // destroyed.
            file = reinterpret_cast<const char*>(path);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            faceIndex = index;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

bool FontAtlas::bakeFromFile(const std::string& path, int faceIndex) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamsize size = in.tellg();
    // ImGui takes the data size as an int, so a larger file is refused, as are empty ones and a
    // failed tellg (-1).
    if (size <= 0 || size > std::numeric_limits<int>::max()) return false;
    in.seekg(0);
    // The atlas owns the font data (the CJK collection is some 20 MB) and frees it with
    // ImGui's allocator.
    void* data = ImGui::MemAlloc(static_cast<size_t>(size));
    if (!in.read(static_cast<char*>(data), size)) {
        // The atlas has not received the buffer yet, so it must be freed here.
        ImGui::MemFree(data);
        return false;
    }

    ranges_.clear();
    // Merges neighbouring code points into first/last pairs: 0x20 to 0x7E plus 0x416 gives 0x20,
    // 0x7E, 0x416, 0x416. The set is sorted, so the first code point too large for ImWchar ends
    // the loop.
    for (auto it = codePoints_.begin(); it != codePoints_.end();) {
        char32_t first = *it, last = *it;
        if (first > kLastStorable) break;
        for (++it; it != codePoints_.end() && *it == last + 1 && *it <= kLastStorable; ++it) last = *it;
        ranges_.push_back(static_cast<ImWchar>(first));
        ranges_.push_back(static_cast<ImWchar>(last));
    }
    // ImGui reads pairs up to this zero. It keeps the pointer, not a copy, which is why the ranges
    // live in a member.
    ranges_.push_back(0);

    ImFontConfig config;
    config.FontNo = faceIndex;
    config.FontDataOwnedByAtlas = true;
    font_ = atlas_->AddFontFromMemoryTTF(data, static_cast<int>(size), settings_.pixelSize, &config,
                                         ranges_.data());
    return font_ && atlas_->Build();
}

// Clearing first removes whatever a failed file bake left in the atlas. Emptying fontFile_ also
// makes later builds come straight here, since the search is not repeated.
void FontAtlas::bakeBuiltIn() {
    atlas_->Clear();
    ImFontConfig config;
    config.SizePixels = settings_.pixelSize;
    font_ = atlas_->AddFontDefault(&config);
    atlas_->Build();
    fontFile_.clear();
}

void FontAtlas::build() {
    if (!dirty_ && atlas_->IsBuilt()) return;
    atlas_->Clear();
    atlas_->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas_->FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;

    if (!fontSearched_) {
        fontSearched_ = true;
        if (settings_.searchSystemFonts) fontFile_ = findSystemFont(faceIndex_);
        if (fontFile_.empty() && !settings_.fontPath.empty()) {
            fontFile_ = settings_.fontPath;
            faceIndex_ = std::max(settings_.fontIndex, 0);
        }
        if (fontFile_.empty())
            Log::error("interface font: no Noto Sans CJK through fontconfig and no font path set; "
                       "using the built-in font, which draws Latin letters only");
    }
    if (!fontFile_.empty() && !bakeFromFile(fontFile_, faceIndex_)) {
        Log::error("interface font: cannot read \"" + fontFile_ +
                   "\" as a font; using the built-in font, which draws Latin letters only");
        bakeBuiltIn();
    } else if (fontFile_.empty()) {
        bakeBuiltIn();
    }
    // The OpenGL backend uploads RGBA; baking it now also marks the atlas ready for a frame.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas_->GetTexDataAsRGBA32(&pixels, &width, &height);
    dirty_ = false;
    ++generation_;
}

// Looks glyphs up without the fallback, as a substitute glyph would otherwise pass as present.
// Before the first build every printable character is missing, and a repeated character is
// reported each time.
std::u32string FontAtlas::missingGlyphs(std::string_view text) const {
    std::u32string missing;
    for (char32_t c : decodeUtf8(text)) {
        if (!needsGlyph(c)) continue;
        bool present = font_ && atlas_->IsBuilt() && c <= kLastStorable &&
                       font_->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr;
        if (!present) missing.push_back(c);
    }
    return missing;
}

} // namespace zf
