// A scene file and the templates it copies, as a level designer may break them. The input is the
// scene's JSON, then any number of templates, each after a line "#template NAME"; the templates
// are written to an asset folder of their own, where the loader finds them by name.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/services/SceneFile.h"
#include "platform/services/TextResources.h"
#include "support/FuzzFolder.h"

namespace {

constexpr std::string_view kTemplateLine = "\n#template ";

bool plainName(std::string_view name) {
    if (name.empty() || name.size() > 40) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

/// Writes the templates that follow the scene text; answers the scene text.
std::string_view writeTemplates(std::string_view input) {
    const size_t first = input.find(kTemplateLine);
    std::string_view rest = first == std::string_view::npos ? std::string_view() : input.substr(first);
    while (!rest.empty()) {
        rest.remove_prefix(kTemplateLine.size());
        const size_t lineEnd = std::min(rest.find('\n'), rest.size());
        const std::string_view name = rest.substr(0, lineEnd);
        rest.remove_prefix(lineEnd);
        const size_t next = std::min(rest.find(kTemplateLine), rest.size());
        if (plainName(name))
            zf::fuzz::FuzzFolder::write("assets/templates/" + std::string(name) + ".json", rest.substr(0, next));
        rest.remove_prefix(next);
    }
    return input.substr(0, std::min(first, input.size()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zf::fuzz::quietLog();
    zf::TextResources::setRoot(zf::fuzz::FuzzFolder::path() / "assets");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zf::fuzz::FuzzFolder::clear();
    const std::string_view scene = writeTemplates(std::string_view(reinterpret_cast<const char*>(data), size));
    zf::WorldOptions options;
    options.dataDir = zf::fuzz::FuzzFolder::path() / "data";
    zf::World world(options);
    std::unique_ptr<zf::Scene> staged = zf::SceneFile::parseScene(world, "Fuzz", std::string(scene), "fuzz.json");
    zf::SceneFile::resetErrorCount();
    return 0;
}
