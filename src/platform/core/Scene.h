#pragma once
#include <memory>
#include <string>
#include <vector>

namespace zf {

class GameObject;

/// A loaded scene: it owns its objects. The World keeps the loaded scenes, a persistent scene
/// for objects that survive scene changes, and a template scene whose objects never run.
class Scene {
public:
    enum class Kind { Regular, Persistent, Templates };
    Scene(std::string name, Kind kind = Kind::Regular) : name_(std::move(name)), kind_(kind) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }
    bool live() const { return live_; }
    /// Every object of the scene (roots and descendants) in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> roots() const;
    /// Root object by name, or a "/"-path from a root (nullptr if absent). Inactive ones too.
    GameObject* findByPath(const std::string& path) const;

private:
    friend class World;
    std::string name_;
    Kind kind_;
    bool live_ = false;
    // Where it comes in a search of the loaded scenes: regular scenes in the order they were
    // made, the persistent scene after them.
    uint64_t searchOrder_ = ~uint64_t(0);
    std::vector<std::unique_ptr<GameObject>> objects_;
};

} // namespace zf
