#pragma once
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zf {

class Component;
class GameObject;
class Scene;
class World;

/// Scene and template files: JSON under the asset folder (scenes/NAME.json, templates/NAME.json).
///
/// An object is {"name", "tag", "layer", "active", "position", "rotation" (Euler degrees),
/// "scale", "components": [{"type": NAME, FIELD: VALUE...}], "children": [...]}, or
/// {"template": NAME, ...} for a copy of a template with the same keys as overrides (components
/// already on the copy get their fields set, others are added). Among the children of such a
/// copy, {"path": "Hips/Spine", ...} changes the copy's existing descendant at that path instead
/// of adding a child (its colour, its fields, its placement).
/// References are strings: an object path from a scene root ("Canvas/MessageWindow"), in a
/// template a path from the template root ("." is the root itself), or "@NAME" for a template.
/// A bad file logs an error naming the file, the object and the field, and does not crash.
class SceneFile {
public:
    /// A staged scene (not live yet), or nullptr when the file is missing or not valid JSON.
    static std::unique_ptr<Scene> loadScene(World& world, const std::string& name);
    /// The root of a template (never live) in the World's template scene, or nullptr.
    static GameObject* loadTemplate(World& world, const std::string& name);
    /// Builds a staged scene from JSON text; file is the name used in error lines.
    static std::unique_ptr<Scene> parseScene(World& world, const std::string& sceneName,
                                             const std::string& text, const std::string& file);
    /// Every loaded scene as JSON: objects with their active flags and every component's fields.
    static nlohmann::json dump(World& world);
    /// One component as the dump writes it: {"type", "enabled", FIELD: VALUE...}, which a scene
    /// file's component entry reads back.
    static nlohmann::json dumpFields(Component& component);
    /// Errors logged by loads since the last reset (tests read this).
    static int errorCount();
    static void resetErrorCount();
};

} // namespace zf
