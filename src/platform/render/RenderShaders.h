#pragma once

namespace zf {

/// GLSL 3.30 core sources of the renderer's programs (kept GLES 3.0-friendly: no features past it).
struct RenderShaders {
    /// The scene: instanced unit shapes, one directional light, ambient, surface patterns, fog.
    static const char* const kSceneVertex;
    static const char* const kSceneFragment;
    /// The overlay: flat shapes in pixels over the picture (the crosshair).
    static const char* const kOverlayVertex;
    static const char* const kOverlayFragment;
    /// Billboards: instanced camera-facing squares, round and soft-edged, blended (particles, sprites).
    static const char* const kBillboardVertex;
    static const char* const kBillboardFragment;
    /// Ribbons: triangle strips in world space with a colour per corner, blended (trails).
    static const char* const kStripVertex;
    static const char* const kStripFragment;
    /// The last frames, laid over the picture for motion blur: one triangle covering the screen.
    static const char* const kHistoryVertex;
    static const char* const kHistoryFragment;
    /// The 3-D view drawn smaller than the window, stretched over it (with kHistoryVertex).
    static const char* const kUpscaleFragment;
};

} // namespace zf
