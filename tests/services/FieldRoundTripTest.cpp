// Every registered component's declared fields, moved off their defaults, written as the dump
// writes them and read back as a scene file: the reload gives the same fields and no load error.
// A field the reader skips, names differently or refuses (a default outside its own limits) fails.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/SceneFile.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

/// Moves every plain value off its default, staying inside the field's limits; references stay.
class NudgeVisitor final : public FieldVisitor {
public:
    void field(const char*, bool& v) override { v = !v; }
    void field(const char*, int32_t& v, const FieldLimits& limits) override { v = static_cast<int32_t>(nudged(v, 1, limits)); }
    void field(const char*, float& v, const FieldLimits& limits) override { v = static_cast<float>(nudged(v, 0.5, limits)); }
    void field(const char*, std::string& v) override { v += "~"; }
    void tag(const char*, std::string& v) override { v = v == "Wall" ? "Door" : "Wall"; } // still a known tag
    void field(const char*, Vec3& v) override { v += Vec3(1, 2, 3); }
    void field(const char*, Color& v) override { v = {0.125f, 0.25f, 0.5f, 0.75f}; }
    void field(const char*, GameObject*&) override {}
    void componentRef(const char*, const ComponentRefAccess&) override {}
    void record(const char*, const std::function<void(FieldVisitor&)>& body) override { body(*this); }
    void list(const char*, const ListAccess& a) override {
        if (a.size() == 0) a.resize(2);
        for (size_t i = 0; i < a.size(); ++i) a.element(i, *this);
    }

private:
    static double nudged(double v, double step, const FieldLimits& limits) {
        for (double candidate : {v + step, v - step}) {
            double inside = candidate;
            if (limits.judge(inside) == FieldLimits::Verdict::Inside) return candidate;
        }
        return v;
    }
};

nlohmann::json loadBack(TestWorld& tw, const nlohmann::json& written, const std::string& type) {
    const nlohmann::json file = {{"objects", {{{"name", "Holder"}, {"components", {written}}}}}};
    auto scene = SceneFile::parseScene(tw.world(), "Again", file.dump(), "again.json");
    if (!scene) return nullptr;
    for (auto& c : scene->findByPath("Holder")->components())
        if (type == c->typeName()) return SceneFile::dumpFields(*c);
    return nullptr;
}

TEST(FieldRoundTrip, EveryComponentsFieldsSurviveADumpAndAReload) {
    const std::vector<std::string> types = ComponentRegistry::names();
    ASSERT_FALSE(types.empty());
    for (const std::string& type : types) {
        SCOPED_TRACE(type);
        TestWorld tw;
        LogCapture log;
        SceneFile::resetErrorCount();
        const nlohmann::json first = {{"objects", {{{"name", "Holder"}, {"components", {{{"type", type}}}}}}}};
        auto scene = SceneFile::parseScene(tw.world(), "First", first.dump(), "first.json");
        ASSERT_NE(scene, nullptr);
        Component* original = nullptr;
        for (auto& c : scene->findByPath("Holder")->components())
            if (type == c->typeName()) original = c.get();
        ASSERT_NE(original, nullptr);
        NudgeVisitor nudge;
        original->declareFields(nudge);
        const nlohmann::json written = SceneFile::dumpFields(*original);

        const nlohmann::json reread = loadBack(tw, written, type);
        EXPECT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
        EXPECT_EQ(reread, written);
    }
}

} // namespace
} // namespace zf::test
