// Finding objects and components: by name, path, tag, type, and through the hierarchy.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Probe.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

/// A second component type, to tell type searches apart.
class Marker : public Component {
    ZF_COMPONENT(Marker)
};

/// Base                       (tag Respawn)
///   Gate                     (tag Respawn, CoreProbe)
///     Hinge                  (Marker)
///   Shed   [inactive]        (tag Respawn, Marker)
///     Tool                   (CoreProbe)
/// Yard
///   Gate                     (same name as Base/Gate)
struct LookupScene {
    LookupScene() {
        World& w = tw.world();
        base = &w.createObject("Base");
        base->tag = "Respawn";
        gate = &w.createObject("Gate", &base->transform());
        gate->tag = "Respawn";
        gateProbe = &gate->addComponent<CoreProbe>(journal, "gate");
        hinge = &w.createObject("Hinge", &gate->transform());
        hingeMarker = &hinge->addComponent<Marker>();
        shed = &w.createObject("Shed", &base->transform());
        shed->tag = "Respawn";
        shedMarker = &shed->addComponent<Marker>();
        tool = &w.createObject("Tool", &shed->transform());
        toolProbe = &tool->addComponent<CoreProbe>(journal, "tool");
        shed->setActive(false);
        yard = &w.createObject("Yard");
        yardGate = &w.createObject("Gate", &yard->transform());
    }

    Journal journal; // outlives the world: its objects journal while they are torn down
    TestWorld tw;
    GameObject *base, *gate, *hinge, *shed, *tool, *yard, *yardGate;
    CoreProbe *gateProbe, *toolProbe;
    Marker *hingeMarker, *shedMarker;
};

class LookupTest : public ::testing::Test, public LookupScene {};

TEST_F(LookupTest, FindByNameAndPath) {
    World& w = tw.world();
    struct Case {
        const char* query;
        GameObject* expected;
    } cases[] = {
        {"Base", base},          {"Gate", gate},          {"Base/Gate", gate},     {"Yard/Gate", yardGate},
        {"Base/Gate/Hinge", hinge}, {"Hinge", hinge},     {"Shed", nullptr},       {"Base/Shed", nullptr},
        {"Base/Shed/Tool", nullptr}, {"Tool", nullptr},   {"Nowhere", nullptr},    {"Base/Nowhere", nullptr},
        {"Gate/Hinge", nullptr}, // a path starts at a root
    };
    for (const Case& c : cases) EXPECT_EQ(w.find(c.query), c.expected) << c.query;

    EXPECT_EQ(w.findIncludingInactive("Shed"), shed);
    EXPECT_EQ(w.findIncludingInactive("Tool"), tool);

    w.destroy(*yard);
    EXPECT_EQ(w.find("Yard"), nullptr) << "an object on its way out is not found any more";
    EXPECT_EQ(w.find("Yard/Gate"), nullptr);
}

TEST_F(LookupTest, FindWithTagSkipsInactiveObjects) {
    World& w = tw.world();
    EXPECT_EQ(w.findWithTag("Respawn"), base);
    EXPECT_EQ(w.findAllWithTag("Respawn"), (std::vector<GameObject*>{base, gate}));
    EXPECT_EQ(w.findWithTag("Player"), nullptr);
    EXPECT_TRUE(w.findAllWithTag("Player").empty());
    shed->setActive(true);
    EXPECT_EQ(w.findAllWithTag("Respawn"), (std::vector<GameObject*>{base, gate, shed}));
}

TEST_F(LookupTest, FindObjectOfType) {
    World& w = tw.world();
    EXPECT_EQ(w.findObjectOfType<CoreProbe>(), gateProbe);
    EXPECT_EQ(w.findObjectsOfType<CoreProbe>(), (std::vector<CoreProbe*>{gateProbe}));
    EXPECT_EQ(w.findObjectsOfType<CoreProbe>(true), (std::vector<CoreProbe*>{gateProbe, toolProbe}));
    EXPECT_EQ(w.findObjectOfType<Marker>(), hingeMarker);
    gateProbe->setEnabled(false);
    EXPECT_EQ(w.findObjectOfType<CoreProbe>(), nullptr) << "a disabled component is not found";
    EXPECT_EQ(w.findObjectOfType<CoreProbe>(true), gateProbe);
}

TEST_F(LookupTest, TypeLookupsKeepUpWithComponentsComingAndGoing) {
    World& w = tw.world();
    ASSERT_EQ(w.findObjectsOfType<Marker>(), (std::vector<Marker*>{hingeMarker}));
    ASSERT_EQ(w.findObjectsOfType<CoreProbe>(), (std::vector<CoreProbe*>{gateProbe}));
    Marker& late = yardGate->addComponent<Marker>();
    EXPECT_EQ(w.findObjectsOfType<Marker>(), (std::vector<Marker*>{hingeMarker, &late})) << "in creation order";
    EXPECT_EQ(w.findObjectsOfType<CoreProbe>(), (std::vector<CoreProbe*>{gateProbe})) << "other types untouched";
    shed->setActive(true);
    EXPECT_EQ(w.findObjectsOfType<Marker>(), (std::vector<Marker*>{hingeMarker, shedMarker, &late}));
    w.destroy(*hinge);
    w.step(1.0f / 60); // removal is carried out at the end of the frame
    EXPECT_EQ(w.findObjectsOfType<Marker>(), (std::vector<Marker*>{shedMarker, &late}));
    EXPECT_EQ(w.findObjectsOfType<CoreProbe>(), (std::vector<CoreProbe*>{gateProbe, toolProbe}));
}

// Lookups of systems are remembered; a system added later must still be found, and in step order.
TEST_F(LookupTest, FindSystemAfterSystemsAreAdded) {
    struct EarlyProbeSystem : ProbeSystem {
        using ProbeSystem::ProbeSystem;
        int order() const override { return -1; }
    };
    World& w = tw.world();
    EXPECT_EQ(w.findSystem<ProbeSystem>(), nullptr);
    auto& probe = static_cast<ProbeSystem&>(w.addSystem(std::make_unique<ProbeSystem>(journal)));
    EXPECT_EQ(w.findSystem<ProbeSystem>(), &probe);
    EXPECT_EQ(w.findSystem<EarlyProbeSystem>(), nullptr);
    auto& early = static_cast<EarlyProbeSystem&>(w.addSystem(std::make_unique<EarlyProbeSystem>(journal)));
    EXPECT_EQ(w.findSystem<ProbeSystem>(), &early) << "the first in step order, as the steps run";
    EXPECT_EQ(w.findSystem<EarlyProbeSystem>(), &early);
}

TEST_F(LookupTest, ComponentSearchThroughTheHierarchy) {
    EXPECT_EQ(gate->getComponent<CoreProbe>(), gateProbe);
    EXPECT_EQ(gate->getComponent<Marker>(), nullptr);
    EXPECT_EQ(base->getComponentInChildren<Marker>(), hingeMarker) << "depth first, the inactive Shed skipped";
    EXPECT_EQ(base->getComponentsInChildren<Marker>(), (std::vector<Marker*>{hingeMarker}));
    EXPECT_EQ(base->getComponentsInChildren<Marker>(true), (std::vector<Marker*>{hingeMarker, shedMarker}));
    EXPECT_EQ(shed->getComponentInChildren<CoreProbe>(), nullptr);
    EXPECT_EQ(shed->getComponentInChildren<CoreProbe>(true), toolProbe);
    EXPECT_EQ(hinge->getComponentInParent<CoreProbe>(), gateProbe);
    EXPECT_EQ(hinge->getComponentInParent<Marker>(), hingeMarker) << "the object itself comes first";
    EXPECT_EQ(yardGate->getComponentInParent<CoreProbe>(), nullptr);
}

/// A Marker subclass: lookups by the base class find it too.
class SubMarker : public Marker {
    ZF_COMPONENT(SubMarker)
};

/// What a search of every loaded scene finds: the answers the kept lists must match.
std::vector<GameObject*> scanForTag(World& w, std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* s : w.loadedScenes())
        for (auto& o : s->objects())
            if (o->activeInHierarchy() && !o->destroyRequested() && o->tag == tag) out.push_back(o.get());
    return out;
}
template <class T>
std::vector<T*> scanForType(World& w, bool includeInactive) {
    std::vector<T*> out;
    for (T* c : w.findObjectsOfType<T>(true)) // every live one, in creation order
        if (includeInactive || c->isActiveAndEnabled()) out.push_back(c);
    return out;
}
template <class T>
std::vector<T*> onActiveObjects(World& w) {
    std::vector<T*> out;
    for (T* c : w.componentsOnActiveObjects<T>()) out.push_back(c);
    return out;
}
template <class T>
std::vector<T*> scanOnActiveObjects(World& w) {
    std::vector<T*> out;
    for (T* c : w.findObjectsOfType<T>(true))
        if (c->gameObject().activeInHierarchy()) out.push_back(c);
    return out;
}

/// Every way an object's place in the lookups changes, one case each: after it (and after the
/// frame that carries out removals and loads) every kept list answers what a scan of the scenes
/// answers, in the same order.
TEST_F(LookupTest, KeptListsAnswerAsAScanOfTheScenes) {
    struct Case {
        const char* what;
        std::function<void(LookupScene&, World&)> act;
        std::vector<const char*> respawn; // names of the "Respawn" objects found afterwards, in order
    } cases[] = {
        {"nothing", [](LookupScene&, World&) {}, {"Base", "Gate"}},
        {"activate", [](LookupScene& t, World&) { t.shed->setActive(true); }, {"Base", "Gate", "Shed"}},
        {"deactivate parent", [](LookupScene& t, World&) { t.base->setActive(false); }, {}},
        {"off and on again", [](LookupScene& t, World&) {
             t.gate->setActive(false);
             t.gate->setActive(true);
         }, {"Base", "Gate"}},
        {"retag", [](LookupScene& t, World&) {
             t.gate->tag = "Player";
             t.yard->tag = "Respawn";
         }, {"Base", "Yard"}},
        {"retag an inactive object", [](LookupScene& t, World&) {
             t.tool->tag = "Respawn";
             t.shed->setActive(true);
         }, {"Base", "Gate", "Shed", "Tool"}},
        {"create", [](LookupScene& t, World& w) {
             w.createObject("Late", &t.yard->transform()).tag = "Respawn";
         }, {"Base", "Gate", "Late"}},
        {"add components", [](LookupScene& t, World&) {
             t.yardGate->addComponent<Marker>();
             t.shed->addComponent<SubMarker>();
             t.hinge->addComponent<SubMarker>();
         }, {"Base", "Gate"}},
        {"disable a component", [](LookupScene& t, World&) { t.hingeMarker->setEnabled(false); }, {"Base", "Gate"}},
        {"destroy", [](LookupScene& t, World& w) { w.destroy(*t.gate); }, {"Base"}},
        {"destroy then frame", [](LookupScene& t, World& w) {
             w.destroy(*t.shed);
             t.shed->setActive(true); // on its way out: stays out of the lookups
             w.step(1.0f / 60);
         }, {"Base", "Gate"}},
        {"copy", [](LookupScene& t, World& w) { w.instantiate(*t.base); }, {"Base", "Gate", "Base", "Gate"}},
        {"survive scene change", [](LookupScene& t, World& w) {
             w.dontDestroyOnLoad(*t.gate); // the whole hierarchy, after the regular scenes
             w.createObject("Newcomer").tag = "Respawn";
             w.replaceScenes(std::make_unique<Scene>("Next"));
             w.activeScene();
             w.createObject("InNext").tag = "Respawn";
         }, {"InNext", "Base", "Gate"}},
        {"two scenes", [](LookupScene& t, World& w) {
             w.createScene("Second");
             w.createObject("InSecond").tag = "Respawn";
             w.createObject("Later", &t.base->transform()).tag = "Respawn"; // joins the first scene
         }, {"Base", "Gate", "Later", "InSecond"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = std::make_unique<LookupScene>();
        World& w = t->tw.world();
        c.act(*t, w);
        std::vector<std::string> names;
        for (GameObject* o : w.findAllWithTag("Respawn")) names.push_back(o->name);
        EXPECT_EQ(names, std::vector<std::string>(c.respawn.begin(), c.respawn.end()));
        for (const char* tag : {"Respawn", "Untagged", "Player", "Nothing"}) {
            SCOPED_TRACE(tag);
            const std::vector<GameObject*> scan = scanForTag(w, tag);
            EXPECT_EQ(w.findAllWithTag(tag), scan);
            EXPECT_EQ(w.objectsWithTag(tag), scan);
            EXPECT_EQ(w.findWithTag(tag), scan.empty() ? nullptr : scan.front());
        }
        for (bool inactive : {false, true}) {
            EXPECT_EQ(w.findObjectsOfType<Marker>(inactive), scanForType<Marker>(w, inactive));
            EXPECT_EQ(w.findObjectsOfType<SubMarker>(inactive), scanForType<SubMarker>(w, inactive));
            EXPECT_EQ(w.findObjectsOfType<CoreProbe>(inactive), scanForType<CoreProbe>(w, inactive));
        }
        EXPECT_EQ(onActiveObjects<Marker>(w), scanOnActiveObjects<Marker>(w));
        EXPECT_EQ(onActiveObjects<CoreProbe>(w), scanOnActiveObjects<CoreProbe>(w));
    }
}

// The lists are kept from the first lookup on: a lookup between the steps must not go stale.
TEST_F(LookupTest, KeptListsFollowChangesBetweenLookups) {
    World& w = tw.world();
    ASSERT_EQ(w.findAllWithTag("Respawn"), (std::vector<GameObject*>{base, gate}));
    ASSERT_EQ(onActiveObjects<Marker>(w), (std::vector<Marker*>{hingeMarker}));
    shed->setActive(true);
    gate->setActive(false);
    EXPECT_EQ(w.findAllWithTag("Respawn"), (std::vector<GameObject*>{base, shed})) << "back in scene order";
    EXPECT_EQ(onActiveObjects<Marker>(w), (std::vector<Marker*>{shedMarker})) << "the Hinge went with its Gate";
    gate->setActive(true);
    shedMarker->setEnabled(false);
    EXPECT_EQ(w.findAllWithTag("Respawn"), (std::vector<GameObject*>{base, gate, shed}));
    EXPECT_EQ(onActiveObjects<Marker>(w), (std::vector<Marker*>{hingeMarker, shedMarker})) << "enabled or not";
    EXPECT_EQ(w.findObjectsOfType<Marker>(), (std::vector<Marker*>{hingeMarker}));
    shed->tag = "Untagged";
    EXPECT_EQ(w.findAllWithTag("Respawn"), (std::vector<GameObject*>{base, gate}));
    EXPECT_EQ(w.findWithTag("Untagged"), hinge);
    w.destroy(*base);
    EXPECT_TRUE(w.findAllWithTag("Respawn").empty()) << "gone as soon as removal is asked";
    EXPECT_EQ(onActiveObjects<Marker>(w), (std::vector<Marker*>{hingeMarker, shedMarker}))
        << "components, as by their objects' state, go at the end of the frame";
    w.step(1.0f / 60);
    EXPECT_TRUE(onActiveObjects<Marker>(w).empty());
    EXPECT_EQ(w.findWithTag("Untagged"), yard);
    EXPECT_TRUE(w.findObjectsOfType<Marker>(true).empty());
}

// A frame that removes a few of many objects: what goes leaves every lookup and frame step at the
// frame's end, what stays keeps its order, and references to what went read as none.
TEST_F(LookupTest, RemovedComponentsLeaveEveryListAtTheFrameEnd) {
    World& w = tw.world();
    std::vector<GameObject*> crowd;
    std::vector<CoreProbe*> probes;
    for (int i = 0; i < 30; ++i) {
        // The fifth rides on the fourth: it is removed, then the fourth with it.
        GameObject& o = w.createObject("Crowd" + std::to_string(i), i == 4 ? &crowd[3]->transform() : &yard->transform());
        probes.push_back(&o.addComponent<CoreProbe>(journal, "c" + std::to_string(i)));
        if (i % 2 == 0) o.addComponent<Marker>();
        if (i % 5 == 0) o.addComponent<SubMarker>();
        crowd.push_back(&o);
    }
    probes[29]->target = crowd[3];
    probes[29]->partner = probes[4];
    probes[29]->waypoints = {crowd[3], crowd[5], crowd[10]};
    w.step(1.0f / 60);
    ASSERT_EQ(onActiveObjects<Marker>(w), scanOnActiveObjects<Marker>(w));
    ASSERT_EQ(w.findObjectsOfType<SubMarker>(true), scanForType<SubMarker>(w, true));
    crowd[9]->setActive(false); // off before it goes: in no active list either way
    for (int i : {0, 4, 3, 9, 10, 28}) w.destroy(*crowd[static_cast<size_t>(i)]);
    w.destroy(*shed); // inactive, with a Marker and a child CoreProbe
    w.step(1.0f / 60);
    EXPECT_EQ(onActiveObjects<Marker>(w), scanOnActiveObjects<Marker>(w));
    EXPECT_EQ(onActiveObjects<CoreProbe>(w), scanOnActiveObjects<CoreProbe>(w));
    for (bool inactive : {false, true}) {
        EXPECT_EQ(w.findObjectsOfType<Marker>(inactive), scanForType<Marker>(w, inactive));
        EXPECT_EQ(w.findObjectsOfType<SubMarker>(inactive), scanForType<SubMarker>(w, inactive));
        EXPECT_EQ(w.findObjectsOfType<CoreProbe>(inactive), scanForType<CoreProbe>(w, inactive));
    }
    std::vector<CoreProbe*> left = {gateProbe};
    for (int i = 0; i < 30; ++i)
        if (i != 0 && i != 3 && i != 4 && i != 9 && i != 10 && i != 28) left.push_back(probes[static_cast<size_t>(i)]);
    EXPECT_EQ(w.findObjectsOfType<CoreProbe>(true), left);
    journal.clear();
    w.step(1.0f / 60);
    std::vector<std::string> updates, expected;
    for (const std::string& line : journal.lines)
        if (line.ends_with(".update")) updates.push_back(line);
    for (CoreProbe* p : left) expected.push_back(p->label + ".update");
    EXPECT_EQ(updates, expected) << "the survivors step, in the order they were made";
    EXPECT_EQ(probes[29]->target, nullptr);
    EXPECT_EQ(probes[29]->partner, nullptr);
    EXPECT_EQ(probes[29]->waypoints, (std::vector<GameObject*>{nullptr, crowd[5], nullptr}));
}

// Objects that switch off and on for a whole session (muzzle flashes, pooled effects) leave the
// kept lists no longer than what they hold, whether their tag and type are looked up or not, and
// the lookups still answer as a scan does.
TEST_F(LookupTest, KeptListsStayBoundedOverALongSession) {
    World& w = tw.world();
    (void)onActiveObjects<Marker>(w); // the type's list is kept from its first lookup on
    const size_t before = w.keptListEntries();
    for (int frame = 0; frame < 2000; ++frame) {
        hinge->setActive(false); // "Untagged" and a Marker, neither looked up again
        hinge->setActive(true);
        shed->setActive(frame % 2 == 0); // "Respawn", a Marker under it
        if (frame % 500 == 0) (void)w.findAllWithTag("Respawn");
        w.step(1.0f / 60);
    }
    EXPECT_LT(w.keptListEntries(), before + 200) << "grew with every switch";
    for (const char* tag : {"Respawn", "Untagged"}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(w.findAllWithTag(tag), scanForTag(w, tag));
    }
    EXPECT_EQ(onActiveObjects<Marker>(w), scanOnActiveObjects<Marker>(w));
}

// A type lookup answers for base classes and leaves unrelated ones alone, on any object.
TEST_F(LookupTest, ComponentTypeAnswersIncludeBaseClasses) {
    SubMarker& sub = yardGate->addComponent<SubMarker>();
    Marker& plain = yardGate->addComponent<Marker>();
    EXPECT_EQ(yardGate->getComponent<Marker>(), &sub) << "the first that is a Marker";
    EXPECT_EQ(yardGate->getComponent<SubMarker>(), &sub);
    EXPECT_EQ(yardGate->getComponents<Marker>(), (std::vector<Marker*>{&sub, &plain}));
    EXPECT_EQ(yardGate->getComponents<SubMarker>(), (std::vector<SubMarker*>{&sub}));
    EXPECT_EQ(yardGate->getComponent<Component>(), &sub);
    EXPECT_EQ(yardGate->getComponent<CoreProbe>(), nullptr);
    EXPECT_EQ(hinge->getComponent<SubMarker>(), nullptr) << "a plain Marker is no SubMarker";
    EXPECT_EQ(gate->getComponent<Marker>(), nullptr);
    EXPECT_EQ(tw->findObjectsOfType<Marker>(), (std::vector<Marker*>{hingeMarker, &sub, &plain}));
    EXPECT_EQ(tw->findObjectsOfType<SubMarker>(), (std::vector<SubMarker*>{&sub}));
}

} // namespace
} // namespace zf::test
