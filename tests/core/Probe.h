#pragma once
// Test components for the engine core suites: a probe component that writes every step it
// receives into a journal, and a system that does the same for the system steps.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"

namespace zf::test {

/// The steps that ran, in order, as "label.step" lines.
struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& label, const char* step) { lines.push_back(label + "." + step); }
    void mark(std::string text) { lines.push_back(std::move(text)); }
    int count(const std::string& line) const;
    bool has(const std::string& line) const { return count(line) > 0; }
    void clear() { lines.clear(); }
};

/// A component that journals its lifecycle and frame steps; hooks let a test act inside a step.
/// Registered as "CoreProbe" so scene files can make it (those use CoreProbe::sceneJournal).
class CoreProbe : public Component {
    ZF_COMPONENT(CoreProbe)
public:
    /// Journal of probes made without one (by scene files).
    static Journal* sceneJournal;

    CoreProbe() : journal(sceneJournal) {}
    CoreProbe(Journal& j, std::string l) : label(std::move(l)), journal(&j) {}

    // Declared fields (scene files, template copies, the dump).
    std::string label = "probe";
    int32_t hits = 0;
    GameObject* target = nullptr;
    CoreProbe* partner = nullptr;
    std::vector<GameObject*> waypoints;

    Journal* journal;
    bool logFixed = true, logUpdate = true, logLate = true;
    int fixedSteps = 0, updates = 0;
    Vec3 awakePosition{};
    std::function<void(CoreProbe&)> onAwake, onStart, onUpdate, onLate;

    void declareFields(FieldVisitor& f) override {
        f.field("label", label);
        f.field("hits", hits);
        f.field("target", target);
        f.field("partner", partner);
        f.field("waypoints", waypoints);
    }
    void awake() override {
        awakePosition = transform().position();
        put("awake");
        if (onAwake) onAwake(*this);
    }
    void onEnable() override { put("onEnable"); }
    void start() override {
        put("start");
        if (onStart) onStart(*this);
    }
    void fixedUpdate() override {
        ++fixedSteps;
        if (logFixed) put("fixedUpdate");
    }
    void update() override {
        ++updates;
        if (logUpdate) put("update");
        if (onUpdate) onUpdate(*this);
    }
    void lateUpdate() override {
        if (logLate) put("lateUpdate");
        if (onLate) onLate(*this);
    }
    void onDisable() override { put("onDisable"); }
    void onDestroy() override { put("onDestroy"); }

private:
    void put(const char* step) {
        if (journal) journal->add(label, step);
    }
};

/// A system that journals its steps as "system.*" and counts fixed steps.
class ProbeSystem : public System {
public:
    explicit ProbeSystem(Journal& j) : journal(j) {}
    Journal& journal;
    int fixedSteps = 0;
    bool log = true;
    void fixedStep() override {
        ++fixedSteps;
        if (log) journal.add("system", "fixedStep");
    }
    void afterUpdate() override {
        if (log) journal.add("system", "afterUpdate");
    }
    void lateStep() override {
        if (log) journal.add("system", "lateStep");
    }
};

} // namespace zf::test
