#pragma once
#include <string>

#include "platform/ui/UiRenderer.h"

namespace zf {

class FontAtlas;
class World;

/// The interface drawn over the picture in the window: the toolkit's draw data handed to
/// ImGui's OpenGL3 renderer, the font atlas uploaded again whenever it was rebaked.
/// Needs the window's GL context current from init() to destruction.
class UiLayer {
public:
    explicit UiLayer(FontAtlas& atlas);
    ~UiLayer();
    UiLayer(const UiLayer&) = delete;
    UiLayer& operator=(const UiLayer&) = delete;

    /// False (with the reason) when the GL renderer cannot start; the game then plays without
    /// drawn interface.
    bool init(std::string& error);
    /// Draws every active canvas of the world over what is in the frame buffer; the draw calls
    /// it made.
    int draw(World& world, int width, int height);

private:
    FontAtlas& atlas_;
    UiRenderer renderer_;
    bool ready_ = false;
    int uploadedGeneration_ = -1;
};

} // namespace zf
