#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneSource.h"
#include "platform/core/System.h"

namespace zf {

class Preferences;

struct WorldOptions {
    uint32_t seed = 1;
    bool headless = true;
};

/// What a World is given from outside at start-up: where its scenes come from and where the
/// saved progress is kept. Without a scene source every load fails with an error; without a
/// preference store the progress lives in memory for the World's life.
struct WorldServices {
    std::unique_ptr<SceneSource> scenes;
    std::unique_ptr<Preferences> preferences;
    WorldServices();
    WorldServices(WorldServices&&) noexcept;
    WorldServices& operator=(WorldServices&&) noexcept;
    ~WorldServices();
};

/// A scene load requested in the background; replaced when ready (at the end of a later frame).
struct SceneLoad {
    std::string sceneName;
    bool isDone = false;
    bool failed = false;
    float progress = 0;
};

/// The active objects that have one tag, in the order a search of the loaded scenes meets them;
/// kept by the World as objects come, go, switch on and off and change tags.
struct TagList {
    std::vector<GameObject*> objects; // nullptr: a hole left by one that went
    size_t holes = 0;
    bool sorted = true;
};

/// The components of one type that a World lookup returns, typed for the caller; a view that
/// holds until objects or components next come, go or switch on or off.
template <class T>
class ComponentView {
public:
    explicit ComponentView(const std::vector<Component*>& list) : list_(&list) {}
    struct Iterator {
        std::vector<Component*>::const_iterator at;
        T* operator*() const { return static_cast<T*>(*at); }
        Iterator& operator++() {
            ++at;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at != other.at; }
    };
    Iterator begin() const { return {list_->begin()}; }
    Iterator end() const { return {list_->end()}; }
    size_t size() const { return list_->size(); }

private:
    const std::vector<Component*>* list_;
};

/// Everything that runs: scenes and their objects, the clock, timed sequences, the random source,
/// the engine systems and the frame loop. One World at a time is current (World::current()).
class World {
public:
    explicit World(WorldOptions options = {}, WorldServices services = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* current();
    const WorldOptions& options() const { return options_; }

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Random& random() { return random_; }
    RoutineScheduler& routines() { return routines_; }
    Preferences& preferences();

    // ---- Frame loop -------------------------------------------------------------------------
    /// Runs one frame of the given real frame time (seconds).
    void step(float realDelta);
    /// Around reading a picture from the scene (a render list): the systems' picture-only poses
    /// go on and come off again (System::beforePicture, afterPicture).
    void beginPicture();
    void endPicture();
    /// Called at the start of every frame (input polling).
    void setInputPoller(std::function<void()> poll) { inputPoller_ = std::move(poll); }

    // ---- Scenes -------------------------------------------------------------------------------
    /// The scene that new objects go into.
    Scene& activeScene();
    Scene& persistentScene() { return *persistent_; }
    Scene& templateScene() { return *templates_; }
    std::vector<Scene*> loadedScenes() const;
    /// Loads a scene file by name in place of the current scenes, at the end of this frame.
    void loadScene(std::string name);
    /// Loads a scene file by name at the end of the next frame; the handle tells when it is done.
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string name);
    /// Loads at once (outside a frame: tests, start-up). False when the file failed to load.
    bool loadSceneNow(const std::string& name);
    /// Makes an empty regular scene the active one (fixtures made in code).
    Scene& createScene(std::string name);
    /// Makes a staged scene live in place of the regular scenes: awake and enable its objects.
    void replaceScenes(std::unique_ptr<Scene> scene);
    /// Loads a template by name from the asset folder (cached); nullptr and an error if it fails.
    GameObject* findTemplate(const std::string& name);
    void addTemplate(const std::string& name, GameObject& root);
    /// Names of the templates loaded so far, in load order.
    std::vector<std::string> templateNames() const;
    /// The next findTemplate of the name loads it again; the old root stays (copies made from it
    /// keep what they were made from). Answers the old root, or nullptr when none was loaded.
    GameObject* forgetTemplate(const std::string& name);

    // ---- Objects ----------------------------------------------------------------------------
    /// A new empty object, active, in the active scene (or under parent).
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    /// A new object that is not yet live (for loaders): made live by the scene that takes it.
    GameObject& createStaged(Scene& scene, std::string name);
    /// Copies an object with its children and components; references inside the copied tree
    /// point at the copies. The copy goes into the active scene (or under parent).
    GameObject& instantiate(GameObject& original, Transform* parent = nullptr);
    GameObject& instantiate(GameObject& original, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    /// A copy into a scene that is being built (not live yet): no creation steps run.
    GameObject& instantiateStaged(GameObject& original, Scene& scene, Transform* parent = nullptr);
    /// Removes the object and its children at the end of the frame (or after delay seconds).
    void destroy(GameObject& object, float delaySeconds = 0);
    void dontDestroyOnLoad(GameObject& object);

    /// Active object by name (or "/"-path from a root), nullptr if none.
    GameObject* find(std::string_view name) const;
    /// Any object (active or not) by name in the loaded scenes.
    GameObject* findIncludingInactive(std::string_view name) const;
    /// Active objects by tag, in the order of the loaded scenes and their objects; these cost
    /// what they find, not the scene: the World keeps each tag's active objects listed.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    /// The same objects without a copy, for lookups made every frame; valid until objects next
    /// come, go, switch on or off or change tags.
    const std::vector<GameObject*>& objectsWithTag(std::string_view tag) const;

    /// Components by type (subclasses included), in creation order: those on active objects and
    /// enabled, or every live one with includeInactive.
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        TypedComponents& entry = typed(ComponentTypes::queryIndex<T>(), &isA<T>);
        for (Component* c : includeInactive ? allOfType(entry) : activeOfType(entry))
            if (includeInactive || c->enabled_) return static_cast<T*>(c);
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        TypedComponents& entry = typed(ComponentTypes::queryIndex<T>(), &isA<T>);
        for (Component* c : includeInactive ? allOfType(entry) : activeOfType(entry))
            if (includeInactive || c->enabled_) out.push_back(static_cast<T*>(c));
        return out;
    }
    /// The components of type T on active objects, enabled or not, in creation order, without a
    /// copy: for lookups made every frame. As with the lookups above, an object whose removal is
    /// asked stays active, and its components listed, until the end of the frame.
    template <class T>
    ComponentView<T> componentsOnActiveObjects() const {
        return ComponentView<T>(activeOfType(typed(ComponentTypes::queryIndex<T>(), &isA<T>)));
    }

    // ---- Systems ----------------------------------------------------------------------------
    template <class T>
    T& system() {
        if (System* s = systemOfType(&isA<T, System>)) return static_cast<T&>(*s);
        return static_cast<T&>(addSystem(std::make_unique<T>(*this)));
    }
    template <class T>
    T* findSystem() const {
        return static_cast<T*>(systemOfType(&isA<T, System>));
    }
    System& addSystem(std::unique_ptr<System> system);

    /// Number of live components (for benchmarks and tests).
    size_t componentCount() const { return components_.size(); }
    /// Entries the kept lookup lists hold, the holes and repeats of objects that switched off and
    /// on since their last lookup included (for tests: a long session must keep it bounded).
    size_t keptListEntries() const;

private:
    template <class T, class Base = Component>
    static bool isA(const Base* b) {
        return dynamic_cast<const T*>(b) != nullptr;
    }
    /// The components of one type (subclasses included), kept per type as components come and go
    /// and objects switch on and off, so that lookups done every frame (the renderer's passes, the
    /// interface, a spawn point's zombie count) do not test every component of the scene.
    struct TypedComponents {
        uint32_t query = 0;                     // ComponentTypes query index of the type
        bool (*isOfType)(const Component*) = nullptr;
        std::vector<Component*> components;     // every live one, in creation order
        // Those on active objects: pushed as they switch on, dropped (and put back in creation
        // order) at the next lookup after any switched off or went.
        std::vector<Component*> active;
        bool activeTidy = true;
    };
    TypedComponents& typed(uint32_t query, bool (*isOfType)(const Component*)) const;
    const std::vector<Component*>& allOfType(TypedComponents& entry) const { return entry.components; }
    const std::vector<Component*>& activeOfType(TypedComponents& entry) const;
    /// The entries of every type a component class is, learned as types are first looked up.
    const std::vector<TypedComponents*>& entriesOf(const Component& c) const;
    void listActive(GameObject& o);   // its components join the active lists of their types
    void unlistActive(GameObject& o); // they leave them at the next lookup
    /// Puts the object in its tag's list or takes it out, as its state says.
    void relist(GameObject& o);
    TagList* tidyTagList(std::string_view tag) const;
    /// At a frame's end, tidies the kept lists that are mostly holes and repeats: a tag or type
    /// nobody looks up would otherwise grow by one entry each time an object of it switches on.
    void tidyKeptLists();
    /// The first system of a type (nullptr if none), remembered until systems are added: looked up
    /// every frame by components (a renderer's visibility test, a raycast).
    System* systemOfType(bool (*isOfType)(const System*)) const;

    friend class GameObject;
    friend class Component;
    friend class ObjectTag;
    void registerComponent(Component& c);
    void track(Component& c); // joins the live components
    void activate(GameObject& o);          // awake + onEnable of its components
    void deactivate(GameObject& o);        // onDisable + stop sequences
    void onActiveChanged(GameObject& root, bool wasActive);
    void runStarts();
    void flushDestroyed();
    void finishFrame();
    void collectSubtree(GameObject& o, std::vector<GameObject*>& out);
    void moveToScene(GameObject& root, Scene& target);
    void unloadRegularScenes();
    GameObject& copyTree(GameObject& original, Scene& scene, Transform* parent);
    bool loadNamed(const std::string& name);

    WorldOptions options_;
    Clock clock_;
    Random random_;
    RoutineScheduler routines_;
    std::unique_ptr<SceneSource> sceneSource_;
    std::unique_ptr<Preferences> preferences_;
    std::vector<std::unique_ptr<Scene>> scenes_;   // regular scenes; the last is active
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> templates_;
    std::vector<std::pair<std::string, GameObject*>> templateIndex_;
    std::vector<Component*> components_;           // live, in creation order
    std::vector<Component*> referringComponents_;  // those of components_ whose class declares references
    // Those of them with each frame step, in the same order.
    std::vector<Component*> fixedUpdateComponents_, updateComponents_, lateUpdateComponents_;
    uint64_t componentSerial_ = 0;                 // creation order of tracked components
    // By ComponentTypes query index; entries never move once made (lists point at them).
    mutable std::vector<std::unique_ptr<TypedComponents>> componentsByType_;
    // By component class index: the entries of the types the class is, as of entriesKnown_ entries.
    struct ClassEntries {
        size_t entriesKnown = 0;
        std::vector<TypedComponents*> entries;
    };
    mutable std::vector<ClassEntries> entriesByClass_;
    mutable std::vector<TypedComponents*> typedInOrder_; // entries in the order they were made
    std::vector<int8_t> classRefers_; // by class index: 1 declares references, 0 none, -1 not known yet
    bool classRefers(Component& c);
    mutable std::map<std::string, TagList, std::less<>> tagLists_;
    uint64_t objectSerial_ = 0;                    // order objects joined their scenes
    uint64_t sceneSerial_ = 0;                     // order regular scenes were made
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<std::pair<double, GameObject*>> delayedDestroy_;
    std::vector<std::unique_ptr<System>> systems_;
    /// Lookups made so far, by the type test each type has of its own (one function per type:
    /// comparing it costs nothing, where comparing type names is a string compare per entry).
    mutable std::vector<std::pair<bool (*)(const System*), System*>> systemsByType_;
    std::function<void()> inputPoller_;
    std::string pendingLoad_;
    std::shared_ptr<SceneLoad> pendingAsync_;
    int64_t asyncReadyFrame_ = 0;
    World* previous_ = nullptr;
};

} // namespace zf
