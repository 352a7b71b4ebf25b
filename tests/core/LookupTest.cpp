// Finding objects and components: by name, path, tag, type, and through the hierarchy.
#include <gtest/gtest.h>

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
class LookupTest : public ::testing::Test {
protected:
    void SetUp() override {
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

} // namespace
} // namespace zf::test
