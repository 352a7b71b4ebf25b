/*
 * Runs the objects of a game: it steps their components and systems each frame, swaps scenes,
 * copies and removes objects, and answers searches. Creation steps, callbacks and removal are kept
 * apart: destroy() only marks and queues, and flushDestroyed() does the real work at the end of
 * the frame or when scenes are unloaded. Components are given rising serial numbers when their
 * object is live, and the component lists are kept in that order so that dead entries can be found
 * quickly. Tag lists and lists of active components are allowed to go stale when objects switch,
 * and are put right at the next lookup or by tidyKeptLists().
 */
#include "platform/core/World.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/ReferenceSlots.h"
#include "platform/services/Preferences.h"

namespace zf {
namespace {
// The world that current() returns. A new world puts itself here and its destructor puts the
// former one back, while step() and replaceScenes() set it for as long as they run.
World* g_current = nullptr;

/// A visitor of the fields that can refer to objects: plain values are passed over.
class ReferenceVisitor : public FieldVisitor {
public:
    using FieldVisitor::field;
    void field(const char*, bool&) override {}
    void field(const char*, int32_t&, const FieldLimits&) override {}
    void field(const char*, float&, const FieldLimits&) override {}
    void field(const char*, std::string&) override {}
    void field(const char*, Vec3&) override {}
    void field(const char*, Color&) override {}
};

/// Points references of copied components at the copies of the objects they named.
class RemapVisitor final : public ReferenceVisitor {
public:
    using ReferenceVisitor::field;
    // Both maps must be complete before the first visit, since a field may name an object that was
    // copied after its own. Both are held by reference and must outlive the visitor.
    RemapVisitor(const std::unordered_map<GameObject*, GameObject*>& objects,
                 const std::unordered_map<Component*, Component*>& components)
        : objects_(objects), components_(components) {}
    void field(const char*, GameObject*& v) override {
        // An object outside the copied tree is not in the map, so a reference to it stays as it
        // was and the copy shares it with the original.
        if (auto it = objects_.find(v); it != objects_.end()) v = it->second;
    }
    void componentRef(const char*, const ComponentRefAccess& a) override {
        if (auto it = components_.find(a.get()); it != components_.end()) a.set(it->second);
    }
    void record(const char*, const std::function<void(FieldVisitor&)>& body) override { body(*this); }
    void list(const char*, const ListAccess& a) override {
        for (size_t i = 0, n = a.size(); i < n; ++i) a.element(i, *this);
    }

private:
    const std::unordered_map<GameObject*, GameObject*>& objects_;
    const std::unordered_map<Component*, Component*>& components_;
};
/// The objects being removed and their components, asked by address only: a removal in a horde
/// reads every reference and every object of the scene, and reading what they point at would
/// touch the memory of every zombie.
class RemovedObjects {
public:
    // The component addresses are gathered here, while the objects can still be read. After that a
    // question costs a binary search and nothing behind the asked pointer is read.
    explicit RemovedObjects(const std::vector<GameObject*>& all) : objects_(all.begin(), all.end()) {
        for (GameObject* o : all)
            for (const auto& c : o->components()) components_.push_back(c.get());
        std::sort(objects_.begin(), objects_.end());
        std::sort(components_.begin(), components_.end());
    }
    bool has(const GameObject* o) const { return o && std::binary_search(objects_.begin(), objects_.end(), o); }
    bool has(const Component* c) const { return c && std::binary_search(components_.begin(), components_.end(), c); }
    bool has(const std::unique_ptr<GameObject>& o) const { return has(o.get()); }

private:
    std::vector<const GameObject*> objects_;
    std::vector<const Component*> components_;
};

/// Clears references to objects and components that are being removed, so that a declared
/// reference never points at a removed object (it reads as "none" instead).
class ClearRemovedVisitor final : public ReferenceVisitor {
public:
    using ReferenceVisitor::field;
    explicit ClearRemovedVisitor(const RemovedObjects& gone) : gone_(gone) {}
    void field(const char*, GameObject*& v) override {
        if (gone_.has(v)) v = nullptr;
    }
    void componentRef(const char*, const ComponentRefAccess& a) override {
        if (gone_.has(a.get())) a.set(nullptr);
    }
    void record(const char*, const std::function<void(FieldVisitor&)>& body) override { body(*this); }
    void list(const char*, const ListAccess& a) override {
        // A list that cannot hold references is left alone, which saves a walk over its elements.
        if (!a.mayRefer) return;
        for (size_t i = 0, n = a.size(); i < n; ++i) a.element(i, *this);
    }

    /// The same for a component whose reference fields were found before.
    void clear(ReferenceSlots& slots) {
        // These are the addresses of the fields themselves, so each one is read and cleared in
        // place without declareFields running again.
        for (GameObject** o : slots.objects)
            if (gone_.has(*o)) *o = nullptr;
        for (const auto& c : slots.components)
            if (gone_.has(c.read(c.slot))) c.clear(c.slot);
        // These two kinds have no direct slot, so they take the same way as in an ordinary visit.
        for (const auto& a : slots.otherComponents) componentRef("", a);
        for (const auto& a : slots.lists) list("", a);
    }

private:
    const RemovedObjects& gone_;
};

/// Finds where a component's declared fields can refer to objects.
class ReferenceCollector final : public ReferenceVisitor {
public:
    using ReferenceVisitor::field;
    explicit ReferenceCollector(ReferenceSlots& out) : out_(out) {}
    // Keeps the address of the field and not its value, because the field may point at another
    // object by the time of the next removal.
    void field(const char*, GameObject*& v) override { out_.objects.push_back(&v); }
    void componentRef(const char*, const ComponentRefAccess& a) override {
        // The direct form needs all three parts; a reference that lacks one is kept whole and
        // handled through componentRef.
        if (a.slot && a.read && a.clear)
            out_.components.push_back({a.slot, a.read, a.clear});
        else
            out_.otherComponents.push_back(a);
    }
    void record(const char*, const std::function<void(FieldVisitor&)>& body) override { body(*this); }
    void list(const char*, const ListAccess& a) override {
        // The list is kept as a whole and not element by element, since its length may change
        // between removals and its elements may move.
        if (a.mayRefer) out_.lists.push_back(a);
    }

private:
    ReferenceSlots& out_;
};

/// Finds whether a component class declares anything that can refer to an object: a reference,
/// a component reference or a list (whose elements may be references, even when it is empty now).
/// A class declares the same fields whatever its state, so the answer holds for the class.
class RefersVisitor final : public ReferenceVisitor {
public:
    using ReferenceVisitor::field;
    bool refers = false;
    void field(const char*, GameObject*&) override { refers = true; }
    void componentRef(const char*, const ComponentRefAccess&) override { refers = true; }
    void record(const char*, const std::function<void(FieldVisitor&)>& body) override { body(*this); }
    void list(const char*, const ListAccess& a) override { refers = refers || a.mayRefer; }
};

/// Takes the dead components out of a list kept in creation order, keeping that order. dead holds
/// those of them the list should have, in creation order without repeats; the list is read from
/// the first one on, by address only. Should one be missing, the whole list is searched.
void dropInOrder(std::vector<Component*>& list, const std::vector<Component*>& dead, uint64_t (*serialOf)(const Component*)) {
    if (dead.empty()) return;
    // With serials 1, 2, 5, 7, 9 in the list and 5, 9 dead, the search lands on 5, so 1 and 2 are
    // not touched. Then 5 is skipped, 7 moves down one place and 9 is skipped, which leaves 1, 2,
    // 7. The components must still be in memory, as their serials are read here.
    const uint64_t first = serialOf(dead.front());
    auto out = std::lower_bound(list.begin(), list.end(), first,
                                [serialOf](const Component* c, uint64_t s) { return serialOf(c) < s; });
    size_t k = 0;
    for (auto in = out; in != list.end(); ++in) {
        // Matches in step with the dead list, which works only while both are in the same order. A
        // dead entry that is not in the list holds k back, and the ones behind it are then not
        // matched.
        if (k < dead.size() && *in == dead[k]) {
            ++k;
            continue;
        }
        *out++ = *in;
    }
    list.erase(out, list.end());
    // All were found, which is the normal end. Otherwise those still in the list are taken out by
    // address below, at the cost of a full pass.
    if (k == dead.size()) return;
    std::vector<Component*> byAddress(dead.begin(), dead.end());
    std::sort(byAddress.begin(), byAddress.end());
    std::erase_if(list, [&](Component* c) { return std::binary_search(byAddress.begin(), byAddress.end(), c); });
}
} // namespace

WorldServices::WorldServices() = default;
WorldServices::WorldServices(WorldServices&&) noexcept = default;
WorldServices& WorldServices::operator=(WorldServices&&) noexcept = default;
WorldServices::~WorldServices() = default;

World::World(WorldOptions options, WorldServices services)
    : options_(std::move(options)), random_(options_.seed), routines_(clock_),
      sceneSource_(std::move(services.scenes)), preferences_(std::move(services.preferences)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", Scene::Kind::Persistent)),
      templates_(std::make_unique<Scene>("Templates", Scene::Kind::Templates)) {
    // The persistent scene is live from the start, so objects moved there keep running. The
    // template scene is not made live here, which keeps the objects in it from being registered or
    // woken.
    persistent_->live_ = true;
    previous_ = g_current;
    g_current = this;
}

World::~World() {
    // Remove every object while the systems they registered with still exist.
    for (auto* scenes : {&scenes_})
        for (auto& s : *scenes)
            for (auto& o : s->objects_) destroy(*o);
    for (auto& o : persistent_->objects_) destroy(*o);
    // Runs the disable and destroy steps of the queued objects now, since no later frame will do
    // it.
    flushDestroyed();
    scenes_.clear();
    persistent_.reset();
    templates_.reset();
    // These entries point into systems_, so they go first.
    systemsByType_.clear();
    systems_.clear();
    if (g_current == this) g_current = previous_;
}

World* World::current() { return g_current; }

Preferences& World::preferences() {
    if (!preferences_) {
        Log::info("this world was given no preference store: its progress is kept in memory only");
        preferences_ = Preferences::inMemory();
    }
    return *preferences_;
}

System& World::addSystem(std::unique_ptr<System> system) {
    System& s = *system;
    systemsByType_.clear(); // a lookup that found none, or an earlier one in the order, is stale
    systems_.push_back(std::move(system));
    // The sort is stable, so systems with the same order() run in the order in which they were
    // added.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
    return s;
}

// The address of the test function serves as the key for the type. A search that finds nothing is
// remembered too, as nullptr, and that is why addSystem() has to empty the cache.
System* World::systemOfType(bool (*isOfType)(const System*)) const {
    for (const auto& [test, s] : systemsByType_)
        if (test == isOfType) return s;
    System* found = nullptr;
    for (const auto& s : systems_)
        if (isOfType(s.get())) {
            found = s.get();
            break;
        }
    systemsByType_.emplace_back(isOfType, found);
    return found;
}

// ---- Frame loop ---------------------------------------------------------------------------

void World::step(float realDelta) {
    World* saved = g_current;
    g_current = this;
    if (inputPoller_) inputPoller_();
    // The size is read again on each turn and the systems are reached by index, because a system
    // made on first use inside a step makes this vector grow.
    for (size_t k = 0; k < systems_.size(); ++k) systems_[k]->beginFrame();

    // The clock decides how many fixed steps fit into this frame. It may be none, and then the
    // fixed updates are passed over.
    const int fixedSteps = clock_.beginFrame(realDelta);
    for (int i = 0; i < fixedSteps; ++i) {
        clock_.beginFixedStep();
        // The count is taken before the loop, so a component added by a fixed update is not
        // reached in this pass. An index stays good when the vector grows, where an iterator would
        // not.
        for (size_t k = 0, n = fixedUpdateComponents_.size(); k < n; ++k) {
            Component* c = fixedUpdateComponents_[k];
            // A component has to have had its start step first. One created in the last frame gets
            // it in runStarts() below, so its first fixed update comes in a later frame.
            if (c->started_ && c->isActiveAndEnabled()) c->fixedUpdate();
        }
        for (size_t k = 0; k < systems_.size(); ++k) systems_[k]->fixedStep();
        clock_.endFixedStep();
    }

    // Placed after the fixed steps and before the updates, so a component that starts here gets
    // its first update in the same frame.
    runStarts();
    for (size_t k = 0, n = updateComponents_.size(); k < n; ++k) {
        Component* c = updateComponents_[k];
        if (c->started_ && c->isActiveAndEnabled()) c->update();
    }
    for (size_t k = 0; k < systems_.size(); ++k) systems_[k]->afterUpdate();

    // Timed routines go on after all updates and before the late updates, which therefore see what
    // the routines have moved.
    routines_.resumeTimed();

    for (size_t k = 0, n = lateUpdateComponents_.size(); k < n; ++k) {
        Component* c = lateUpdateComponents_[k];
        if (c->started_ && c->isActiveAndEnabled()) c->lateUpdate();
    }
    for (size_t k = 0; k < systems_.size(); ++k) systems_[k]->lateStep();

    routines_.resumeEndOfFrame();
    finishFrame();
    // Puts back the world that was current before, so one world may be stepped from within
    // another's step.
    g_current = saved;
}

void World::beginPicture() {
    for (size_t k = 0; k < systems_.size(); ++k) systems_[k]->beforePicture();
}

void World::endPicture() {
    for (size_t k = 0; k < systems_.size(); ++k) systems_[k]->afterPicture();
}

void World::runStarts() {
    std::vector<Component*> due;
    // Takes the whole list away first. A component created by one of the start steps goes into the
    // emptied list and starts in the next frame.
    due.swap(pendingStart_);
    for (Component* c : due) {
        // A component whose object was switched off and on before its start is listed twice; the
        // started mark lets the second entry pass without effect.
        if (c->destroyed_ || c->started_) continue;
        if (!c->isActiveAndEnabled()) continue; // starts when it is first enabled
        // Marked before the call, so whatever start() does already sees the component as started.
        c->started_ = true;
        c->start();
    }
}

void World::finishFrame() {
    const double now = clock_.time();
    for (size_t i = 0; i < delayedDestroy_.size();) {
        // The small allowance keeps rounding from putting a removal off by a frame. An object
        // given 2 seconds at time 10 goes at the end of the first frame whose time reaches 12.
        if (delayedDestroy_[i].first <= now + 1e-9) {
            GameObject* o = delayedDestroy_[i].second;
            // The entry is taken out before destroy() and the index stays, because the next entry
            // has moved into this place.
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
            destroy(*o);
        } else {
            ++i;
        }
    }
    // Removals are finished before any scene change, so a load below starts without waiting ones.
    flushDestroyed();

    // The request is moved out before loading. A scene that asks for another load while it wakes
    // then sets a new request, which this one does not overwrite.
    if (pendingAsync_ && clock_.frameCount() >= asyncReadyFrame_) {
        auto load = std::move(pendingAsync_);
        pendingAsync_.reset();
        // isDone is set last and also after a failure, so a caller that waits for it must look at
        // failed as well.
        load->failed = !loadNamed(load->sceneName);
        load->progress = 1;
        load->isDone = true;
    }
    if (!pendingLoad_.empty()) {
        const std::string name = std::move(pendingLoad_);
        // A moved-from string may hold anything, so it is emptied by hand. That must come before
        // the load, or a request made by the waking scene would be wiped out.
        pendingLoad_.clear();
        loadNamed(name);
    }
    tidyKeptLists();
}

// ---- Scenes -------------------------------------------------------------------------------

Scene& World::activeScene() {
    // There is always a scene to put objects in: with none loaded, an empty one is made on demand.
    // The newest scene counts as the active one.
    if (scenes_.empty()) createScene("Untitled");
    return *scenes_.back();
}

std::vector<Scene*> World::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    // The persistent scene comes last, so find() prefers an object of a regular scene over a kept
    // one with the same name.
    out.push_back(persistent_.get());
    return out;
}

Scene& World::createScene(std::string name) {
    auto scene = std::make_unique<Scene>(std::move(name));
    scene->live_ = true;
    // The rising number places the scene behind earlier ones in tag lookups.
    scene->searchOrder_ = sceneSerial_++;
    scenes_.push_back(std::move(scene));
    return *scenes_.back();
}

// Only notes the name; the load happens in finishFrame(). A second call before then replaces the
// first, and an empty name asks for nothing.
void World::loadScene(std::string name) { pendingLoad_ = std::move(name); }

std::shared_ptr<SceneLoad> World::loadSceneAsync(std::string name) {
    auto load = std::make_shared<SceneLoad>();
    load->sceneName = std::move(name);
    load->progress = 0.5f;
    pendingAsync_ = load;
    // The load itself still runs in one go in finishFrame(), but not before the frame count has
    // gone up by one. Until then the caller sees progress at 0.5.
    asyncReadyFrame_ = clock_.frameCount() + 1;
    return load;
}

bool World::loadSceneNow(const std::string& name) { return loadNamed(name); }

bool World::loadNamed(const std::string& name) {
    if (!sceneSource_) {
        Log::error("scene \"" + name + "\" cannot be loaded: this world was given no scene source");
        return false;
    }
    // The new scene is built in full while the old one is still in place, so a failure can return
    // here with nothing changed.
    std::unique_ptr<Scene> scene = sceneSource_->loadScene(*this, name);
    if (!scene) {
        Log::error("scene \"" + name + "\" could not be loaded; the current scene stays");
        return false;
    }
    replaceScenes(std::move(scene));
    return true;
}

void World::unloadRegularScenes() {
    for (auto& s : scenes_) {
        // Systems hear of it while the scene's objects are all still there to be read.
        for (size_t k = 0; k < systems_.size(); ++k) systems_[k]->onSceneUnloading(*s);
        for (auto& o : s->objects_)
            if (!o->destroyRequested_) destroy(*o);
    }
    // Done at once and not at the end of the frame, because the scenes that own the objects are
    // freed on the next line.
    flushDestroyed();
    scenes_.clear();
}

// Takes a scene that was built but is not live, removes the regular scenes and brings the new one
// to life. Objects in the persistent scene are not touched.
void World::replaceScenes(std::unique_ptr<Scene> scene) {
    World* saved = g_current;
    g_current = this;
    unloadRegularScenes();
    Scene& s = *scene;
    scenes_.push_back(std::move(scene));
    s.live_ = true;
    s.searchOrder_ = sceneSerial_++;
    // Every object's active state first, then the creation steps in file order.
    std::vector<GameObject*> order;
    // The pointers are copied out because a creation step may add objects to the scene, which
    // would upset a loop over objects_ itself.
    for (auto& o : s.objects_) order.push_back(o.get());
    for (GameObject* o : order) {
        Transform* p = o->transform().parent();
        // Reads the parent's finished state, so parents have to come before their children in the
        // scene's list.
        o->activeInHierarchy_ = o->activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
        relist(*o);
    }
    // All components are listed before the first awake step runs, so that step can find components
    // of objects further down the file.
    for (GameObject* o : order)
        for (auto& c : o->components_) track(*c);
    for (GameObject* o : order)
        if (o->activeInHierarchy_ && !o->destroyRequested_) activate(*o);
    for (size_t k = 0; k < systems_.size(); ++k) systems_[k]->onSceneLoaded(s);
    g_current = saved;
#if defined(__GLIBC__)
    // The old scene's freed memory goes back to the system: the allocator keeps it otherwise,
    // and a long session of scene changes (revivals, restarts) would keep growing.
    malloc_trim(0);
#endif
}

// A template is loaded once and then served from the index. A failed load is not remembered, so
// the next call tries again.
GameObject* World::findTemplate(const std::string& name) {
    for (auto& [n, o] : templateIndex_)
        if (n == name) return o;
    if (!sceneSource_) {
        Log::error("template \"" + name + "\" cannot be loaded: this world was given no scene source");
        return nullptr;
    }
    GameObject* root = sceneSource_->loadTemplate(*this, name);
    if (root) templateIndex_.emplace_back(name, root);
    return root;
}

void World::addTemplate(const std::string& name, GameObject& root) { templateIndex_.emplace_back(name, &root); }

std::vector<std::string> World::templateNames() const {
    std::vector<std::string> names;
    // One name may be listed more than once; the first place it appears decides its position here.
    for (const auto& [n, o] : templateIndex_)
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    return names;
}

// Only drops the name from the index and returns the root that findTemplate would have given, or
// nullptr. The objects stay, and removing them is up to the caller.
GameObject* World::forgetTemplate(const std::string& name) {
    GameObject* root = nullptr;
    for (const auto& [n, o] : templateIndex_)
        if (n == name && !root) root = o;
    // A loader may have listed the root as well as findTemplate: every entry goes.
    std::erase_if(templateIndex_, [&name](const auto& entry) { return entry.first == name; });
    return root;
}

// ---- Objects ------------------------------------------------------------------------------

GameObject& World::createObject(std::string name, Transform* parent) {
    // A child goes into the scene of its parent, whatever the active scene is.
    Scene& scene = parent && parent->gameObject().scene() ? *parent->gameObject().scene() : activeScene();
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *obj;
    o.scene_ = &scene;
    o.sceneSerial_ = objectSerial_++;
    o.isTemplate_ = scene.kind() == Scene::Kind::Templates;
    scene.objects_.push_back(std::move(obj));
    if (parent) {
        // Linked directly and not through setParent, which by default would keep the new object at
        // the world origin. This way its local placement stays zero and it sits on its parent. The
        // active state is worked out just below.
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
    }
    o.activeInHierarchy_ = scene.live() && (!parent || parent->gameObject().activeInHierarchy_);
    relist(o);
    return o;
}

// Makes an object that is not yet running: it is inactive, in no tag list and has no parent. The
// caller sets its values, and it comes to life when its scene does or at the end of copyTree().
GameObject& World::createStaged(Scene& scene, std::string name) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *obj;
    o.scene_ = &scene;
    o.sceneSerial_ = objectSerial_++;
    o.isTemplate_ = scene.kind() == Scene::Kind::Templates;
    o.activeInHierarchy_ = false;
    scene.objects_.push_back(std::move(obj));
    return o;
}

// Returns the kept lists for one type query, making them at the first request. Types that no one
// asks for cost nothing when components come and go.
World::TypedComponents& World::typed(uint32_t query, bool (*isOfType)(const Component*)) const {
    if (query >= componentsByType_.size()) componentsByType_.resize(query + 1);
    std::unique_ptr<TypedComponents>& slot = componentsByType_[query];
    if (slot) return *slot;
    // First asked for: gathered once from the live components, kept up to date from then on.
    slot = std::make_unique<TypedComponents>();
    slot->query = query;
    slot->isOfType = isOfType;
    // components_ is in creation order, so both new lists begin in that order too.
    for (Component* c : components_) {
        if (!ComponentTypes::is(*c, query, isOfType)) continue;
        slot->components.push_back(c);
        if (c->owner_->activeInHierarchy_) slot->active.push_back(c);
    }
    // The order of first requests is kept so that entriesOf() can tell which entries a class has
    // not been tested against yet.
    typedInOrder_.push_back(slot.get());
    return *slot;
}

const std::vector<World::TypedComponents*>& World::entriesOf(const Component& c) const {
    const uint32_t cls = c.classIndex();
    if (cls >= entriesByClass_.size()) entriesByClass_.resize(cls + 1);
    ClassEntries& known = entriesByClass_[cls];
    // Goes on where the last call for this class stopped. If a class was tested against 4 entries
    // and 6 exist now, only the last 2 are tested, and with none new the stored answer is returned
    // at once.
    for (; known.entriesKnown < typedInOrder_.size(); ++known.entriesKnown) {
        TypedComponents* entry = typedInOrder_[known.entriesKnown];
        if (ComponentTypes::is(c, entry->query, entry->isOfType)) known.entries.push_back(entry);
    }
    return known.entries;
}

const std::vector<Component*>& World::activeOfType(TypedComponents& entry) const {
    if (entry.activeTidy) return entry.active;
    std::erase_if(entry.active, [](const Component* c) {
        return c->destroyed_ || !c->owner_->activeInHierarchy_;
    });
    // One that switched off and on again since the last lookup is listed twice.
    auto outOfOrder = [](const Component* a, const Component* b) { return a->serial_ >= b->serial_; };
    // Equal neighbours count as out of order, which finds repeats as well. If the component with
    // serial 5 in 3, 5, 9 switches off and on, the list reads 3, 5, 9, 5; sorting and dropping
    // repeats gives 3, 5, 9 again.
    if (std::adjacent_find(entry.active.begin(), entry.active.end(), outOfOrder) != entry.active.end()) {
        std::sort(entry.active.begin(), entry.active.end(),
                  [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
        entry.active.erase(std::unique(entry.active.begin(), entry.active.end()), entry.active.end());
    }
    entry.activeTidy = true;
    return entry.active;
}

void World::listActive(GameObject& o) {
    for (auto& c : o.components_) {
        if (c->destroyed_) continue;
        for (TypedComponents* entry : entriesOf(*c)) {
            // Appending keeps the order only if this component is newer than the last one listed.
            // Otherwise the list is marked and the sort is left to the next lookup, so that a
            // switch stays cheap.
            if (!entry->active.empty() && entry->active.back()->serial_ >= c->serial_) entry->activeTidy = false;
            entry->active.push_back(c.get());
        }
    }
}

// Leaves the entries where they are and only marks the lists; activeOfType() drops them when
// someone asks next.
void World::unlistActive(GameObject& o) {
    for (auto& c : o.components_)
        for (TypedComponents* entry : entriesOf(*c)) entry->activeTidy = false;
}

// Puts the object into the tag list it belongs in now, or into none. It has to be called after
// each change of active state, removal mark, scene or tag, and does nothing when the list is
// already the right one.
void World::relist(GameObject& o) {
    TagList* want = nullptr;
    if (o.activeInHierarchy_ && !o.destroyRequested_ && !o.isTemplate_ && o.scene_ && o.scene_->live_) {
        auto it = tagLists_.find(o.tag.str());
        if (it == tagLists_.end()) it = tagLists_.emplace(o.tag.str(), TagList{}).first;
        want = &it->second;
    }
    if (want == o.tagList_) return;
    if (TagList* old = o.tagList_) {
        // Leaves a hole and does not close the gap, because moving the later objects would make
        // their stored slots wrong.
        old->objects[o.tagSlot_] = nullptr;
        ++old->holes;
    }
    o.tagList_ = want;
    if (!want) return;
    // Objects that switch on again come back after later ones: put in order at the next lookup.
    if (!want->objects.empty()) want->sorted = false;
    o.tagSlot_ = want->objects.size();
    want->objects.push_back(&o);
}

// Closes the holes and restores the search order before a lookup. Returns nullptr for a tag that
// no live object has had so far.
TagList* World::tidyTagList(std::string_view tag) const {
    auto it = tagLists_.find(tag);
    if (it == tagLists_.end()) return nullptr;
    TagList& list = it->second;
    if (list.holes == 0 && list.sorted) return &list;
    // The holes must go before sorting, as the comparison reads through the pointers.
    if (list.holes > 0) std::erase(list.objects, nullptr);
    auto before = [](const GameObject* a, const GameObject* b) {
        // Older scenes come first, and within a scene the object with the lower serial.
        const uint64_t sa = a->scene_->searchOrder_, sb = b->scene_->searchOrder_;
        return sa != sb ? sa < sb : a->sceneSerial_ < b->sceneSerial_;
    };
    if (!std::is_sorted(list.objects.begin(), list.objects.end(), before))
        std::sort(list.objects.begin(), list.objects.end(), before);
    // Closing holes and sorting both move objects, so each one is told its new slot; relist()
    // relies on it to clear the right entry.
    for (size_t i = 0; i < list.objects.size(); ++i) list.objects[i]->tagSlot_ = i;
    list.holes = 0;
    list.sorted = true;
    return &list;
}

void World::tidyKeptLists() {
    // Tidied once they are more than half waste: each tidy is paid for by as many switches as the
    // list has entries left, and lists looked up every frame are never that untidy.
    constexpr size_t kSlack = 32;
    for (auto& [tag, list] : tagLists_)
        if (list.holes > kSlack && list.holes * 2 > list.objects.size()) tidyTagList(tag);
    for (const auto& entry : componentsByType_)
        if (entry && !entry->activeTidy && entry->active.size() > 2 * entry->components.size() + kSlack)
            activeOfType(*entry);
}

// Counts holes and outdated entries too, so it shows how much the lists really hold and not how
// many objects are active.
size_t World::keptListEntries() const {
    size_t entries = 0;
    for (const auto& [tag, list] : tagLists_) entries += list.objects.size();
    for (const auto& entry : componentsByType_)
        if (entry) entries += entry->active.size();
    return entries;
}

bool World::classRefers(Component& c) {
    const uint32_t cls = c.classIndex();
    // -1 means not asked yet. The first component of a class is probed, and its 0 or 1 then serves
    // for the whole class.
    if (cls >= classRefers_.size()) classRefers_.resize(cls + 1, -1);
    if (classRefers_[cls] < 0) {
        RefersVisitor probe;
        c.declareFields(probe);
        classRefers_[cls] = probe.refers ? 1 : 0;
    }
    return classRefers_[cls] != 0;
}

// Enters a component into the lists it belongs in. It must run once per component, when its object
// is in a live scene, since the serial given here is the place at which flushDestroyed() later
// looks for it.
void World::track(Component& c) {
    c.serial_ = componentSerial_++;
    const bool active = c.owner_->activeInHierarchy_;
    for (TypedComponents* entry : entriesOf(c)) {
        entry->components.push_back(&c);
        if (active) entry->active.push_back(&c); // the newest: the list stays in order
    }
    components_.push_back(&c);
    // The tests here and for the step lists below must match those in flushDestroyed(), which uses
    // them to tell which lists a dead component is in.
    if (classRefers(c)) referringComponents_.push_back(&c);
    const unsigned steps = c.frameSteps();
    if (steps & Component::kFixedUpdate) fixedUpdateComponents_.push_back(&c);
    if (steps & Component::kUpdate) updateComponents_.push_back(&c);
    if (steps & Component::kLateUpdate) lateUpdateComponents_.push_back(&c);
}

void World::registerComponent(Component& c) {
    GameObject& o = *c.owner_;
    if (!o.scene_ || !o.scene_->live()) return; // registered when its scene goes live
    // Listed before awake(), so lookups made during that step already find the component.
    track(c);
    if (!o.activeInHierarchy_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    // The active state is asked again because awake() may have switched the object off. The flag
    // is set before the call, so a nested activation does not enable it twice.
    if (c.enabled_ && !c.enabledCalled_ && o.activeInHierarchy_) {
        c.enabledCalled_ = true;
        c.onEnable();
    }
    if (!c.started_) pendingStart_.push_back(&c);
}

void World::activate(GameObject& o) {
    // Goes by index and reads the size each time, since an awake step may add components to its
    // own object. Those were woken by registerComponent(), and the flags stop them from being
    // woken again here.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        if (!o.activeInHierarchy_) return; // an awake step switched its own object off
        Component* c = o.components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->awake();
        }
        if (c->enabled_ && !c->enabledCalled_ && o.activeInHierarchy_) {
            c->enabledCalled_ = true;
            c->onEnable();
        }
        if (!c->started_) pendingStart_.push_back(c);
    }
}

void World::deactivate(GameObject& o) {
    for (auto& cp : o.components_) {
        Component* c = cp.get();
        // Only a component that got onEnable() gets onDisable(), so the two calls stay in pairs.
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
        // Routines do not survive switching off, even those of a component that was not enabled.
        routines_.stopAllOf(c);
    }
}

// Lists a parent before its children. onActiveChanged() and copyTree() depend on that, as they
// read the parent's result when they reach a child.
void World::collectSubtree(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform_.children_) collectSubtree(c->gameObject(), out);
}

void World::onActiveChanged(GameObject& root, bool) {
    if (!root.scene_ || !root.scene_->live()) return;
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    std::vector<std::pair<GameObject*, bool>> changes;
    for (GameObject* o : subtree) {
        Transform* p = o->transform_.parent_;
        // A child switched off by itself stays off when its parent comes on. Its state does not
        // change, so neither it nor anything below it gets a callback.
        const bool now = o->activeSelf_ && !o->isTemplate_ && (!p || p->gameObject().activeInHierarchy_);
        if (now != o->activeInHierarchy_) {
            o->activeInHierarchy_ = now;
            relist(*o);
            if (now) listActive(*o);
            else unlistActive(*o);
            changes.emplace_back(o, now);
        }
    }
    // The callbacks run only after the whole subtree has its new state, so none of them sees a
    // half-switched tree.
    for (auto& [o, now] : changes) {
        // An object about to be removed is not woken any more, but it may still be switched off.
        if (o->destroyRequested_ && now) continue;
        if (now) activate(*o);
        else deactivate(*o);
    }
}

GameObject& World::instantiate(GameObject& original, Transform* parent) {
    Scene& scene = parent && parent->gameObject().scene() ? *parent->gameObject().scene() : activeScene();
    return copyTree(original, scene, parent);
}

GameObject& World::instantiateStaged(GameObject& original, Scene& scene, Transform* parent) {
    return copyTree(original, scene, parent);
}

// Copies the tree in two rounds: first all objects and components, then the references among them.
// In a live scene the copies are then listed and woken; in another scene they wait until it goes
// live.
GameObject& World::copyTree(GameObject& original, Scene& scene, Transform* parent) {
    std::vector<GameObject*> source;
    collectSubtree(original, source);
    std::unordered_map<GameObject*, GameObject*> objMap;
    std::unordered_map<Component*, Component*> compMap;

    std::vector<GameObject*> copies;
    for (GameObject* src : source) {
        GameObject& copy = createStaged(scene, src->name);
        copy.isTemplate_ = false;
        copy.tag = src->tag;
        copy.layer = src->layer;
        copy.isStatic = src->isStatic;
        copy.activeSelf_ = src->activeSelf_;
        copy.transform_.localPosition_ = src->transform_.localPosition_;
        copy.transform_.localRotation_ = src->transform_.localRotation_;
        copy.transform_.localScale_ = src->transform_.localScale_;
        if (src != &original) {
            // The parent's copy is already in the map because the source list has parents first.
            // The top object is left out, as its own parent is not part of the copy.
            Transform* p = &objMap.at(&src->transform_.parent_->gameObject())->transform_;
            copy.transform_.parent_ = p;
            p->children_.push_back(&copy.transform_);
        }
        for (auto& c : src->components_) {
            std::unique_ptr<Component> cc = c->clone();
            cc->owner_ = &copy;
            compMap[c.get()] = cc.get();
            // Kept in step with components_, one class index for each component.
            copy.componentClasses_.push_back(cc->classIndex());
            copy.components_.push_back(std::move(cc));
        }
        objMap[src] = &copy;
        copies.push_back(&copy);
    }
    RemapVisitor remap(objMap, compMap);
    for (GameObject* copy : copies)
        for (auto& c : copy->components_) c->declareFields(remap);

    GameObject& root = *copies.front();
    if (parent) {
        root.transform_.parent_ = parent;
        parent->children_.push_back(&root.transform_);
    }
    // The placements and parent links were written directly, without the setters that note a
    // change. One new stamp on the root is enough, because everything below it takes the newest
    // stamp up its chain.
    root.transform_.markDirty();
    if (!scene.live()) return root;
    for (GameObject* o : copies) {
        Transform* p = o->transform_.parent_;
        o->activeInHierarchy_ = o->activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
        relist(*o);
    }
    // Listing all copies before waking any lets an awake step find the other parts of the copy.
    for (GameObject* o : copies)
        for (auto& c : o->components_) track(*c);
    for (GameObject* o : copies)
        if (o->activeInHierarchy_) activate(*o);
    return root;
}

GameObject& World::instantiate(GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
    // Place the copy before its creation steps run, as they may read where they are.
    const bool wasActive = original.activeSelf_;
    // The copy takes over this flag, so with it off the copy is listed but not woken. It is put
    // back right after the copy is made, and setActive() below wakes the copy in its final place.
    original.activeSelf_ = false;
    GameObject& copy = instantiate(original, parent);
    original.activeSelf_ = wasActive;
    copy.transform_.setPositionAndRotation(position, rotation);
    copy.activeSelf_ = false;
    copy.setActive(wasActive);
    return copy;
}

void World::destroy(GameObject& object, float delaySeconds) {
    if (object.destroyRequested_) return;
    if (delaySeconds > 0) {
        // Until the time is up the object is not marked and lives on as normal. If it is removed
        // earlier some other way, flushDestroyed() drops this entry.
        delayedDestroy_.emplace_back(clock_.time() + delaySeconds, &object);
        return;
    }
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        // The whole subtree is marked at once, so searches no longer return any of it although it
        // stays in memory for now. A later destroy() on one of the children then returns early.
        o->destroyRequested_ = true;
        relist(*o);
    }
    destroyQueue_.push_back(&object);
}

void World::flushDestroyed() {
    // A disable or destroy step may ask for more removals. They gather in the emptied queue and
    // are handled in another round.
    while (!destroyQueue_.empty()) {
        std::vector<GameObject*> roots;
        roots.swap(destroyQueue_);
        std::vector<GameObject*> all;
        for (GameObject* r : roots) collectSubtree(*r, all);
        for (GameObject* o : all) {
            o->destroyRequested_ = true; // also a child put under it after the removal was asked for
            if (o->activeInHierarchy_) {
                o->activeInHierarchy_ = false;
                // The whole group is switched off before the first onDestroy() runs, so disable
                // steps come before destroy steps across all objects.
                deactivate(*o);
            }
            relist(*o);
        }
        for (GameObject* o : all)
            for (auto& c : o->components_) {
                routines_.stopAllOf(c.get());
                // A component that was never woken gets no destroy step. The mark set below also
                // keeps one that is listed twice from getting a second one.
                if (c->awoken_ && !c->destroyed_) c->onDestroy();
                c->destroyed_ = true;
            }
        const RemovedObjects gone(all);
        ClearRemovedVisitor clear(gone);
        // Only classes that can refer to an object are visited: most of a horde's are plain values.
        // Each component's reference fields are found once and read directly after that: a
        // removal in a horde would otherwise walk every field of every zombie.
        for (Component* c : referringComponents_) {
            // Dead components are skipped, since their own references go with them.
            if (c->destroyed_) continue;
            if (!c->references_) {
                c->references_ = std::make_unique<ReferenceSlots>();
                ReferenceCollector collect(*c->references_);
                c->declareFields(collect);
            }
            clear.clear(*c->references_);
        }
        for (GameObject* r : roots) {
            // Only a parent that stays has to forget the child. If the parent goes too, its list
            // of children goes with it.
            if (Transform* p = r->transform_.parent_; p && !gone.has(&p->gameObject())) {
                auto& sib = p->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), &r->transform_), sib.end());
            }
        }
        // The lists are long (every zombie's parts) and what goes is a few objects: the lists are
        // cut where the dead are, found by creation order, instead of reading every component.
        std::vector<Component*> dead;
        for (GameObject* o : all)
            for (auto& c : o->components_)
                if (c->serial_ != Component::kUntracked) dead.push_back(c.get());
        auto serialOf = [](const Component* c) { return c->serial_; };
        std::sort(dead.begin(), dead.end(), [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
        dead.erase(std::unique(dead.begin(), dead.end()), dead.end()); // an object queued with its parent
        dropInOrder(components_, dead, serialOf);
        {
            std::vector<Component*> referring;
            for (Component* c : dead)
                if (classRefers(*c)) referring.push_back(c);
            dropInOrder(referringComponents_, referring, serialOf);
        }
        std::vector<Component*> some;
        const unsigned stepBits[] = {Component::kFixedUpdate, Component::kUpdate, Component::kLateUpdate};
        std::vector<Component*>* stepLists[] = {&fixedUpdateComponents_, &updateComponents_, &lateUpdateComponents_};
        for (size_t i = 0; i < 3; ++i) {
            some.clear();
            for (Component* c : dead)
                if (c->frameSteps() & stepBits[i]) some.push_back(c);
            dropInOrder(*stepLists[i], some, serialOf);
        }
        std::unordered_map<TypedComponents*, std::vector<Component*>> deadOfType;
        for (Component* c : dead)
            for (TypedComponents* entry : entriesOf(*c)) deadOfType[entry].push_back(c);
        auto destroyed = [](const Component* c) { return c->destroyed_; };
        for (auto& [entry, theirs] : deadOfType) {
            dropInOrder(entry->components, theirs, serialOf);
            // The active list may be out of order and hold repeats, so it is filtered by the mark
            // and not by serial.
            std::erase_if(entry->active, destroyed);
        }
        std::erase_if(pendingStart_, destroyed);
        // Would otherwise leave a pointer to a freed object for finishFrame() to use when its time
        // came.
        delayedDestroy_.erase(std::remove_if(delayedDestroy_.begin(), delayedDestroy_.end(),
                                             [&](auto& d) { return gone.has(d.second); }),
                              delayedDestroy_.end());
        templateIndex_.erase(std::remove_if(templateIndex_.begin(), templateIndex_.end(),
                                            [&](auto& t) { return gone.has(t.second); }),
                             templateIndex_.end());
        // Erasing from the scenes frees the objects, so it comes last: the steps above still read
        // serials, marks and classes of the dead components.
        for (Scene* s : {persistent_.get(), templates_.get()}) {
            if (!s) continue;
            auto& v = s->objects_;
            v.erase(std::remove_if(v.begin(), v.end(), [&](auto& o) { return gone.has(o); }), v.end());
        }
        for (auto& s : scenes_) {
            auto& v = s->objects_;
            v.erase(std::remove_if(v.begin(), v.end(), [&](auto& o) { return gone.has(o); }), v.end());
        }
    }
}

void World::moveToScene(GameObject& root, Scene& target) {
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    Scene* from = root.scene_;
    if (!from || from == &target) return;
    for (GameObject* o : subtree) {
        auto& v = from->objects_;
        auto it = std::find_if(v.begin(), v.end(), [o](auto& p) { return p.get() == o; });
        if (it == v.end()) continue;
        target.objects_.push_back(std::move(*it));
        v.erase(it);
        o->scene_ = &target;
        // A new serial puts the object behind those already in the target scene. Parents are moved
        // first, so they keep a lower serial than their children.
        o->sceneSerial_ = objectSerial_++;
        // Found in its new place in the search order.
        if (TagList* list = o->tagList_) {
            // Taken out by hand because the tag, and so the list, stays the same. relist() would
            // see no change and leave the object at its old place.
            list->objects[o->tagSlot_] = nullptr;
            ++list->holes;
            o->tagList_ = nullptr;
        }
        relist(*o);
    }
}

void World::dontDestroyOnLoad(GameObject& object) {
    // The whole tree moves, from its topmost parent down, because a child left in the old scene
    // would be removed with it.
    GameObject& root = object.transform_.root().gameObject();
    moveToScene(root, *persistent_);
}

GameObject* World::find(std::string_view name) const {
    const bool isPath = name.find('/') != std::string_view::npos;
    for (Scene* s : loadedScenes()) {
        if (isPath) {
            GameObject* o = s->findByPath(std::string(name));
            // If the path leads to an inactive object, the search goes on in the next scene.
            if (o && o->activeInHierarchy_ && !o->destroyRequested_) return o;
            continue;
        }
        for (auto& o : s->objects_)
            if (o->activeInHierarchy_ && !o->destroyRequested_ && o->name == name) return o.get();
    }
    return nullptr;
}

GameObject* World::findIncludingInactive(std::string_view name) const {
    for (Scene* s : loadedScenes())
        for (auto& o : s->objects_)
            if (!o->destroyRequested_ && o->name == name) return o.get();
    return nullptr;
}

// Needs no check of the active state, since tag lists hold only active objects of live scenes that
// are not marked for removal. The first entry is the first in search order.
GameObject* World::findWithTag(std::string_view tag) const {
    const TagList* list = tidyTagList(tag);
    return list && !list->objects.empty() ? list->objects.front() : nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const { return objectsWithTag(tag); }

// Returns the kept list itself, without a copy. Switching, moving or removing an object with this
// tag changes it and may leave nullptr entries, so a caller that does so while looping should use
// findAllWithTag().
const std::vector<GameObject*>& World::objectsWithTag(std::string_view tag) const {
    static const std::vector<GameObject*> none;
    const TagList* list = tidyTagList(tag);
    return list ? list->objects : none;
}

} // namespace zf
