/*
 * Searches the scene's flat object list, in which a root is an object whose transform has no
 * parent.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"

namespace zf {

// Defined here because destroying the owned objects needs the complete GameObject type.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

GameObject* Scene::findByPath(const std::string& path) const {
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->transform().parent() || o->name != head) continue;
        if (slash == std::string::npos) return o.get();
        // Roots may share a name, so a miss below one moves on to the next.
        if (Transform* t = o->transform().find(std::string_view(path).substr(slash + 1)))
            return &t->gameObject();
    }
    return nullptr;
}

} // namespace zf
