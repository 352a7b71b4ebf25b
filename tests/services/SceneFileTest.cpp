// Scene files: every kind of declared field set from JSON, references by path and to templates,
// and broken files that log an error naming the file, the object and the field without stopping
// the rest of the scene from loading.
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/services/SceneFile.h"
#include "platform/services/TextResources.h"
#include "platform/ui/Label.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {

/// A component with one field of every kind the loader knows.
class FieldSampler : public Component {
    ZF_COMPONENT(FieldSampler)
public:
    struct Tuning {
        int32_t rounds = 0;
        float spread = 0;
        void declareFields(FieldVisitor& f) {
            f.field("rounds", rounds);
            f.field("spread", spread);
        }
    };
    int32_t count = -1;
    float speed = -1;
    bool armed = false;
    std::string note;
    Vec3 offset{};
    Color tint{};
    GameObject* target = nullptr;
    GameObject* pattern = nullptr;
    Label* label = nullptr;
    std::vector<GameObject*> stops;
    Tuning tuning;

    void declareFields(FieldVisitor& f) override {
        f.field("count", count);
        f.field("speed", speed);
        f.field("armed", armed);
        f.field("note", note);
        f.field("offset", offset);
        f.field("tint", tint);
        f.field("target", target);
        f.field("pattern", pattern);
        f.field("label", label);
        f.field("stops", stops);
        f.field("tuning", tuning);
    }
};
ZF_REGISTER_COMPONENT(FieldSampler);

namespace {

using test::PrintTo;

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot_ = TextResources::root();
        TextResources::setRoot(tw.dataDir());
        std::filesystem::create_directories(tw.dataDir() / "templates");
        std::ofstream(tw.dataDir() / "templates" / "Spark.json")
            << R"({"name": "Spark", "components": [{"type": "FieldSampler", "target": "."}],
                  "children": [{"name": "Core", "children": [{"name": "Glow", "components": [{"type": "Label", "text": "dim"}]}]}]})";
        SceneFile::resetErrorCount();
    }
    void TearDown() override { TextResources::setRoot(previousRoot_); }

    std::unique_ptr<Scene> parse(const nlohmann::json& objects) {
        return SceneFile::parseScene(tw.world(), "Test", nlohmann::json{{"objects", objects}}.dump(), "test.json");
    }

    TestWorld tw;
    LogCapture log;
    std::filesystem::path previousRoot_;
};

TEST_F(SceneFileTest, SetsEveryKindOfFieldAndResolvesReferences) {
    auto scene = parse(nlohmann::json::parse(R"([
      {"name": "Rig", "tag": "Player", "layer": 9, "static": true, "active": false,
       "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "components": [{"type": "FieldSampler", "count": 7, "speed": 2.5, "armed": true,
         "note": "привет 你好", "offset": [4, 5, 6], "tint": [1, 0.5, 0.25, 1],
         "target": "Board/Sign", "pattern": "@Spark", "label": "Board/Sign",
         "stops": ["Board", "Board/Sign"], "tuning": {"rounds": 3, "spread": 0.5}}]},
      {"name": "Board", "children": [
        {"name": "Sign", "components": [{"type": "Label", "text": "Open"}]}]}
    ])"));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
    GameObject* rig = scene->findByPath("Rig");
    GameObject* sign = scene->findByPath("Board/Sign");
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(rig->tag, "Player");
    EXPECT_EQ(rig->layer, 9);
    EXPECT_TRUE(rig->isStatic);
    EXPECT_FALSE(rig->activeSelf());
    EXPECT_EQ(rig->transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(rig->transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(rig->transform().localScale(), Vec3(2, 2, 2));

    auto* s = rig->getComponent<FieldSampler>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->count, 7);
    EXPECT_FLOAT_EQ(s->speed, 2.5f);
    EXPECT_TRUE(s->armed);
    EXPECT_EQ(s->note, "привет 你好");
    EXPECT_EQ(s->offset, Vec3(4, 5, 6));
    EXPECT_FLOAT_EQ(s->tint.g, 0.5f);
    EXPECT_EQ(s->target, sign);
    EXPECT_EQ(s->label, sign->getComponent<Label>());
    EXPECT_EQ(s->stops, (std::vector<GameObject*>{scene->findByPath("Board"), sign}));
    EXPECT_EQ(s->tuning.rounds, 3);
    EXPECT_FLOAT_EQ(s->tuning.spread, 0.5f);
    ASSERT_NE(s->pattern, nullptr);
    EXPECT_TRUE(s->pattern->isTemplate());
    EXPECT_EQ(s->pattern, tw->findTemplate("Spark")) << "one template object, shared";
    auto* inTemplate = s->pattern->getComponent<FieldSampler>();
    ASSERT_NE(inTemplate, nullptr);
    EXPECT_EQ(inTemplate->target, s->pattern) << "\".\" is the template's own root";
}

struct BrokenCase {
    const char* name;
    const char* object;     ///< the broken object, loaded beside a sound one
    const char* fragment;   ///< what the error line must name
};

class BrokenObjectTest : public SceneFileTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenObjectTest, LogsFileObjectAndFieldAndLoadsTheRest) {
    const BrokenCase& c = GetParam();
    auto scene = parse(nlohmann::json::array(
        {nlohmann::json::parse(c.object),
         nlohmann::json::parse(R"({"name": "Sound", "components": [{"type": "FieldSampler", "count": 3}]})")}));
    ASSERT_NE(scene, nullptr) << "a bad object does not cost the whole scene";
    EXPECT_GE(SceneFile::errorCount(), 1);
    bool named = false;
    for (const std::string& line : log.errors())
        named = named || (line.find("test.json") != std::string::npos && line.find(c.fragment) != std::string::npos);
    EXPECT_TRUE(named) << (log.errors().empty() ? "no error" : log.errors().back());
    GameObject* sound = scene->findByPath("Sound");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->getComponent<FieldSampler>()->count, 3);
}

INSTANTIATE_TEST_SUITE_P(
    SceneFile, BrokenObjectTest,
    ::testing::Values(
        BrokenCase{"TextForANumber", R"({"name": "Gun", "components": [{"type": "FieldSampler", "count": "seven"}]})",
                   "\"Gun [FieldSampler]\": field \"count\""},
        BrokenCase{"UnknownField", R"({"name": "Gun", "components": [{"type": "FieldSampler", "cuont": 7}]})",
                   "unknown field \"cuont\""},
        BrokenCase{"UnknownComponent", R"({"name": "Gun", "components": [{"type": "Flamethrower"}]})",
                   "unknown component type \"Flamethrower\""},
        BrokenCase{"MissingObject", R"({"name": "Gun", "components": [{"type": "FieldSampler", "target": "Nowhere"}]})",
                   "no object at \"Nowhere\""},
        BrokenCase{"MissingTemplate", R"({"name": "Gun", "components": [{"type": "FieldSampler", "pattern": "@Nope"}]})",
                   "template \"Nope\" not found"},
        BrokenCase{"WrongComponentOnTarget",
                   R"({"name": "Gun", "components": [{"type": "FieldSampler", "label": "Sound"}]})",
                   "has no component of the needed type"},
        BrokenCase{"ShortVector", R"({"name": "Gun", "position": [1, 2]})", "\"position\""},
        BrokenCase{"LayerOutOfRange", R"({"name": "Gun", "layer": 40})", "\"layer\""},
        BrokenCase{"NestedFieldOfRecord",
                   R"({"name": "Gun", "components": [{"type": "FieldSampler", "tuning": {"rounds": "three"}}]})",
                   "rounds"},
        BrokenCase{"PathInsideTheTree", R"({"name": "Gun", "children": [{"name": "Barrel", "layer": "x"}]})",
                   "Gun/Barrel"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(SceneFileTest, ACopyOfATemplateCanChangeItsDescendants) {
    auto scene = parse(nlohmann::json::parse(R"([
      {"template": "Spark", "name": "BigSpark", "scale": [2, 2, 2], "children": [
        {"path": "Core/Glow", "position": [0, 1, 0], "components": [{"type": "Label", "text": "bright"}]},
        {"name": "Extra"}]}
    ])"));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(SceneFile::errorCount(), 0);
    GameObject* glow = scene->findByPath("BigSpark/Core/Glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getComponent<Label>()->text, "bright");
    EXPECT_EQ(glow->transform().localPosition(), Vec3(0, 1, 0));
    EXPECT_NE(scene->findByPath("BigSpark/Extra"), nullptr) << "other children are still added";
    EXPECT_EQ(tw->findTemplate("Spark")->transform().find("Core/Glow")->gameObject().getComponent<Label>()->text, "dim")
        << "the template itself is untouched";

    log.clear();
    auto broken = parse(nlohmann::json::parse(R"([
      {"template": "Spark", "children": [{"path": "Core/Nope"}]},
      {"name": "Plain", "children": [{"path": "Core"}]}
    ])"));
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(log.containsError("no child at \"Core/Nope\""));
    EXPECT_TRUE(log.containsError("only among the children of a template copy"));
}

TEST_F(SceneFileTest, FilesThatAreNotScenesGiveNoSceneAndAnError) {
    for (const char* text : {"{ not json", "[1, 2, 3]", R"({"objects": 5})"}) {
        log.clear();
        EXPECT_EQ(SceneFile::parseScene(tw.world(), "Bad", text, "bad.json"), nullptr) << text;
        EXPECT_TRUE(log.containsError("bad.json")) << text;
    }
    EXPECT_EQ(SceneFile::loadScene(tw.world(), "DoesNotExist"), nullptr);
    EXPECT_TRUE(log.containsError("DoesNotExist"));
    EXPECT_FALSE(tw->loadSceneNow("DoesNotExist"));
}

TEST_F(SceneFileTest, NamesOutsideTheAssetFolderAreRefusedRatherThanMissing) {
    // Even when the file is there (scenes/../Outside is the asset folder's Outside.json): the
    // name alone decides.
    std::ofstream(tw.dataDir() / "Outside.json") << R"({"objects": []})";
    for (const std::string& name : {std::string("../Outside"), std::string("/etc/passwd"), std::string("")}) {
        SCOPED_TRACE(name);
        log.clear();
        EXPECT_EQ(SceneFile::loadScene(tw.world(), name), nullptr);
        EXPECT_EQ(SceneFile::loadTemplate(tw.world(), name), nullptr);
        EXPECT_TRUE(log.containsError("scene name \"" + name + "\" refused"));
        EXPECT_TRUE(log.containsError("template name \"" + name + "\" refused"));
        EXPECT_FALSE(log.containsError("not found"));
    }
}

} // namespace
} // namespace zf::test
