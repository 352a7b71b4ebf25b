// Scene files: every kind of declared field set from JSON, references by path and to templates,
// and broken files that log an error naming the file, the object and the field without stopping
// the rest of the scene from loading.
#include <fstream>
#include <map>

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
    // A record nested in a component. It isn't a component itself and needs no registration: it
    // has its own declareFields, and the sampler hands it to the visitor as one field under the
    // key "tuning".
    struct Tuning {
        int32_t rounds = 0;
        float spread = 0;
        void declareFields(FieldVisitor& f) {
            f.field("rounds", rounds);
            f.field("spread", spread);
        }
    };
    /// A list of records holding references.
    struct Waypoint {
        GameObject* at = nullptr;
        Label* sign = nullptr;
        float wait = 0;
        void declareFields(FieldVisitor& f) {
            f.field("at", at);
            f.field("sign", sign);
            f.field("wait", wait);
        }
    };
    // The -1 defaults differ from the values the tests load, so a field the loader skipped can't
    // pass for one it set.
    int32_t count = -1;
    float speed = -1;
    bool armed = false;
    std::string note;
    Vec3 offset{};
    Color tint{};
    GameObject* target = nullptr;
    // Declared just like target. The JSON text picks the kind of reference: "@Spark" names a
    // template, while "Board/Sign" is a path to an object in the scene.
    GameObject* pattern = nullptr;
    // The JSON gives the path of an object, and the loader has to find the Label on it. An object
    // without one is an error of its own, apart from a path that leads nowhere.
    Label* label = nullptr;
    std::vector<GameObject*> stops;
    Tuning tuning;
    std::vector<Waypoint> route;
    std::string surface = "Untagged"; ///< a tag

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
        f.field("route", route);
        // Declared with tag() although the member is a plain string, so the value is checked
        // against the known tags. "Mud" is an error here, but note would take it as ordinary text.
        f.tag("surface", surface);
    }
};
// Makes the name "FieldSampler" usable as a component "type" in JSON. A name without a
// registration is reported as an unknown component type, as "Flamethrower" is below.
ZF_REGISTER_COMPONENT(FieldSampler);

namespace {

using test::PrintTo;

// Gives each test its own world and an asset folder holding one template, Spark. The asset root
// and the error count are static and outlive a test, so SetUp and TearDown have to put them in
// order.
class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before setRoot replaces it, since TearDown has to put this value back. The
        // fixture's members are built before SetUp runs, so it is the root in force once tw
        // exists.
        previousRoot_ = TextResources::root();
        TextResources::setRoot(tw.dataDir());
        std::filesystem::create_directories(tw.dataDir() / "templates");
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before a test loads it. Glow sits two levels down and says "dim", which lets tests tell
        // the template from a changed copy.
        std::ofstream(tw.dataDir() / "templates" / "Spark.json")
            << R"({"name": "Spark", "components": [{"type": "FieldSampler", "target": "."}],
                  "children": [{"name": "Core", "children": [{"name": "Glow", "components": [{"type": "Label", "text": "dim"}]}]}]})";
        // The count carries over from earlier tests in the same process; without this their errors
        // would fail the checks for zero.
        SceneFile::resetErrorCount();
    }
    void TearDown() override { TextResources::setRoot(previousRoot_); }

    // Wraps the array as {"objects": [...]} and loads it as text, under the file name that error
    // lines must then carry. The objects are already parsed JSON, so text that is malformed has to
    // go to parseScene directly. Dumping also sorts the keys of each object, so a case can't rely
    // on the order its keys are written in.
    std::unique_ptr<Scene> parse(const nlohmann::json& objects) {
        return SceneFile::parseScene(tw.world(), "Test", nlohmann::json{{"objects", objects}}.dump(), "test.json");
    }

    // The scenes that tests load are locals of the test body, so they are destroyed before this
    // world is.
    TestWorld tw;
    LogCapture log;
    std::filesystem::path previousRoot_;
};

// Rig comes first and refers to Board and Sign, which are listed after it. Its references can
// therefore be resolved only once the whole tree has been built, not while Rig is being read.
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
    // The message shows the first logged error. The check for an empty log is needed because
    // front() on an empty list is undefined.
    EXPECT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
    // Rig was loaded with "active": false, so this also shows that a path finds an inactive
    // object.
    GameObject* rig = scene->findByPath("Rig");
    GameObject* sign = scene->findByPath("Board/Sign");
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(rig->tag, "Player");
    EXPECT_EQ(rig->layer, 9);
    EXPECT_TRUE(rig->isStatic);
    EXPECT_FALSE(rig->activeSelf());
    EXPECT_EQ(rig->transform().localPosition(), Vec3(1, 2, 3));
    // The angle gets a small tolerance, where position and scale must match exactly.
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
    // Compared as a whole list, so the order of the entries in the file counts as well as the
    // objects they name.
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

// One object with a single mistake in it. The name becomes part of the test's name, so it may hold
// only letters, digits and underscores and must not repeat within the list.
struct BrokenCase {
    const char* name;
    const char* object;     ///< the broken object, loaded beside a sound one
    const char* fragment;   ///< what the error line must name
};

// SceneFileTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base. Each case runs with a new
// world and an error count of zero.
class BrokenObjectTest : public SceneFileTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenObjectTest, LogsFileObjectAndFieldAndLoadsTheRest) {
    const BrokenCase& c = GetParam();
    // The broken object goes first, so the sound one shows that loading went on after the error.
    // Cases can also refer to it by its path, "Sound".
    auto scene = parse(nlohmann::json::array(
        {nlohmann::json::parse(c.object),
         nlohmann::json::parse(R"({"name": "Sound", "components": [{"type": "FieldSampler", "count": 3}]})")}));
    ASSERT_NE(scene, nullptr) << "a bad object does not cost the whole scene";
    // At least one: a single mistake may be reported more than once, and the text of the line is
    // what matters below.
    EXPECT_GE(SceneFile::errorCount(), 1);
    bool named = false;
    // The file name and the fragment must stand in the same line. Two errors that each hold one of
    // them don't count.
    for (const std::string& line : log.errors())
        named = named || (line.find("test.json") != std::string::npos && line.find(c.fragment) != std::string::npos);
    EXPECT_TRUE(named) << (log.errors().empty() ? "no error" : log.errors().back());
    GameObject* sound = scene->findByPath("Sound");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->getComponent<FieldSampler>()->count, 3);
}

// Numbers are chosen around the limits of their types. 1e300 and 1e39 are finite doubles but
// exceed the largest float, about 3.4e38. 4294967296 is 2^32, which would turn into layer 0 if it
// were cut to 32 bits. List indexes in messages count from 0, so in the route case the empty
// record is route[0] and the bad one route[1]. "Fire" belongs to no component at all, while "Play"
// is a known operation that nothing on Sound answers.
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
                   "Gun/Barrel"},
        BrokenCase{"NumberBeyondAFloat", R"({"name": "Gun", "components": [{"type": "FieldSampler", "speed": 1e300}]})",
                   "field \"speed\": expected a number"},
        BrokenCase{"ColourBeyondAFloat",
                   R"({"name": "Gun", "components": [{"type": "FieldSampler", "tint": [1, -1e300, 0]}]})",
                   "field \"tint\""},
        BrokenCase{"PositionBeyondAFloat", R"({"name": "Gun", "position": [0, 1e39, 0]})", "\"position\""},
        BrokenCase{"LayerBeyond32Bits", R"({"name": "Gun", "layer": 4294967296})", "\"layer\""},
        BrokenCase{"UnknownTag", R"({"name": "Gun", "tag": "Playr"})", "\"tag\": \"Playr\" is not a known tag"},
        BrokenCase{"UnknownTagInAField", R"({"name": "Gun", "components": [{"type": "FieldSampler", "surface": "Mud"}]})",
                   "\"Gun [FieldSampler]\": field \"surface\": \"Mud\" is not a known tag"},
        BrokenCase{"LayerWithoutAName", R"({"name": "Gun", "layer": 7})", "\"layer\": layer 7 has no name"},
        BrokenCase{"ButtonCallingNoOperation",
                   R"({"name": "Gun", "components": [{"type": "Button", "onClick": [{"target": "Sound", "method": "Fire"}]}]})",
                   "\"Gun [Button]\": field \"onClick[0].method\": \"Fire\" is not an operation of any component"},
        BrokenCase{"ButtonCallingWhatItsTargetLacks",
                   R"({"name": "Gun", "components": [{"type": "Button", "onClick": [{"target": "Sound", "method": "Play"}]}]})",
                   "field \"onClick[0].method\": no component of \"Sound\" answers \"Play\""},
        BrokenCase{"FieldOfARecordInAList",
                   R"({"name": "Gun", "components": [{"type": "FieldSampler", "route": [{}, {"wait": "long"}]}]})",
                   "field \"route[1].wait\""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// In the children of a template copy, "path" picks an object the copy already has and "name" adds
// a new one. The entry for Glow must change the Label that is there: had it added a second one,
// the first could still say "dim".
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
    // Looks at the template after its copy was changed, to show that the two don't share
    // components.
    EXPECT_EQ(tw->findTemplate("Spark")->transform().find("Core/Glow")->gameObject().getComponent<Label>()->text, "dim")
        << "the template itself is untouched";

    // Drops what the first half logged, so the checks below see the errors of the second scene
    // alone. The error count isn't reset, and nothing after this reads it.
    log.clear();
    // Two different mistakes with "path": a path the copy doesn't have, and a path under Plain,
    // which is no template copy and so has nothing to look up. Both are logged while the scene
    // itself still loads.
    auto broken = parse(nlohmann::json::parse(R"([
      {"template": "Spark", "children": [{"path": "Core/Nope"}]},
      {"name": "Plain", "children": [{"path": "Core"}]}
    ])"));
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(log.containsError("no child at \"Core/Nope\""));
    EXPECT_TRUE(log.containsError("only among the children of a template copy"));
}

// Unlike a broken object, a broken frame leaves nothing to load. The three texts fail at different
// stages: the JSON syntax, the type of the top level, and the type of "objects". They go to
// parseScene directly because parse() would wrap them in a valid frame.
TEST_F(SceneFileTest, FilesThatAreNotScenesGiveNoSceneAndAnError) {
    for (const char* text : {"{ not json", "[1, 2, 3]", R"({"objects": 5})"}) {
        // Cleared for each text, or the first one's error would satisfy the check for the later
        // ones.
        log.clear();
        EXPECT_EQ(SceneFile::parseScene(tw.world(), "Bad", text, "bad.json"), nullptr) << text;
        EXPECT_TRUE(log.containsError("bad.json")) << text;
    }
    EXPECT_EQ(SceneFile::loadScene(tw.world(), "DoesNotExist"), nullptr);
    EXPECT_TRUE(log.containsError("DoesNotExist"));
    // The world passes the same failure on as false.
    EXPECT_FALSE(tw->loadSceneNow("DoesNotExist"));
}

// A list that grows may move its elements in memory. A loader that remembered the address of
// route[0].at from the first entry would later write to freed memory, so a reference has to find
// its element again when it is resolved.
TEST_F(SceneFileTest, AComponentListedTwiceOnACopyKeepsTheReferencesOfBoth) {
    // The second entry's longer lists grow the copy's lists after the first entry's references
    // were read and before they are resolved.
    auto scene = parse(nlohmann::json::parse(R"([
      {"name": "Post", "components": [{"type": "Label", "text": "here"}]},
      {"name": "Far"},
      {"template": "Spark", "name": "Copy", "components": [
        {"type": "FieldSampler", "pattern": "@Spark", "stops": ["Post"], "route": [{"at": "Post", "sign": "Post"}]},
        {"type": "FieldSampler", "pattern": null,
         "stops": ["Post", "Far", "Post", "Far", "Post", "Far", "Post", "Far", "Far"],
         "route": [{"wait": 1}, {"wait": 2, "at": "Far"}, {}, {}, {}, {}, {}, {}, {"sign": "Post"}]}]}
    ])"));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
    GameObject* post = scene->findByPath("Post");
    GameObject* far = scene->findByPath("Far");
    GameObject* copy = scene->findByPath("Copy");
    ASSERT_NE(copy, nullptr);
    auto* s = copy->getComponent<FieldSampler>();
    ASSERT_NE(s, nullptr);
    // The second entry's nine stops replace the first entry's single one; they aren't added after
    // it.
    EXPECT_EQ(s->stops, (std::vector<GameObject*>{post, far, post, far, post, far, post, far, far}));
    // Fatal on failure, because the lines below index up to route[8].
    ASSERT_EQ(s->route.size(), 9u);
    EXPECT_EQ(s->route[0].at, post) << "set by the first entry, kept by the second";
    EXPECT_EQ(s->route[0].sign, post->getComponent<Label>());
    EXPECT_FLOAT_EQ(s->route[0].wait, 1);
    EXPECT_EQ(s->route[1].at, far);
    EXPECT_EQ(s->route[8].sign, post->getComponent<Label>());
    // Elements the list gains start from the record's defaults, so a key left out stays null.
    EXPECT_EQ(s->route[8].at, nullptr);
    EXPECT_EQ(s->pattern, nullptr) << "the later entry's null wins over the earlier reference";
    EXPECT_EQ(s->target, copy) << "the template's own reference still points at the copy";
}

/// An asset folder's templates and a scene that together are hostile to the loader.
struct HostileCase {
    std::string name;
    std::map<std::string, std::string> templates; ///< name -> file text
    // The whole file as raw text, not just its objects, so that a case can hold JSON that doesn't
    // parse.
    std::string scene;
    std::vector<std::string> fragments; ///< all in one error line
    bool sceneLoads;                    ///< false: the whole file is refused
};

// Googletest finds this through the argument's namespace, so it has to stay beside HostileCase.
// Failure messages then show the name alone, not the contents of the struct, which can hold very
// long texts.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

std::string nestedChildren(int depth) {
    // This opening is 13 characters long, and the eighty-deep case inserts a sibling object at
    // offset 13, just inside the array. A change to the text here has to change that offset too.
    std::string text = R"({"objects": [)";
    // Each object adds two levels of JSON, itself and its children array, to the two around them
    // all. A depth of 80 makes 162 levels, which still parses and then meets the limit of 64
    // objects. A depth of 10000 makes 20002, beyond the 200 at which the whole file is refused.
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

/// T0 copies T1, which copies T2, and so on: a chain of distinct templates.
std::map<std::string, std::string> templateChain(int length) {
    std::map<std::string, std::string> files;
    // The last file holds a plain object, so the chain ends without naming a template that doesn't
    // exist. With a length of 20, T0 to T15 are the 16 templates that may nest, and the error
    // falls in T15.json, where T16 would be the next.
    for (int i = 0; i < length; ++i)
        files["T" + std::to_string(i)] = i + 1 < length ? R"({"children": [{"template": "T)" + std::to_string(i + 1) + R"("}]})"
                                                          : std::string(R"({"name": "Last"})");
    return files;
}

/// D0 holds a copy of D1 at its deepest level, D1 one of D2, and so on; each is levels deep.
std::map<std::string, std::string> templateTower(int count, int levels) {
    std::map<std::string, std::string> files;
    for (int i = 0; i < count; ++i) {
        std::string text = R"({"name": "D)" + std::to_string(i) + R"(", "children": [)";
        // Starts at 2 because the root and the innermost object are two of the levels. With levels
        // = 4 this adds two N's, giving D0/N/N/D1. The closing loop below must run equally often
        // or the JSON won't balance.
        for (int d = 2; d < levels; ++d) text += R"({"name": "N", "children": [)";
        // The next template's root takes the deepest level of this one, so a further template adds
        // levels - 1. For 2 templates of 40 that makes 40 + 39 = 79 levels, over the limit of 64,
        // though each file alone is within it.
        text += i + 1 < count ? R"({"template": "D)" + std::to_string(i + 1) + R"("})" : std::string(R"({"name": "End"})");
        for (int d = 2; d < levels; ++d) text += "]}";
        files["D" + std::to_string(i)] = text + "]}";
    }
    return files;
}

// Adds the parameter in the same way as BrokenObjectTest; the case's own templates are written
// beside Spark.
class HostileFileTest : public SceneFileTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFileTest, IsALoadErrorNamingTheFileAndTheCause) {
    const HostileCase& c = GetParam();
    // The templates must be on disk before the scene is parsed, since the scene names them and the
    // loader reads them from the asset folder.
    for (const auto& [name, text] : c.templates) std::ofstream(tw.dataDir() / "templates" / (name + ".json")) << text;
    auto scene = SceneFile::parseScene(tw.world(), "Test", c.scene, "test.json");
    EXPECT_EQ(scene != nullptr, c.sceneLoads);
    EXPECT_GE(SceneFile::errorCount(), 1);
    bool named = false;
    for (const std::string& line : log.errors()) {
        bool all = true;
        // Narrows down to lines that hold all the fragments. A cause reported in one line and its
        // file in another would leave the reader to guess which belong together.
        for (const std::string& f : c.fragments) all = all && line.find(f) != std::string::npos;
        named = named || all;
    }
    std::string errors;
    for (const std::string& line : log.errors()) errors += line + "\n";
    EXPECT_TRUE(named) << errors;
    // Cases whose file is refused as a whole have no scene to search. The others carry an object
    // named Sound beside the hostile part.
    if (scene) {
        EXPECT_NE(scene->findByPath("Sound"), nullptr) << "the rest of the scene loads";
    }
}

// An error is expected under the file holding the link that can't be followed, not the one where
// loading began: for A -> B -> A that is B.json. The number 1e999 is too large even for a double,
// so the parser rejects the text itself. In a scene that loses the whole file, in a template just
// that template. These files stay raw strings because json::parse in the test would throw on such
// a number.
INSTANTIATE_TEST_SUITE_P(
    SceneFile, HostileFileTest,
    ::testing::Values(
        HostileCase{"NumberTooLargeForADoubleInAScene",
                    {},
                    "{\"objects\": [{\"name\": \"Gun\",\n \"components\": [{\"type\": \"FieldSampler\", \"speed\": 1e999}]}]}",
                    {"test.json", "not valid JSON", "number overflow parsing '1e999'", "line 2"},
                    false},
        HostileCase{"NumberTooLargeForADoubleInATemplate",
                    {{"Hot", R"({"name": "Hot", "position": [0, -1e999, 0]})"}},
                    R"({"objects": [{"template": "Hot"}, {"name": "Sound"}]})",
                    {"templates/Hot.json", "number overflow"},
                    true},
        HostileCase{"TemplateThatCopiesItself",
                    {{"Loop", R"({"name": "Loop", "children": [{"name": "Inner", "children": [{"template": "Loop"}]}]})"}},
                    R"({"objects": [{"template": "Loop"}, {"name": "Sound"}]})",
                    {"templates/Loop.json", "object \"Loop/Inner/Loop\"", "includes itself: Loop -> Loop"},
                    true},
        HostileCase{"TemplatesThatCopyEachOther",
                    {{"A", R"({"name": "A", "children": [{"template": "B"}]})"},
                     {"B", R"({"name": "B", "children": [{"template": "A"}]})"}},
                    R"({"objects": [{"template": "A"}, {"name": "Sound"}]})",
                    {"templates/B.json", "template \"A\" includes itself: A -> B -> A"},
                    true},
        HostileCase{"CycleThroughATemplateReference",
                    {{"A", R"({"name": "A", "children": [{"template": "B"}]})"},
                     {"B", R"({"name": "B", "components": [{"type": "FieldSampler", "pattern": "@A"}]})"}},
                    R"({"objects": [{"template": "A"}, {"name": "Sound"}]})",
                    {"templates/B.json", "field \"pattern\"", "A -> B -> A"},
                    true},
        HostileCase{"TemplatesNestedTooDeep", templateChain(20),
                    R"({"objects": [{"template": "T0"}, {"name": "Sound"}]})",
                    {"templates/T15.json", "templates nest more than 16 deep: T0 -> T1 -> T2"},
                    true},
        HostileCase{"CopyOfATemplateThatWouldNestTooDeep", templateTower(2, 40),
                    R"({"objects": [{"template": "D0"}, {"name": "Sound"}]})",
                    {"templates/D0.json", "a copy of template \"D1\" here would nest objects deeper than 64 levels"},
                    true},
        HostileCase{"TemplatesAsDeepAsEachMayBeInTheLongestChain", templateTower(16, 64),
                    R"({"objects": [{"template": "D0"}, {"name": "Sound"}]})",
                    {"templates/D14.json", "object \"D14/N/N/N", "a copy of template \"D15\" here would nest"},
                    true},
        HostileCase{"ChildrenEightyDeep", {}, nestedChildren(80).insert(13, R"({"name": "Sound"}, )"),
                    {"test.json", "object \"N/N/N/N", "objects nest deeper than 64 levels"},
                    true},
        HostileCase{"ChildrenTenThousandDeep", {}, nestedChildren(10000),
                    {"test.json", "not valid JSON", "nest deeper than 200 levels"},
                    false}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

// Tells a real cycle from two harmless look-alikes. A reference to "@Mine" inside Mine points at
// the template being loaded and copies nothing. Two copies of Spark side by side use a template
// twice, but neither lies inside the other, so a check that merely remembered the names already
// seen would be wrong.
TEST_F(SceneFileTest, TemplatesThatNameThemselvesOrShareAPartAreNoCycle) {
    std::ofstream(tw.dataDir() / "templates" / "Mine.json")
        << R"({"name": "Mine", "components": [{"type": "FieldSampler", "pattern": "@Mine"}],
              "children": [{"template": "Spark"}, {"template": "Spark", "name": "Spark2"}]})";
    auto scene = parse(nlohmann::json::parse(R"([{"template": "Mine"}, {"template": "Mine", "name": "Mine2"}])"));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
    GameObject* mine = tw->findTemplate("Mine");
    ASSERT_NE(mine, nullptr);
    // Compared on the template itself, where the reference must lead back to the very object that
    // holds it.
    EXPECT_EQ(mine->getComponent<FieldSampler>()->pattern, mine);
    EXPECT_NE(scene->findByPath("Mine2/Spark2/Core/Glow"), nullptr);

}

// The accepting side of the limits that the hostile cases go beyond: objects exactly 64 deep, and
// a chain of exactly 16 templates.
TEST_F(SceneFileTest, ObjectsNestedAsDeepAsAllowedLoadWhole) {
    auto deep = SceneFile::parseScene(tw.world(), "Deep", nestedChildren(64), "deep.json");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
    std::string deepest = "N";
    // Starts at 1 because the path already holds one name; 63 more make the 64 levels.
    for (int i = 1; i < 64; ++i) deepest += "/N";
    EXPECT_NE(deep->findByPath(deepest), nullptr);

    // The longest chain of templates, each holding a copy of the next.
    for (const auto& [name, text] : templateTower(16, 4))
        std::ofstream(tw.dataDir() / "templates" / (name + ".json")) << text;
    // With 4 levels to a template the chain reaches 15 * 3 + 4 = 49 objects deep. That stays below
    // 64, so the number of templates is the one limit this part touches.
    auto tower = parse(nlohmann::json::parse(R"([{"template": "D0"}])"));
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
    std::string top = "D0";
    // Follows the shape templateTower builds: two N's lie between the root of one template and the
    // root of the next, and D15 ends in End.
    for (int i = 1; i < 16; ++i) top += "/N/N/D" + std::to_string(i);
    EXPECT_NE(tower->findByPath(top + "/N/N/End"), nullptr);
}

TEST_F(SceneFileTest, NamesOutsideTheAssetFolderAreRefusedRatherThanMissing) {
    // Even when the file is there (scenes/../Outside is the asset folder's Outside.json): the
    // name alone decides.
    std::ofstream(tw.dataDir() / "Outside.json") << R"({"objects": []})";
    // A name that climbs out of the folder, an absolute path and an empty name. Scenes and
    // templates must refuse all three alike.
    for (const std::string& name : {std::string("../Outside"), std::string("/etc/passwd"), std::string("")}) {
        SCOPED_TRACE(name);
        log.clear();
        EXPECT_EQ(SceneFile::loadScene(tw.world(), name), nullptr);
        EXPECT_EQ(SceneFile::loadTemplate(tw.world(), name), nullptr);
        EXPECT_TRUE(log.containsError("scene name \"" + name + "\" refused"));
        EXPECT_TRUE(log.containsError("template name \"" + name + "\" refused"));
        // "Not found" would mean that the loader had gone looking for the file before judging its
        // name.
        EXPECT_FALSE(log.containsError("not found"));
    }
}
} // namespace
} // namespace zf::test
