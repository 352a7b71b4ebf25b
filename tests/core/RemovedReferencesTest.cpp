// References to removed objects: every declared reference that named a removed object or one of
// its components reads as none after the frame; the others keep what they named, removal after
// removal (the places of a component's references are found once and then read directly).
#include <gtest/gtest.h>

#include <algorithm>

#include "Probe.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

/// A settings group with a reference, as components nest them.
struct AimSettings {
    GameObject* mark = nullptr;
    float reach = 1;
    void declareFields(FieldVisitor& f) {
        f.field("mark", mark);
        f.field("reach", reach);
    }
};

/// One field of every kind that can refer to an object, and plain lists beside them.
class Watcher : public Component {
    ZF_COMPONENT(Watcher)
public:
    GameObject* object = nullptr;
    CoreProbe* probe = nullptr;
    std::vector<GameObject*> objects;
    std::vector<CoreProbe*> probes;
    AimSettings aim;
    std::vector<AimSettings> aims;
    std::vector<std::string> sounds{"a", "b"};
    std::vector<float> weights{1, 2};

    void declareFields(FieldVisitor& f) override {
        f.field("object", object);
        f.field("probe", probe);
        f.field("objects", objects);
        f.field("probes", probes);
        f.field("aim", aim);
        f.field("aims", aims);
        f.field("sounds", sounds);
        f.field("weights", weights);
    }
};
ZF_REGISTER_COMPONENT(Watcher);

class RemovedReferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        World& w = tw.world();
        keep = &w.createObject("Keep");
        keepProbe = &keep->addComponent<CoreProbe>(journal, "keep");
        watcher = &w.createObject("Watcher").addComponent<Watcher>();
        tw.frames(1);
    }

    /// A new object with a probe, to be named by the watcher and removed.
    GameObject& doomed(const std::string& name, Transform* parent = nullptr) {
        GameObject& o = tw.world().createObject(name, parent);
        o.addComponent<CoreProbe>(journal, name);
        return o;
    }

    /// Points every reference of the watcher at o (and at the kept object beside it).
    void watch(GameObject& o) {
        auto* p = o.getComponent<CoreProbe>();
        watcher->object = &o;
        watcher->probe = p;
        watcher->objects = {&o, keep, &o};
        watcher->probes = {keepProbe, p};
        watcher->aim.mark = &o;
        watcher->aims = {{keep, 1}, {&o, 2}};
    }

    void expectOnlyKeptLeft() {
        EXPECT_EQ(watcher->object, nullptr);
        EXPECT_EQ(watcher->probe, nullptr);
        EXPECT_EQ(watcher->objects, (std::vector<GameObject*>{nullptr, keep, nullptr}));
        EXPECT_EQ(watcher->probes, (std::vector<CoreProbe*>{keepProbe, nullptr}));
        EXPECT_EQ(watcher->aim.mark, nullptr);
        ASSERT_EQ(watcher->aims.size(), 2u);
        EXPECT_EQ(watcher->aims[0].mark, keep);
        EXPECT_EQ(watcher->aims[1].mark, nullptr);
        EXPECT_EQ(watcher->sounds, (std::vector<std::string>{"a", "b"}));
    }

    Journal journal; // outlives the world
    TestWorld tw;
    GameObject* keep = nullptr;
    CoreProbe* keepProbe = nullptr;
    Watcher* watcher = nullptr;
};

TEST_F(RemovedReferencesTest, EveryKindOfReferenceToARemovedObjectReadsAsNone) {
    GameObject& target = doomed("Target");
    watch(target);
    tw.world().destroy(target);
    EXPECT_EQ(watcher->object, &target) << "removal takes effect at the end of the frame";
    tw.frames(1);
    expectOnlyKeptLeft();
}

TEST_F(RemovedReferencesTest, RemovalAfterRemovalClearsWhatTheFieldsHoldThen) {
    // The first removal finds where the watcher's references are; later ones read them there,
    // also from lists that have grown since and from a reference set to a new object.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        GameObject& target = doomed("Target" + std::to_string(round));
        watch(target);
        watcher->objects.insert(watcher->objects.end(), static_cast<size_t>(round), keep);
        tw.world().destroy(target);
        tw.frames(1);
        EXPECT_EQ(watcher->object, nullptr);
        EXPECT_EQ(watcher->probe, nullptr);
        EXPECT_EQ(watcher->aim.mark, nullptr);
        EXPECT_EQ(watcher->aims[1].mark, nullptr);
        EXPECT_EQ(std::count(watcher->objects.begin(), watcher->objects.end(), nullptr), 2);
        EXPECT_EQ(std::count(watcher->objects.begin(), watcher->objects.end(), keep), 1 + round);
        EXPECT_EQ(watcher->probes, (std::vector<CoreProbe*>{keepProbe, nullptr}));
    }
}

TEST_F(RemovedReferencesTest, AChildPutUnderARemovedObjectAfterTheRequestGoesWithIt) {
    GameObject& parent = doomed("Parent");
    tw.world().destroy(parent);
    GameObject& late = doomed("Late");
    late.transform().setParent(&parent.transform());
    watch(late);
    tw.frames(1);
    EXPECT_EQ(tw.world().find("Late"), nullptr);
    expectOnlyKeptLeft();
}

TEST_F(RemovedReferencesTest, ReferencesToLiveObjectsStay) {
    GameObject& other = doomed("Other");
    watch(*keep);
    tw.world().destroy(other);
    tw.frames(1);
    EXPECT_EQ(watcher->object, keep);
    EXPECT_EQ(watcher->probe, keepProbe);
    EXPECT_EQ(watcher->objects, (std::vector<GameObject*>{keep, keep, keep}));
    EXPECT_EQ(watcher->aim.mark, keep);
}

} // namespace
} // namespace zf::test
