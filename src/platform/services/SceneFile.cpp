#include "platform/services/SceneFile.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/TextResources.h"

namespace zf {
using nlohmann::json;

namespace {
int g_errors = 0;

/// Where a load is, for error lines: file, object path and field.
struct LoadContext {
    World& world;
    std::string file;
    Scene& scene;
    GameObject* templateRoot = nullptr; // set while loading a template
    std::vector<std::function<void()>> pendingRefs;

    void error(const std::string& objectPath, const std::string& what) {
        ++g_errors;
        Log::error(file + ": object \"" + objectPath + "\": " + what);
    }

    GameObject* resolve(const std::string& ref, const std::string& objectPath, const std::string& field) {
        if (ref.empty()) return nullptr;
        if (ref[0] == '@') {
            GameObject* t = world.findTemplate(ref.substr(1));
            if (!t) error(objectPath, "field \"" + field + "\": template \"" + ref.substr(1) + "\" not found");
            return t;
        }
        GameObject* found = nullptr;
        if (templateRoot) {
            if (ref == ".") found = templateRoot;
            else if (Transform* t = templateRoot->transform().find(ref)) found = &t->gameObject();
        } else {
            found = scene.findByPath(ref);
        }
        if (!found) error(objectPath, "field \"" + field + "\": no object at \"" + ref + "\"");
        return found;
    }
};

bool isNumber(const json& j) { return j.is_number(); }

/// Sets declared fields from a component's JSON object.
class ReadVisitor final : public FieldVisitor {
public:
    ReadVisitor(LoadContext& ctx, const json& data, std::string objectPath, std::string prefix)
        : ctx_(ctx), data_(data), objectPath_(std::move(objectPath)), prefix_(std::move(prefix)) {}

    void field(const char* name, bool& v) override {
        if (const json* j = take(name)) {
            if (j->is_boolean()) v = j->get<bool>();
            else if (j->is_number_integer()) v = j->get<int64_t>() != 0;
            else bad(name, "a true/false value");
        }
    }
    void field(const char* name, int32_t& v, const FieldLimits& limits) override {
        if (const json* j = take(name)) {
            double read = 0;
            if (j->is_number_integer() && j->get<int64_t>() >= INT32_MIN && j->get<int64_t>() <= INT32_MAX)
                read = static_cast<double>(j->get<int64_t>());
            else if (j->is_boolean()) read = j->get<bool>() ? 1 : 0;
            else return bad(name, "a whole number in the 32-bit range");
            if (admit(name, read, limits)) v = static_cast<int32_t>(read);
        }
    }
    void field(const char* name, float& v, const FieldLimits& limits) override {
        if (const json* j = take(name)) {
            if (!isNumber(*j)) return bad(name, "a number");
            double read = j->get<double>();
            if (admit(name, read, limits)) v = static_cast<float>(read);
        }
    }
    void field(const char* name, std::string& v) override {
        if (const json* j = take(name)) {
            if (j->is_string()) v = j->get<std::string>();
            else if (j->is_number()) v = j->dump();
            else bad(name, "a text");
        }
    }
    void field(const char* name, Vec3& v) override {
        if (const json* j = take(name)) {
            if (j->is_array() && j->size() == 3 && isNumber((*j)[0]) && isNumber((*j)[1]) && isNumber((*j)[2]))
                v = {(*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>()};
            else bad(name, "an array of three numbers");
        }
    }
    void field(const char* name, Color& v) override {
        if (const json* j = take(name)) {
            if (j->is_array() && (j->size() == 3 || j->size() == 4) &&
                std::all_of(j->begin(), j->end(), [](const json& e) { return e.is_number(); })) {
                v = {(*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>(),
                     j->size() == 4 ? (*j)[3].get<float>() : 1.0f};
            } else {
                bad(name, "an array of three or four numbers (red, green, blue, alpha)");
            }
        }
    }
    void field(const char* name, GameObject*& v) override {
        if (const json* j = take(name)) {
            if (j->is_null()) v = nullptr;
            else if (j->is_string()) {
                GameObject** slot = &v;
                std::string ref = j->get<std::string>(), field = prefix_ + name, path = objectPath_;
                LoadContext* ctx = &ctx_;
                ctx_.pendingRefs.push_back([slot, ref, field, path, ctx] { *slot = ctx->resolve(ref, path, field); });
            } else bad(name, "an object path or \"@template\"");
        }
    }
    void componentRef(const char* name, const ComponentRefAccess& a) override {
        if (const json* j = take(name)) {
            if (j->is_null()) a.set(nullptr);
            else if (j->is_string()) {
                std::string ref = j->get<std::string>(), field = prefix_ + name, path = objectPath_;
                LoadContext* ctx = &ctx_;
                ctx_.pendingRefs.push_back([a, ref, field, path, ctx] {
                    GameObject* o = ctx->resolve(ref, path, field);
                    if (!o) return;
                    Component* c = a.findOn(*o);
                    if (!c) ctx->error(path, "field \"" + field + "\": \"" + ref + "\" has no component of the needed type");
                    a.set(c);
                });
            } else bad(name, "an object path");
        }
    }
    void record(const char* name, const std::function<void(FieldVisitor&)>& body) override {
        if (!*name) { // list element
            if (!data_.is_object()) {
                ctx_.error(objectPath_, "field \"" + prefix_ + "\": expected an object");
                return;
            }
            ReadVisitor inner(ctx_, data_, objectPath_, prefix_ + ".");
            body(inner);
            inner.reportUnknown();
            return;
        }
        if (const json* j = take(name)) {
            if (!j->is_object()) {
                bad(name, "an object");
                return;
            }
            ReadVisitor inner(ctx_, *j, objectPath_, prefix_ + name + ".");
            body(inner);
            inner.reportUnknown();
        }
    }
    void list(const char* name, const ListAccess& a) override {
        if (const json* j = take(name)) {
            if (!j->is_array()) {
                bad(name, "an array");
                return;
            }
            a.resize(j->size());
            for (size_t i = 0; i < j->size(); ++i) {
                const json& value = (*j)[i];
                // A plain element is read as the one field "" of a wrapper object.
                const json wrapped = json::object({{"", value}});
                ReadVisitor ev(ctx_, value.is_object() ? value : wrapped, objectPath_,
                               prefix_ + name + "[" + std::to_string(i) + "]");
                ev.elementMode_ = !value.is_object();
                a.element(i, ev);
            }
        }
    }

    void reportUnknown() {
        if (!data_.is_object()) return;
        for (auto it = data_.begin(); it != data_.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && !seen_.count(it.key()))
                ctx_.error(objectPath_, "unknown field \"" + prefix_ + it.key() + "\"");
    }

private:
    const json* take(const char* name) {
        if (elementMode_) {
            auto it = data_.find("");
            return it == data_.end() ? nullptr : &*it;
        }
        if (!data_.is_object()) return nullptr;
        auto it = data_.find(name);
        if (it == data_.end()) return nullptr;
        seen_.insert(name);
        return &*it;
    }
    void bad(const char* name, const char* expected) {
        ctx_.error(objectPath_, "field \"" + prefix_ + name + "\": expected " + expected);
    }
    /// Holds a number from the file to the field's limits: false when it is refused.
    bool admit(const char* name, double& value, const FieldLimits& limits) {
        const double asRead = value;
        switch (limits.judge(value)) {
        case FieldLimits::Verdict::Inside: return true;
        case FieldLimits::Verdict::Clamped:
            Log::error(ctx_.file + ": object \"" + objectPath_ + "\": warning: field \"" + prefix_ + name +
                       "\": " + limits.outside(asRead));
            return true;
        case FieldLimits::Verdict::Refused: break;
        }
        ctx_.error(objectPath_, "field \"" + prefix_ + name + "\": " + limits.outside(asRead));
        return false;
    }

    LoadContext& ctx_;
    const json& data_;
    std::string objectPath_;
    std::string prefix_;
    std::set<std::string> seen_;
    bool elementMode_ = false;
};

/// Writes declared fields as JSON (the scene dump).
class WriteVisitor final : public FieldVisitor {
public:
    explicit WriteVisitor(json& out) : out_(out) {}
    void field(const char* n, bool& v) override { put(n, v); }
    void field(const char* n, int32_t& v, const FieldLimits&) override { put(n, v); }
    void field(const char* n, float& v, const FieldLimits&) override { put(n, v); }
    void field(const char* n, std::string& v) override { put(n, v); }
    void field(const char* n, Vec3& v) override { put(n, json::array({v.x, v.y, v.z})); }
    void field(const char* n, Color& v) override { put(n, json::array({v.r, v.g, v.b, v.a})); }
    void field(const char* n, GameObject*& v) override { put(n, v ? json(refName(*v)) : json(nullptr)); }
    void componentRef(const char* n, const ComponentRefAccess& a) override {
        Component* c = a.get();
        put(n, c ? json(refName(c->gameObject())) : json(nullptr));
    }
    void record(const char* n, const std::function<void(FieldVisitor&)>& body) override {
        json inner = json::object();
        WriteVisitor w(inner);
        body(w);
        put(n, inner);
    }
    void list(const char* n, const ListAccess& a) override {
        json arr = json::array();
        for (size_t i = 0, s = a.size(); i < s; ++i) {
            json holder = json::object();
            WriteVisitor w(holder);
            a.element(i, w);
            arr.push_back(holder.contains("") ? holder[""] : holder);
        }
        put(n, arr);
    }

private:
    static std::string refName(GameObject& o) { return o.isTemplate() ? "@" + o.path() : o.path(); }
    void put(const char* n, json v) {
        if (*n) out_[n] = std::move(v);
        else out_[""] = std::move(v);
    }
    json& out_;
};

std::string objectLabel(const json& j, const std::string& parentPath) {
    std::string name = j.is_object() && j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                       : j.is_object() && j.contains("template") && j["template"].is_string()
                           ? j["template"].get<std::string>()
                           : std::string("?");
    return parentPath.empty() ? name : parentPath + "/" + name;
}

bool readVec3(LoadContext& ctx, const json& j, const char* key, const std::string& path, Vec3& out) {
    if (!j.contains(key)) return false;
    const json& v = j[key];
    if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number()) {
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        return true;
    }
    ctx.error(path, std::string("\"") + key + "\": expected an array of three numbers");
    return false;
}

void applyComponents(LoadContext& ctx, GameObject& obj, const json& list, const std::string& path, bool mergeExisting) {
    if (!list.is_array()) {
        ctx.error(path, "\"components\": expected an array");
        return;
    }
    for (const json& cj : list) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            ctx.error(path, "a component without a \"type\" name");
            continue;
        }
        const std::string type = cj["type"].get<std::string>();
        Component* target = nullptr;
        if (mergeExisting)
            for (auto& c : obj.components())
                if (type == c->typeName()) {
                    target = c.get();
                    break;
                }
        if (!target) {
            std::unique_ptr<Component> made = ComponentRegistry::create(type);
            if (!made) {
                ctx.error(path, "unknown component type \"" + type + "\"");
                continue;
            }
            target = &obj.addComponent(std::move(made));
        }
        if (cj.contains("enabled") && cj["enabled"].is_boolean()) target->setEnabled(cj["enabled"].get<bool>());
        ReadVisitor reader(ctx, cj, path + " [" + type + "]", "");
        target->declareFields(reader);
        reader.reportUnknown();
    }
}

GameObject* buildObject(LoadContext& ctx, const json& j, Transform* parent, const std::string& parentPath);
void modifyDescendant(LoadContext& ctx, GameObject& root, const json& j, const std::string& parentPath);

void applyProperties(LoadContext& ctx, GameObject& object, const json& j, const std::string& path, bool fromTemplate) {
    GameObject* obj = &object;
    if (j.contains("name")) {
        if (j["name"].is_string()) obj->name = j["name"].get<std::string>();
        else ctx.error(path, "\"name\": expected a text");
    }
    if (j.contains("tag")) {
        if (j["tag"].is_string()) obj->tag = j["tag"].get<std::string>();
        else ctx.error(path, "\"tag\": expected a text");
    }
    if (j.contains("layer")) {
        if (j["layer"].is_number_integer() && j["layer"].get<int>() >= 0 && j["layer"].get<int>() < 32)
            obj->layer = j["layer"].get<int>();
        else ctx.error(path, "\"layer\": expected a whole number from 0 to 31");
    }
    if (j.contains("static")) {
        if (j["static"].is_boolean()) obj->isStatic = j["static"].get<bool>();
        else ctx.error(path, "\"static\": expected true or false");
    }
    if (j.contains("active")) {
        if (j["active"].is_boolean()) obj->setActive(j["active"].get<bool>());
        else ctx.error(path, "\"active\": expected true or false");
    }
    Vec3 v;
    if (readVec3(ctx, j, "position", path, v)) obj->transform().setLocalPosition(v);
    if (readVec3(ctx, j, "rotation", path, v)) obj->transform().setLocalEulerAngles(v);
    if (readVec3(ctx, j, "scale", path, v)) obj->transform().setLocalScale(v);
    if (j.contains("components")) applyComponents(ctx, *obj, j["components"], path, fromTemplate);
    if (j.contains("children")) {
        if (!j["children"].is_array()) ctx.error(path, "\"children\": expected an array");
        else
            for (const json& c : j["children"]) {
                // In a template copy, {"path": "Hips/Spine", ...} changes an existing descendant.
                if (fromTemplate && c.is_object() && c.contains("path")) modifyDescendant(ctx, *obj, c, path);
                else buildObject(ctx, c, &obj->transform(), path);
            }
    }
    static const std::set<std::string> known = {"name", "tag", "layer", "active", "position", "rotation",
                                                "scale", "components", "children", "template", "comment", "static", "path"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!known.count(it.key())) ctx.error(path, "unknown key \"" + it.key() + "\"");
}

void modifyDescendant(LoadContext& ctx, GameObject& root, const json& j, const std::string& parentPath) {
    if (!j["path"].is_string()) {
        ctx.error(parentPath, "\"path\": expected a path to a child of the template");
        return;
    }
    const std::string childPath = j["path"].get<std::string>();
    Transform* target = root.transform().find(childPath);
    if (!target) {
        ctx.error(parentPath, "\"path\": the template has no child at \"" + childPath + "\"");
        return;
    }
    applyProperties(ctx, target->gameObject(), j, parentPath + "/" + childPath, true);
}

GameObject* buildObject(LoadContext& ctx, const json& j, Transform* parent, const std::string& parentPath) {
    const std::string path = objectLabel(j, parentPath);
    if (!j.is_object()) {
        ctx.error(path, "expected an object");
        return nullptr;
    }
    GameObject* obj = nullptr;
    bool fromTemplate = false;
    if (j.contains("template")) {
        if (!j["template"].is_string()) {
            ctx.error(path, "\"template\": expected a template name");
            return nullptr;
        }
        GameObject* tpl = ctx.world.findTemplate(j["template"].get<std::string>());
        if (!tpl) {
            ctx.error(path, "template \"" + j["template"].get<std::string>() + "\" not found");
            return nullptr;
        }
        obj = &ctx.world.instantiateStaged(*tpl, ctx.scene, parent);
        fromTemplate = true;
    } else {
        obj = &ctx.world.createStaged(ctx.scene, "GameObject");
        if (parent) obj->transform().setParent(parent, false);
    }
    if (j.contains("path")) ctx.error(path, "\"path\" names a child to change only among the children of a template copy");
    applyProperties(ctx, *obj, j, path, fromTemplate);
    return obj;
}

std::optional<std::string> readAsset(const std::string& relative) {
    // Scene names come from the game and from the command line: keep them inside the asset folder.
    if (TextResources::refusal(relative)) return std::nullopt;
    std::ifstream in(TextResources::root() / relative, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool parseJson(const std::string& text, const std::string& file, json& out) {
    try {
        out = json::parse(text);
        return true;
    } catch (const json::parse_error& e) {
        ++g_errors;
        Log::error(file + ": not valid JSON: " + e.what());
        return false;
    }
}
} // namespace

std::unique_ptr<Scene> SceneFile::parseScene(World& world, const std::string& sceneName, const std::string& text,
                                             const std::string& file) {
    json doc;
    if (!parseJson(text, file, doc)) return nullptr;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        ++g_errors;
        Log::error(file + ": a scene file needs an \"objects\" array");
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(sceneName);
    LoadContext ctx{world, file, *scene, nullptr, {}};
    for (const json& o : doc["objects"]) buildObject(ctx, o, nullptr, "");
    for (auto& r : ctx.pendingRefs) r();
    return scene;
}

std::unique_ptr<Scene> SceneFile::loadScene(World& world, const std::string& name) {
    if (auto why = TextResources::refusal(name)) {
        ++g_errors;
        Log::error("scene name \"" + name + "\" refused: " + *why);
        return nullptr;
    }
    const std::string rel = "scenes/" + name + ".json";
    auto text = readAsset(rel);
    if (!text) {
        ++g_errors;
        Log::error("scene file \"" + rel + "\" not found in the asset folder");
        return nullptr;
    }
    return parseScene(world, name, *text, rel);
}

GameObject* SceneFile::loadTemplate(World& world, const std::string& name) {
    if (auto why = TextResources::refusal(name)) {
        ++g_errors;
        Log::error("template name \"" + name + "\" refused: " + *why);
        return nullptr;
    }
    const std::string rel = "templates/" + name + ".json";
    auto text = readAsset(rel);
    if (!text) {
        ++g_errors;
        Log::error("template file \"" + rel + "\" not found in the asset folder");
        return nullptr;
    }
    json doc;
    if (!parseJson(*text, rel, doc)) return nullptr;
    LoadContext ctx{world, rel, world.templateScene(), nullptr, {}};
    GameObject* root = nullptr;
    // The root has to be known before its own references resolve, so build, then resolve.
    root = buildObject(ctx, doc, nullptr, "");
    if (!root) return nullptr;
    world.addTemplate(name, *root);
    ctx.templateRoot = root;
    for (auto& r : ctx.pendingRefs) r();
    return root;
}

json SceneFile::dump(World& world) {
    json scenes = json::array();
    for (Scene* s : world.loadedScenes()) {
        json objects = json::array();
        for (auto& o : s->objects()) {
            json jo = {{"path", o->path()}, {"name", o->name}, {"tag", o->tag}, {"layer", o->layer},
                       {"active", o->activeSelf()}, {"activeInHierarchy", o->activeInHierarchy()}};
            const Vec3 at = o->transform().position();
            jo["position"] = {at.x, at.y, at.z}; // world position: where things ended up
            json comps = json::array();
            for (auto& c : o->components()) comps.push_back(dumpFields(*c));
            jo["components"] = std::move(comps);
            objects.push_back(std::move(jo));
        }
        scenes.push_back({{"name", s->name()}, {"objects", std::move(objects)}});
    }
    return {{"scenes", std::move(scenes)}};
}

json SceneFile::dumpFields(Component& component) {
    json jc = {{"type", component.typeName()}, {"enabled", component.enabled()}};
    WriteVisitor w(jc);
    component.declareFields(w);
    return jc;
}

int SceneFile::errorCount() { return g_errors; }
void SceneFile::resetErrorCount() { g_errors = 0; }

} // namespace zf
