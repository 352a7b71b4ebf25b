/*
 * Gives animation tests a small rig of objects and records what the animator does to it as plain
 * text lines that a test can compare. Key-frame messages are counted from EventProbe's list, while
 * state callbacks go through StateProbe into one journal. The constructor redirects the text
 * resource root, the controller cache and that journal, all shared by the whole process, and the
 * destructor undoes this, so two fixtures must not be alive at once.
 */
#include "AnimationFixture.h"

#include <algorithm>
#include <fstream>

#include "platform/animation/ControllerFile.h"
#include "platform/core/FieldVisitor.h"
#include "platform/services/TextResources.h"

namespace zf::test {

ZF_REGISTER_COMPONENT(EventProbe);
ZF_REGISTER_MESSAGE(EventProbe, ReloadFinish);
ZF_REGISTER_MESSAGE(EventProbe, FootstepSound);
ZF_REGISTER_MESSAGE(EventProbe, ZombieHit);
ZF_REGISTER_MESSAGE(EventProbe, MeleeHit);
ZF_REGISTER_STATE_BEHAVIOUR(StateProbe);

// Shared by all state probes; null means callbacks are not recorded.
std::vector<std::string>* StateProbe::journal = nullptr;

// Only whole lines match, so a line with extra text is not counted.
int EventProbe::count(const std::string& line) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), line));
}

void StateProbe::declareFields(FieldVisitor& fields) {
    fields.field("label", label);
    fields.field("volume", volume, FieldLimits::between(0, 10));
}

// A probe labelled "a" entering state "Walk" on layer 0 writes "a.enter Walk@0".
void StateProbe::onStateEnter(Animator&, const AnimatorStateInfo& state, int layer) {
    if (journal) journal->push_back(label + ".enter " + state.name + "@" + std::to_string(layer));
}

void StateProbe::onStateUpdate(Animator&, const AnimatorStateInfo& state, int layer) {
    // Counted even when no journal is set.
    ++updates;
    if (journal) journal->push_back(label + ".update " + state.name + "@" + std::to_string(layer));
}

void StateProbe::onStateExit(Animator&, const AnimatorStateInfo& state, int layer) {
    if (journal) journal->push_back(label + ".exit " + state.name + "@" + std::to_string(layer));
}

AnimationTest::AnimationTest() {
    // Must be read before setRoot replaces it, as the destructor puts this value back.
    previousRoot = TextResources::root();
    TextResources::setRoot(assets.path());
    AnimatorController::clearCache();
    StateProbe::journal = &journal;
}

AnimationTest::~AnimationTest() {
    // The journal is a member of this fixture, so a probe called after its end would otherwise
    // write through a dangling pointer.
    StateProbe::journal = nullptr;
    TextResources::setRoot(previousRoot);
    AnimatorController::clearCache();
}

void AnimationTest::write(const std::string& relative, const std::string& text) {
    const auto path = assets.path() / relative;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text can be read back as
    // soon as write returns.
    std::ofstream(path) << text;
}

std::shared_ptr<AnimatorController> AnimationTest::parse(const std::string& json) {
    return ControllerFile::parse(json, "Test", "test.json");
}

namespace {
GameObject& makeRig(World& w, const std::string& name) {
    GameObject& root = w.createObject(name);
    GameObject& arm = w.createObject("Arm", &root.transform());
    w.createObject("Hand", &arm.transform());
    w.createObject("Leg", &root.transform());
    // Sits on the root, the object that also gets the Animator; events() relies on this.
    root.addComponent<EventProbe>();
    return root;
}
} // namespace

Animator& AnimationTest::rig(std::shared_ptr<AnimatorController> controller, const std::string& name) {
    auto& animator = makeRig(tw.world(), name).addComponent<Animator>();
    animator.setController(std::move(controller));
    return animator;
}

Animator& AnimationTest::rig(const std::string& controllerAsset, const std::string& name) {
    GameObject& root = makeRig(tw.world(), name);
    auto animator = std::make_unique<Animator>();
    animator->controller = controllerAsset; // as a scene file sets it, before the animator wakes
    return static_cast<Animator&>(root.addComponent(std::move(animator)));
}

Transform& AnimationTest::bone(Animator& animator, const std::string& path) {
    Transform* t = animator.transform().find(path);
    if (!t) throw std::runtime_error("the rig has no bone " + path);
    return *t;
}

EventProbe& AnimationTest::events(Animator& animator) { return *animator.gameObject().getComponent<EventProbe>(); }

// Counts error lines holding every fragment, in any order; an empty list matches each line.
int AnimationTest::errorsWith(std::initializer_list<std::string> fragments) const {
    return static_cast<int>(std::count_if(log.errors().begin(), log.errors().end(), [&](const std::string& line) {
        return std::all_of(fragments.begin(), fragments.end(),
                           [&](const std::string& f) { return line.find(f) != std::string::npos; });
    }));
}

} // namespace zf::test
