#include "platform/app/UiLayer.h"

#include <backends/imgui_impl_opengl3.h>

#include "platform/ui/FontAtlas.h"

namespace zf {

namespace {

/// Makes a context current for a scope and puts the previous one back.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

} // namespace

UiLayer::UiLayer(FontAtlas& atlas) : atlas_(atlas), renderer_(atlas) {}

UiLayer::~UiLayer() {
    if (!ready_) return;
    ContextScope scope(renderer_.context());
    ImGui_ImplOpenGL3_Shutdown();
}

bool UiLayer::init(std::string& error) {
    ContextScope scope(renderer_.context());
    ready_ = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!ready_) error = "the interface renderer could not start on this GL context";
    return ready_;
}

int UiLayer::draw(World& world, int width, int height) {
    if (!ready_) return 0;
    ImDrawData* data = renderer_.build(world, static_cast<float>(width), static_cast<float>(height));
    ContextScope scope(renderer_.context());
    ImGui_ImplOpenGL3_NewFrame(); // makes the shaders and buffers the first time
    if (atlas_.generation() != uploadedGeneration_) {
        // New texts brought new glyphs: the texture on the GPU is the old bake.
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
        uploadedGeneration_ = atlas_.generation();
    }
    if (!data) return 0;
    ImGui_ImplOpenGL3_RenderDrawData(data);
    int drawCalls = 0;
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (const ImDrawCmd& command : data->CmdLists[i]->CmdBuffer)
            drawCalls += command.UserCallback == nullptr && command.ElemCount > 0 ? 1 : 0;
    return drawCalls;
}

} // namespace zf
