#pragma once
#include <memory>
#include <string>

namespace zf {

class GameObject;
class Scene;
class World;

/// Where a World's scenes and templates come from. The world knows no file format: the program
/// gives it one at start-up (the scene files, see StandardServices), a test may give its own.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    /// A staged scene (not live yet) by name, or nullptr (the source logs why).
    virtual std::unique_ptr<Scene> loadScene(World& world, const std::string& name) = 0;
    /// The root of a template, made in the world's template scene, or nullptr (the source logs why).
    virtual GameObject* loadTemplate(World& world, const std::string& name) = 0;
};

} // namespace zf
