#pragma once
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace zf {

/// The glyphs of the interface: one font (Noto Sans CJK, which covers Latin, Cyrillic, Chinese,
/// Japanese and Korean) baked at one size into an ImGui font atlas holding exactly the code
/// points of the texts added, plus printable ASCII (numbers, prices, names typed by the player).
/// A whole CJK font would not fit a phone's texture budget; the game's texts need a few hundred.
///
/// The font file: Noto Sans CJK as fontconfig knows it; when fontconfig has none (a platform
/// without it, a machine without the font), the fontPath setting. With neither, one logged error
/// and ImGui's built-in font, which draws Latin only.
///
/// The engine layer knows no game texts: the game hands them in (all languages at once, so that
/// a change of language needs no rebuild). Main thread only.
class FontAtlas {
public:
    struct Settings {
        bool searchSystemFonts = true; ///< ask fontconfig for Noto Sans CJK first
        std::string fontPath;          ///< a TrueType/OpenType file (or collection) to use otherwise
        int fontIndex = 0;             ///< face within fontPath when it is a collection [Limit: >= 0]
        float pixelSize = 32;          ///< glyph height in the atlas; labels scale from it [Limit: 8..128]
    };

    FontAtlas();
    explicit FontAtlas(Settings settings);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    /// Adds the code points of UTF-8 text (invalid bytes are skipped). The atlas is rebuilt at
    /// the next build() when this brought new ones.
    void addText(std::string_view text);
    void addTexts(const std::vector<std::string>& texts);

    /// Whether texts brought code points since the last build (true before the first).
    bool needsBuild() const { return dirty_; }
    /// Finds the font (first time) and bakes the atlas when needed. Never fails: the worst case
    /// is the built-in Latin font.
    void build();

    /// The ImGui atlas (shared by the interface's ImGui context) and its only font.
    ImFontAtlas& imguiAtlas() { return *atlas_; }
    ImFont* font() const { return font_; }
    /// Path of the font file in use; empty for the built-in Latin font.
    const std::string& fontFile() const { return fontFile_; }
    /// Grows at every bake: the window code uploads the atlas texture again when it changes.
    int generation() const { return generation_; }

    /// Code points of text that the built atlas cannot draw, in order of appearance (line breaks
    /// and other control characters need no glyph and are never missing).
    std::u32string missingGlyphs(std::string_view text) const;

    /// Noto Sans CJK as fontconfig finds it: the file, and the face index within the collection.
    /// Empty when fontconfig has no such font.
    static std::string findSystemFont(int& faceIndex);
    /// UTF-8 to code points; invalid bytes are skipped.
    static std::u32string decodeUtf8(std::string_view text);

private:
    bool bakeFromFile(const std::string& path, int faceIndex);
    void bakeBuiltIn();

    Settings settings_;
    ImFontAtlas* atlas_;
    ImFont* font_ = nullptr;
    std::set<char32_t> codePoints_;
    std::vector<ImWchar> ranges_;      // ImGui glyph ranges: pairs of first/last, then 0
    std::string fontFile_;
    int faceIndex_ = 0;
    bool fontSearched_ = false;
    bool dirty_ = true;
    int generation_ = 0;
};

} // namespace zf
