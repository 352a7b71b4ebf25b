/*
 * Reads scene and template JSON from the asset folder into live objects, and writes loaded scenes
 * back out as a JSON dump. A load runs in two stages: buildObject creates objects and sets plain
 * fields through ReadVisitor, then resolvePending walks the same fields with ResolveVisitor to set
 * references and check operation names, because a reference may point to an object that comes
 * later in the file. LoadContext carries the state of one load, while the template chain and the
 * error count are shared by nested loads. Most mistakes in a file are logged and counted and the
 * load goes on, so a returned scene or template can still have errors; callers compare the count
 * before and after. With the file watch enabled, loadScene first rereads changed templates and can
 * fall back to the last clean text of a scene.
 */
#include "platform/services/SceneFile.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/TagManager.h"
#include "platform/core/World.h"
#include "platform/services/FileWatch.h"
#include "platform/services/TextResources.h"

namespace zf {
using nlohmann::json;

namespace {
// Counts errors across nested loads. loadScene and reloadChangedTemplates take its value before a
// load and compare it afterwards to tell a clean load from a partial one. Warnings about clamped
// numbers do not raise it.
int g_errors = 0;

/// Objects nest at most this deep in one file (the shipped files nest at most 6).
constexpr int kMaxObjectDepth = 64;
/// Templates load others (copies or "@" references) at most this deep (the shipped ones 3 deep).
constexpr size_t kMaxTemplateChain = 16;

/// A template being loaded. While its objects are built, a copy of itself inside them would
/// include itself; once built, its references (even "@" to itself) may resolve.
struct ChainEntry {
    std::string name;
    // Stays true until built() is called, which loadTemplate does once the objects exist and the
    // template is registered.
    bool building = true;
};
/// The templates being loaded, outermost first.
std::vector<ChainEntry> g_templateChain;

/// Keeps a template on the chain while it loads.
class ChainLink {
public:
    // The chain belongs to no single load, so a template loaded in the middle of another one sees
    // its outer templates here.
    explicit ChainLink(const std::string& name) { g_templateChain.push_back({name}); }
    // Runs on each way out of loadTemplate, so a template that fails to build does not stay on the
    // chain.
    ~ChainLink() { g_templateChain.pop_back(); }
    // A copy would pop the chain a second time.
    ChainLink(const ChainLink&) = delete;
    ChainLink& operator=(const ChainLink&) = delete;
    // Marks the last entry, so it has to be called while this link is the innermost one, after the
    // links of nested templates are gone.
    void built() { g_templateChain.back().building = false; }
};

// Names the chain from one entry on and ends with the template asked for. With A and B loading and
// A asked for again, from 0 gives "A -> B -> A".
std::string chainText(size_t from, const std::string& next) {
    std::string text;
    for (size_t i = from; i < g_templateChain.size(); ++i) text += g_templateChain[i].name + " -> ";
    return text + next;
}

/// An object reference read from the file, resolved once every object exists.
struct PendingRef {
    // The text as the file has it: an object path, "@" and a template name, or "." for the root of
    // the template being loaded.
    std::string ref;
    // The object that holds the field, kept for the error line because the JSON entry is no longer
    // at hand when the reference resolves.
    std::string objectPath;
};

/// Where a load is, for error lines: file, object path and field.
struct LoadContext {
    // Keeps the world and the scene by reference, so both must outlive the context. In a template
    // load the scene is the world's template scene.
    LoadContext(World& w, std::string fileName, Scene& into) : world(w), file(std::move(fileName)), scene(into) {}

    World& world;
    std::string file;
    Scene& scene;
    // Null while the template's objects are built; loadTemplate sets it just before
    // resolvePending. It makes resolve search below this root instead of in the whole scene.
    GameObject* templateRoot = nullptr; // set while loading a template
    /// References by component and field path ("stops[2]", "tuning.target"), not by the field's
    /// address: a later entry for the same component may still grow or shrink its lists.
    std::vector<Component*> refOwners;
    // The inner map has one entry per field path, so a later value for the same field replaces the
    // earlier one. refOwners holds the same components in the order they were first seen, which
    // keeps the order of error lines steady; the hash map alone would not.
    std::unordered_map<Component*, std::map<std::string, PendingRef>> pendingRefs;
    /// Components whose operation names are checked once their receivers are resolved.
    std::vector<std::pair<Component*, std::string>> operationOwners; // with their object paths

    // Logs and counts but does not stop anything: the caller decides whether to skip a field, an
    // object or more.
    void error(const std::string& objectPath, const std::string& what) {
        ++g_errors;
        Log::error(file + ": object \"" + objectPath + "\": " + what);
    }

    void remember(Component& owner, const std::string& field, PendingRef ref) {
        auto [it, added] = pendingRefs.try_emplace(&owner);
        if (added) refOwners.push_back(&owner);
        it->second[field] = std::move(ref);
    }
    // Needed when a later entry sets null where an earlier one gave a path; otherwise
    // resolvePending would put the older reference back. The component stays in refOwners, perhaps
    // with an empty map.
    void forget(Component& owner, const std::string& field) {
        if (auto it = pendingRefs.find(&owner); it != pendingRefs.end()) it->second.erase(field);
    }
    void rememberOperations(Component& owner, const std::string& objectPath) {
        // A component with several operation fields is listed once, since a single walk checks all
        // of them. The object path from the first call is kept.
        for (const auto& [c, path] : operationOwners)
            if (c == &owner) return;
        operationOwners.emplace_back(&owner, objectPath);
    }
    /// Sets the remembered references, then checks the operation names against their receivers.
    void resolvePending();

    /// The named template (loaded on first use); nullptr with an error when it is missing, when
    /// it would include itself, or when templates nest too deep.
    GameObject* templateNamed(const std::string& name, const std::string& objectPath, const std::string& where) {
        // Entries that are already built do not count as a cycle. They are registered in the world
        // by then, so the lookup below can return them, which is how a template may refer to
        // itself with "@".
        for (size_t i = 0; i < g_templateChain.size(); ++i)
            if (g_templateChain[i].building && g_templateChain[i].name == name) {
                error(objectPath, where + "template \"" + name + "\" includes itself: " + chainText(i, name));
                return nullptr;
            }
        // With the limit at 16, a request made while 16 templates are on the chain is refused.
        if (g_templateChain.size() >= kMaxTemplateChain) {
            error(objectPath, where + "templates nest more than " + std::to_string(kMaxTemplateChain) +
                                  " deep: " + chainText(0, name));
            return nullptr;
        }
        GameObject* t = world.findTemplate(name);
        if (!t) error(objectPath, where + "template \"" + name + "\" not found");
        return t;
    }

    // Turns the text of a reference into an object. An empty text means no object and is no error;
    // anything else that finds nothing is reported. Paths are relative to the root in a template
    // and are looked up from the scene otherwise, and "." has its special meaning only in a
    // template.
    GameObject* resolve(const std::string& ref, const std::string& objectPath, const std::string& field) {
        if (ref.empty()) return nullptr;
        if (ref[0] == '@') return templateNamed(ref.substr(1), objectPath, "field \"" + field + "\": ");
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

bool isNumber(const json& j) { return JsonText::isFloat(j); }

// Lists the known tags to help whoever edits the file. With the tags A and B, the tag C gives: "C"
// is not a known tag ("A", "B").
std::string unknownTag(const std::string& tag) {
    std::string known;
    for (const std::string& t : TagManager::tags()) known += (known.empty() ? "\"" : ", \"") + t + "\"";
    return "\"" + tag + "\" is not a known tag (" + known + ")";
}

/// The field path of a list element: "stops[2]"; its record fields follow as "stops[2].target".
std::string elementPath(const std::string& prefix, const char* list, size_t index) {
    return prefix + list + "[" + std::to_string(index) + "]";
}

/// Sets declared fields from a component's JSON object.
class ReadVisitor final : public FieldVisitor {
public:
    // Holds references to the JSON and the component, so both must outlive the visitor. The prefix
    // is empty for a component, "tuning." inside a record and "stops[2]" for a list element, and
    // it goes in front of field names in errors and in remembered references.
    ReadVisitor(LoadContext& ctx, Component& owner, const json& data, std::string objectPath, std::string prefix)
        : ctx_(ctx), owner_(owner), data_(data), objectPath_(std::move(objectPath)), prefix_(std::move(prefix)) {}

    // As in the other readers, a key that is absent leaves the value alone, so the component's
    // default or the value copied from a template stays. Whole numbers are accepted too: 0 is
    // false and the rest are true.
    void field(const char* name, bool& v) override {
        if (const json* j = take(name)) {
            if (j->is_boolean()) v = j->get<bool>();
            else if (j->is_number_integer()) v = j->get<int64_t>() != 0;
            else bad(name, "a true/false value");
        }
    }
    void field(const char* name, int32_t& v, const FieldLimits& limits) override {
        if (const json* j = take(name)) {
            // A double holds each 32-bit integer exactly, so admit can judge whole numbers and
            // floats alike. 3000000000 is out of range and 2.5 is not a whole number, so both are
            // reported and the field keeps its value.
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
            // Judged against the limits in double precision and narrowed to float afterwards.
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
                std::all_of(j->begin(), j->end(), isNumber)) {
                // Alpha is optional: [1, 0.5, 0] gives an opaque colour with alpha 1.
                v = {(*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>(),
                     j->size() == 4 ? (*j)[3].get<float>() : 1.0f};
            } else {
                bad(name, "an array of three or four numbers (red, green, blue, alpha)");
            }
        }
    }
    // A path is not looked up here, since its object may not exist yet; the field keeps its old
    // value until resolvePending. A null takes effect at once and also cancels a path remembered
    // from an earlier entry for the same field.
    void field(const char* name, GameObject*& v) override {
        if (const json* j = take(name)) {
            if (j->is_null()) {
                v = nullptr;
                ctx_.forget(owner_, prefix_ + name);
            } else if (j->is_string()) {
                ctx_.remember(owner_, prefix_ + name, {j->get<std::string>(), objectPath_});
            } else bad(name, "an object path or \"@template\"");
        }
    }
    // Works like the object reference above. The file names the object, and the component on it is
    // searched for when the reference resolves.
    void componentRef(const char* name, const ComponentRefAccess& a) override {
        if (const json* j = take(name)) {
            if (j->is_null()) {
                a.set(nullptr);
                ctx_.forget(owner_, prefix_ + name);
            } else if (j->is_string()) {
                ctx_.remember(owner_, prefix_ + name, {j->get<std::string>(), objectPath_});
            } else bad(name, "an object path");
        }
    }
    void operation(const char* name, std::string& v, GameObject* const&) override {
        if (const json* j = take(name)) {
            if (!j->is_string()) return bad(name, "the name of an operation");
            v = j->get<std::string>();
            // The name is stored now, but whether the receiver answers it can be judged only after
            // the receiver's own reference is set.
            ctx_.rememberOperations(owner_, objectPath_);
        }
    }
    void tag(const char* name, std::string& v) override {
        if (const json* j = take(name)) {
            if (!j->is_string()) return bad(name, "a tag");
            v = j->get<std::string>();
            // An unknown tag is reported but still stored.
            if (!TagManager::knownTag(v)) ctx_.error(objectPath_, "field \"" + prefix_ + name + "\": " + unknownTag(v));
        }
    }
    void record(const char* name, const std::function<void(FieldVisitor&)>& body) override {
        if (!*name) { // list element
            if (!data_.is_object()) {
                ctx_.error(objectPath_, "field \"" + prefix_ + "\": expected an object");
                return;
            }
            // The element's own object is the record, so the same JSON is read again under a path
            // with a dot: "stops[2]" becomes "stops[2].", and its field target is then
            // "stops[2].target".
            ReadVisitor inner(ctx_, owner_, data_, objectPath_, prefix_ + ".");
            body(inner);
            inner.reportUnknown();
            return;
        }
        if (const json* j = take(name)) {
            if (!j->is_object()) {
                bad(name, "an object");
                return;
            }
            // The inner visitor has its own set of seen keys, so unknown keys are checked for each
            // record separately and reported with the full path.
            ReadVisitor inner(ctx_, owner_, *j, objectPath_, prefix_ + name + ".");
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
            // The list takes the length of the array in the file, so a later entry for the same
            // component can also shorten it.
            a.resize(j->size());
            for (size_t i = 0; i < j->size(); ++i) {
                const json& value = (*j)[i];
                // A plain element is read as the one field "" of a wrapper object.
                const json wrapped = json::object({{"", value}});
                // The wrapper has to live as long as this visitor, which only refers to it. For
                // "stops": [4, 7] the second element is read from {"": 7} under the path
                // "stops[1]".
                ReadVisitor ev(ctx_, owner_, value.is_object() ? value : wrapped, objectPath_,
                               elementPath(prefix_, name, i));
                ev.elementMode_ = !value.is_object();
                a.element(i, ev);
            }
        }
    }

    // Call it only after the fields have been declared to this visitor, because take collects the
    // known names during that walk. "type" and "enabled" are left out since applyComponents reads
    // them itself.
    void reportUnknown() {
        if (!data_.is_object()) return;
        for (auto it = data_.begin(); it != data_.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && !seen_.count(it.key()))
                ctx_.error(objectPath_, "unknown field \"" + prefix_ + it.key() + "\"");
    }

private:
    // Finds the JSON value for a field, or nullptr when the file does not mention it, which is no
    // error. The pointer leads into data_.
    const json* take(const char* name) {
        if (elementMode_) {
            auto it = data_.find("");
            return it == data_.end() ? nullptr : &*it;
        }
        if (!data_.is_object()) return nullptr;
        auto it = data_.find(name);
        if (it == data_.end()) return nullptr;
        // Marked as seen before its type is checked, so a value of the wrong type is reported once
        // and not a second time as an unknown field.
        seen_.insert(name);
        return &*it;
    }
    void bad(const char* name, const char* expected) {
        ctx_.error(objectPath_, "field \"" + prefix_ + name + "\": expected " + expected);
    }
    /// Holds a number from the file to the field's limits: false when it is refused.
    bool admit(const char* name, double& value, const FieldLimits& limits) {
        // judge may change the number, so the original is kept for the message, which has to show
        // what the file says.
        const double asRead = value;
        switch (limits.judge(value)) {
        case FieldLimits::Verdict::Inside: return true;
        case FieldLimits::Verdict::Clamped:
            // Logged without counting an error: a clamped number still leaves the load clean, and
            // the field gets the clamped value.
            Log::error(ctx_.file + ": object \"" + objectPath_ + "\": warning: field \"" + prefix_ + name +
                       "\": " + limits.outside(asRead));
            return true;
        case FieldLimits::Verdict::Refused: break;
        }
        ctx_.error(objectPath_, "field \"" + prefix_ + name + "\": " + limits.outside(asRead));
        return false;
    }

    LoadContext& ctx_;
    Component& owner_;
    const json& data_;
    std::string objectPath_;
    std::string prefix_;
    std::set<std::string> seen_;
    bool elementMode_ = false;
};

/// After a load, walks a component's fields by the same paths the reader used: sets the
/// references it remembered where the fields are now, or checks its operation names.
class ResolveVisitor final : public FieldVisitor {
public:
    /// The references of one component to set.
    ResolveVisitor(LoadContext& ctx, const std::map<std::string, PendingRef>& refs, std::string prefix)
        : ctx_(ctx), refs_(&refs), prefix_(std::move(prefix)) {}
    /// Checks the operations of a component on the object at objectPath.
    ResolveVisitor(LoadContext& ctx, std::string objectPath, std::string prefix)
        : ctx_(ctx), objectPath_(std::move(objectPath)), prefix_(std::move(prefix)) {}

    // Plain values were set during reading and hold neither references nor operation names, so
    // this walk passes over them.
    void field(const char*, bool&) override {}
    void field(const char*, int32_t&, const FieldLimits&) override {}
    void field(const char*, float&, const FieldLimits&) override {}
    void field(const char*, std::string&) override {}
    void field(const char*, Vec3&) override {}
    void field(const char*, Color&) override {}
    void field(const char* name, GameObject*& v) override {
        // Without a reference map this visitor is checking operations, and references are left as
        // they are.
        if (!refs_) return;
        // The path is the one under which ReadVisitor remembered the reference. A field the file
        // did not mention is not in the map and keeps its value; a reference that cannot be
        // resolved sets null.
        if (auto it = refs_->find(prefix_ + name); it != refs_->end())
            v = ctx_.resolve(it->second.ref, it->second.objectPath, it->first);
    }
    void componentRef(const char* name, const ComponentRefAccess& a) override {
        if (!refs_) return;
        auto it = refs_->find(prefix_ + name);
        if (it == refs_->end()) return;
        const PendingRef& p = it->second;
        GameObject* o = ctx_.resolve(p.ref, p.objectPath, it->first);
        if (!o) return;
        Component* c = a.findOn(*o);
        // The object exists but lacks the component type this field needs, so the field becomes
        // null along with the error.
        if (!c) ctx_.error(p.objectPath, "field \"" + it->first + "\": \"" + p.ref + "\" has no component of the needed type");
        a.set(c);
    }
    void operation(const char* name, std::string& v, GameObject* const& receiver) override {
        // A binding without a receiver calls nothing; its missing reference was reported.
        if (refs_ || v.empty() || !receiver || MessageRegistry::answers(*receiver, v)) return;
        const std::string field = "field \"" + prefix_ + name + "\": ";
        // Two different mistakes get two texts: an operation that exists but that no component of
        // this receiver answers, and a name that no component has at all, such as a misspelt one.
        if (MessageRegistry::known(v))
            ctx_.error(objectPath_, field + "no component of \"" + receiver->path() + "\" answers \"" + v + "\"");
        else
            ctx_.error(objectPath_, field + "\"" + v + "\" is not an operation of any component (called on \"" +
                                        receiver->path() + "\")");
    }
    void record(const char* name, const std::function<void(FieldVisitor&)>& body) override {
        // The prefixes must be put together exactly as in ReadVisitor::record, or the remembered
        // paths are not found. "tuning" gives "tuning.", and an unnamed record in "stops[2]" gives
        // "stops[2].".
        ResolveVisitor inner(*this, *name ? prefix_ + name + "." : prefix_ + ".");
        body(inner);
    }
    void list(const char* name, const ListAccess& a) override {
        // Walks the list at its final length. A reference remembered for an element that a later
        // entry cut off is therefore never visited.
        for (size_t i = 0, n = a.size(); i < n; ++i) {
            ResolveVisitor ev(*this, elementPath(prefix_, name, i));
            a.element(i, ev);
        }
    }

private:
    // Nested visitors take over the parent's mode: the same reference map, or none when operations
    // are checked.
    ResolveVisitor(const ResolveVisitor& parent, std::string prefix)
        : ctx_(parent.ctx_), refs_(parent.refs_), objectPath_(parent.objectPath_), prefix_(std::move(prefix)) {}

    LoadContext& ctx_;
    const std::map<std::string, PendingRef>* refs_ = nullptr; // null: checking operations
    std::string objectPath_;
    std::string prefix_;
};

// Runs once all objects of the load exist. References of all components come first and operation
// names second, because the check needs receivers that are already set. A template loaded on the
// way has a LoadContext of its own, so these lists do not change under the loops.
void LoadContext::resolvePending() {
    for (Component* owner : refOwners) {
        const auto& refs = pendingRefs.at(owner);
        // Empty when each remembered reference of this component was later replaced by null.
        if (refs.empty()) continue;
        ResolveVisitor resolver(*this, refs, "");
        owner->declareFields(resolver);
    }
    refOwners.clear();
    pendingRefs.clear();
    for (const auto& [owner, objectPath] : operationOwners) {
        ResolveVisitor checker(*this, objectPath, "");
        owner->declareFields(checker);
    }
    operationOwners.clear();
}

/// Writes declared fields as JSON (the scene dump).
class WriteVisitor final : public FieldVisitor {
public:
    // Adds to the object it is given, so the "type" and "enabled" that dumpFields put there stay
    // beside the fields.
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
        // Written as the path of the object that holds the component, the same form the reader
        // takes.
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
            // An element that writes under the empty name is unwrapped again, the reverse of the
            // reader's wrapper: {"": 4} becomes 4. An element that writes named fields stays an
            // object.
            arr.push_back(holder.contains("") ? holder[""] : holder);
        }
        put(n, arr);
    }

private:
    // Templates get the "@" that resolve expects; scene objects are named by their path alone.
    static std::string refName(GameObject& o) { return o.isTemplate() ? "@" + o.path() : o.path(); }
    void put(const char* n, json v) {
        if (*n) out_[n] = std::move(v);
        else out_[""] = std::move(v);
    }
    json& out_;
};

// Makes the path for error lines from the JSON, before the object exists: its name, else its
// template, else "?". A child Spine under "Hero/Hips" gives "Hero/Hips/Spine". It copes with a
// value that is not an object.
std::string objectLabel(const json& j, const std::string& parentPath) {
    std::string name = j.is_object() && j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                       : j.is_object() && j.contains("template") && j["template"].is_string()
                           ? j["template"].get<std::string>()
                           : std::string("?");
    return parentPath.empty() ? name : parentPath + "/" + name;
}

// False both for an absent key and for a wrong value, and out is left alone in either case; only
// the wrong value is reported.
bool readVec3(LoadContext& ctx, const json& j, const char* key, const std::string& path, Vec3& out) {
    if (!j.contains(key)) return false;
    const json& v = j[key];
    if (v.is_array() && v.size() == 3 && isNumber(v[0]) && isNumber(v[1]) && isNumber(v[2])) {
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
        // In a template copy an entry changes the first component of its type instead of adding
        // another. Two entries of one type then reach the same component, which is why remembered
        // references can be replaced or forgotten. In a plain object each entry adds its own
        // component.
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
                // Only this entry is skipped; the other components of the object are still made.
                continue;
            }
            target = &obj.addComponent(std::move(made));
        }
        if (cj.contains("enabled") && cj["enabled"].is_boolean()) target->setEnabled(cj["enabled"].get<bool>());
        // Error lines name the component as well, as in "Hero/Hips [Type]".
        ReadVisitor reader(ctx, *target, cj, path + " [" + type + "]", "");
        target->declareFields(reader);
        reader.reportUnknown();
    }
}

// Objects nest: building one builds its children. Each step that needs much stack (error texts,
// the object's own keys, its components) is a function of its own, not inlined into the
// recursion, so that a level of nesting costs little stack.

GameObject* buildObject(LoadContext& ctx, const json& j, Transform* parent, const std::string& parentPath, int depth);

/// The object's own keys, all but its children.
[[gnu::noinline]] void applyOwnProperties(LoadContext& ctx, GameObject& object, const json& j, const std::string& path,
                                          bool fromTemplate) {
    // Needs j to be an object, which its callers have made sure of. Each key is optional, and an
    // absent one leaves what the template copy or the new object already has. A wrong value is
    // reported and skipped, and the rest is still applied.
    GameObject* obj = &object;
    if (j.contains("name")) {
        if (j["name"].is_string()) obj->name = j["name"].get<std::string>();
        else ctx.error(path, "\"name\": expected a text");
    }
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) ctx.error(path, "\"tag\": expected a text");
        else {
            obj->tag = j["tag"].get<std::string>();
            if (!TagManager::knownTag(obj->tag)) ctx.error(path, "\"tag\": " + unknownTag(obj->tag));
        }
    }
    if (j.contains("layer")) {
        if (auto layer = JsonText::integerIn(j["layer"], 0, 31)) {
            obj->layer = static_cast<int>(*layer);
            // A layer without a name is set all the same, but it counts as an error.
            if (TagManager::layerName(obj->layer).empty())
                ctx.error(path, "\"layer\": layer " + std::to_string(obj->layer) +
                                    " has no name (the named layers: " + TagManager::namedLayers() + ")");
        } else {
            ctx.error(path, "\"layer\": expected a whole number from 0 to 31");
        }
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
    // The transform values are relative to the parent. v is used only after a successful read, so
    // one variable can serve all three keys.
    if (readVec3(ctx, j, "position", path, v)) obj->transform().setLocalPosition(v);
    if (readVec3(ctx, j, "rotation", path, v)) obj->transform().setLocalEulerAngles(v);
    if (readVec3(ctx, j, "scale", path, v)) obj->transform().setLocalScale(v);
    // For a template copy the entries merge into the copied components.
    if (j.contains("components")) applyComponents(ctx, *obj, j["components"], path, fromTemplate);
    // Also lists keys that are handled elsewhere: "children", "template" and "path". "comment" is
    // accepted and ignored, so files can carry notes.
    static const std::set<std::string> known = {"name", "tag", "layer", "active", "position", "rotation",
                                                "scale", "components", "children", "template", "comment", "static", "path"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!known.count(it.key())) ctx.error(path, "unknown key \"" + it.key() + "\"");
}

/// The "children" array to build at depth (a root is 1), or nullptr (reported when it is wrong).
[[gnu::noinline]] const json* childrenToBuild(LoadContext& ctx, const json& j, const std::string& path, int depth) {
    if (!j.contains("children")) return nullptr;
    const json& children = j["children"];
    if (!children.is_array()) {
        ctx.error(path, "\"children\": expected an array");
        return nullptr;
    }
    // depth is that of the children. Under a parent at level 64 they would be at 65 and are left
    // out, while an empty array is accepted at any depth.
    if (!children.empty() && depth > kMaxObjectDepth) {
        ctx.error(path, "\"children\": objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                            " levels; the children are left out");
        return nullptr;
    }
    return &children;
}

/// In a template copy, the descendant that {"path": "Hips/Spine", ...} changes, or nullptr (reported).
[[gnu::noinline]] Transform* descendantToChange(LoadContext& ctx, GameObject& root, const json& j,
                                                const std::string& parentPath, std::string& path, int& depth) {
    // The caller has checked that "path" is there. The path is relative to root, which may itself
    // be a descendant changed by an outer entry.
    if (!j["path"].is_string()) {
        ctx.error(parentPath, "\"path\": expected a path to a child of the template");
        return nullptr;
    }
    const std::string childPath = j["path"].get<std::string>();
    Transform* target = root.transform().find(childPath);
    if (!target) {
        ctx.error(parentPath, "\"path\": the template has no child at \"" + childPath + "\"");
        return nullptr;
    }
    path = parentPath + "/" + childPath;
    // depth comes in as the level of root and goes up by one for each parent step. For
    // "Hips/Spine" under a root at level 2, Spine ends at level 4, so the nesting limit still
    // holds for children added there.
    for (Transform* t = target; t != &root.transform(); t = t->parent()) ++depth;
    return target;
}

/// How many levels an object and its descendants span (1 for an object without children).
int heightOf(const Transform& top) {
    int height = 0;
    // An explicit list of open nodes instead of recursion, so a deep tree costs no call stack. A
    // root with a child and a grandchild gives 3.
    std::vector<std::pair<const Transform*, int>> open{{&top, 1}};
    while (!open.empty()) {
        auto [t, level] = open.back();
        open.pop_back();
        height = std::max(height, level);
        for (const Transform* c : t->children()) open.emplace_back(c, level + 1);
    }
    return height;
}

/// A new object for j at depth under parent: a copy of its template or an empty object. nullptr
/// (reported) when the template is missing or its copy would nest objects too deep.
[[gnu::noinline]] GameObject* createObject(LoadContext& ctx, const json& j, Transform* parent, const std::string& path,
                                           int depth, bool& fromTemplate) {
    if (!j.is_object()) {
        ctx.error(path, "expected an object");
        return nullptr;
    }
    // Reported, but the object is still built. Entries that change a child of a template copy go
    // through descendantToChange and do not get here.
    if (j.contains("path")) ctx.error(path, "\"path\" names a child to change only among the children of a template copy");
    if (!j.contains("template")) {
        // The name is a placeholder until applyOwnProperties finds a "name" key.
        GameObject* obj = &ctx.world.createStaged(ctx.scene, "GameObject");
        if (parent) obj->transform().setParent(parent, false);
        return obj;
    }
    if (!j["template"].is_string()) {
        ctx.error(path, "\"template\": expected a template name");
        return nullptr;
    }
    const std::string name = j["template"].get<std::string>();
    GameObject* tpl = ctx.templateNamed(name, path, "");
    if (!tpl) return nullptr;
    // The copy's root sits at depth, so its deepest object is at depth - 1 + height. At depth 60 a
    // template of height 5 reaches 64 and fits, while one of height 6 would reach 65 and is left
    // out.
    if (depth - 1 + heightOf(tpl->transform()) > kMaxObjectDepth) {
        ctx.error(path, "a copy of template \"" + name + "\" here would nest objects deeper than " +
                            std::to_string(kMaxObjectDepth) + " levels; left out");
        return nullptr;
    }
    // Tells the caller that component entries merge and that "path" entries among the children are
    // allowed.
    fromTemplate = true;
    return &ctx.world.instantiateStaged(*tpl, ctx.scene, parent);
}

/// Builds the children of j under obj (at depth); in a template copy, {"path": ...} entries
/// change existing descendants instead.
void buildChildren(LoadContext& ctx, GameObject& obj, const json& j, const std::string& path, bool fromTemplate,
                   int depth) {
    const json* children = childrenToBuild(ctx, j, path, depth + 1);
    if (!children) return;
    for (const json& c : *children) {
        // Everything else is built as a new child, also inside a template copy. An entry that is
        // not an object goes this way too, so that createObject reports it.
        if (!(fromTemplate && c.is_object() && c.contains("path"))) {
            buildObject(ctx, c, &obj.transform(), path, depth + 1);
            continue;
        }
        std::string descendantPath;
        // Starts at the level of obj, and descendantToChange adds the steps down to the target.
        int descendantDepth = depth;
        if (Transform* target = descendantToChange(ctx, obj, c, path, descendantPath, descendantDepth)) {
            applyOwnProperties(ctx, target->gameObject(), c, descendantPath, true);
            // The descendant is part of the copy as well, so "path" entries nested in this one are
            // allowed and are read relative to it.
            buildChildren(ctx, target->gameObject(), c, descendantPath, true, descendantDepth);
        }
    }
}

/// depth: how deep the object sits in the scene or template (a root is 1).
GameObject* buildObject(LoadContext& ctx, const json& j, Transform* parent, const std::string& parentPath, int depth) {
    const std::string path = objectLabel(j, parentPath);
    bool fromTemplate = false;
    GameObject* obj = createObject(ctx, j, parent, path, depth, fromTemplate);
    // The object's children in the file are dropped with it, but its siblings are still built.
    if (!obj) return nullptr;
    // Applied before the children, so an object's own errors are logged ahead of those below it.
    applyOwnProperties(ctx, *obj, j, path, fromTemplate);
    buildChildren(ctx, *obj, j, path, fromTemplate, depth);
    return obj;
}

std::optional<std::string> readAsset(const std::string& relative) {
    // Scene names come from the game and from the command line: keep them inside the asset folder.
    if (TextResources::refusal(relative)) return std::nullopt;
    // Binary mode hands the text over byte for byte. A file that cannot be opened gives the same
    // empty result as a refused name, and the callers log the error.
    std::ifstream in(TextResources::root() / relative, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Reports and counts its own failure, so callers just return. out is set only on success.
bool parseJson(const std::string& text, const std::string& file, json& out) {
    std::string why;
    auto doc = JsonText::parse(text, why);
    if (!doc) {
        ++g_errors;
        Log::error(file + ": not valid JSON: " + why);
        return false;
    }
    out = std::move(*doc);
    return true;
}
} // namespace

// Gives nullptr only when the text is not JSON or has no "objects" array. Mistakes inside the
// objects still give a scene, without the parts that could not be built; the error count tells the
// difference.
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
    LoadContext ctx(world, file, *scene);
    for (const json& o : doc["objects"]) buildObject(ctx, o, nullptr, "", 1);
    // Has to wait until all root objects are built, as a path may lead to any of them.
    ctx.resolvePending();
    return scene;
}

namespace {
// loadTemplate and reloadChangedTemplates both get their path here, so the file watch is given the
// same spelling each time.
std::filesystem::path templateFile(const std::string& name) {
    return (TextResources::root() / ("templates/" + name + ".json")).lexically_normal();
}

/// Templates whose files changed since they were read are read again for the scene about to
/// load; one that no longer loads cleanly stays as it was.
void reloadChangedTemplates(World& world) {
    for (const std::string& name : world.templateNames()) {
        if (!FileWatch::changed(templateFile(name))) continue;
        // Taken out before the new version loads, so the name is free for loadTemplate to
        // register. The old object is kept at hand to be put back.
        GameObject* old = world.forgetTemplate(name);
        const int errorsBefore = g_errors;
        GameObject* fresh = SceneFile::loadTemplate(world, name);
        // loadTemplate can return a root although some fields were wrong, so the error count has
        // to be unchanged as well.
        if (fresh && g_errors == errorsBefore) {
            Log::info("template \"" + name + "\" changed on disk and was read again");
            continue;
        }
        // The faulty version is removed first, so that the name is free again for the old one.
        if (fresh) world.forgetTemplate(name);
        if (old) world.addTemplate(name, *old);
        Log::error("template file \"templates/" + name + ".json\" has errors (above); the template stays as it was");
    }
}
} // namespace

std::unique_ptr<Scene> SceneFile::loadScene(World& world, const std::string& name) {
    if (auto why = TextResources::refusal(name)) {
        ++g_errors;
        Log::error("scene name \"" + name + "\" refused: " + *why);
        return nullptr;
    }
    const std::string rel = "scenes/" + name + ".json";
    auto text = readAsset(rel);
    // Without the file watch there is no fallback: the scene is returned as parsed, even with
    // errors in it.
    if (!FileWatch::enabled()) {
        if (!text) {
            ++g_errors;
            Log::error("scene file \"" + rel + "\" not found in the asset folder");
            return nullptr;
        }
        return parseScene(world, name, *text, rel);
    }
    // Comes before the scene is parsed, so that its template copies are made from the new
    // versions.
    reloadChangedTemplates(world);
    // With the designer's file watch, a scene file broken by an edit gives way to the last
    // version of it that loaded without an error.
    static std::map<std::string, std::string> lastGood;
    // Includes the asset root, so scenes of the same name under different roots do not share an
    // entry.
    const std::string key = (TextResources::root() / rel).lexically_normal().string();
    const auto good = lastGood.find(key);
    // Taken after the templates were reread, so a changed template that failed and was put back
    // does not make the scene itself count as broken.
    const int errorsBefore = g_errors;
    std::unique_ptr<Scene> scene;
    if (text) scene = parseScene(world, name, *text, rel);
    else {
        ++g_errors;
        Log::error("scene file \"" + rel + "\" not found in the asset folder");
    }
    if (scene && g_errors == errorsBefore) {
        // Keeps the text, not the built scene, so a later fallback makes a fresh set of objects.
        lastGood.insert_or_assign(key, *text);
        return scene;
    }
    // No clean version was seen yet, so the caller gets what could be built, or nullptr.
    if (good == lastGood.end()) return scene;
    Log::error("scene file \"" + rel + "\" has errors (above); its last version that loaded cleanly is used");
    // The old text is parsed again in full and against the templates as they are now.
    return parseScene(world, name, good->second, rel);
}

GameObject* SceneFile::loadTemplate(World& world, const std::string& name) {
    if (auto why = TextResources::refusal(name)) {
        ++g_errors;
        Log::error("template name \"" + name + "\" refused: " + *why);
        return nullptr;
    }
    const std::string rel = "templates/" + name + ".json";
    // Done ahead of the read and its failure returns, so a missing or broken file is remembered
    // too.
    FileWatch::remember(templateFile(name));
    auto text = readAsset(rel);
    if (!text) {
        ++g_errors;
        Log::error("template file \"" + rel + "\" not found in the asset folder");
        return nullptr;
    }
    json doc;
    if (!parseJson(*text, rel, doc)) return nullptr;
    // On the chain before any object is built, so that a copy of this template inside itself is
    // refused.
    ChainLink link(name);
    LoadContext ctx(world, rel, world.templateScene());
    // The root has to be known before its own references resolve, so build, then resolve.
    GameObject* root = buildObject(ctx, doc, nullptr, "", 1);
    if (!root) return nullptr;
    // Registered before built() is called and before the references resolve, because a "@"
    // reference to this template looks it up in the world by name.
    world.addTemplate(name, *root);
    link.built();
    ctx.templateRoot = root;
    // References that fail here do not undo the load: the template stays registered and is
    // returned, and only the error count shows it.
    ctx.resolvePending();
    return root;
}

json SceneFile::dump(World& world) {
    json scenes = json::array();
    for (Scene* s : world.loadedScenes()) {
        json objects = json::array();
        for (auto& o : s->objects()) {
            // The objects come as one flat list told apart by their paths, without nested
            // children. "active" is the object's own switch, while "activeInHierarchy" is its
            // effective state.
            json jo = {{"path", o->path()}, {"name", o->name}, {"tag", o->tag}, {"layer", o->layer},
                       {"active", o->activeSelf()}, {"activeInHierarchy", o->activeInHierarchy()}};
            const Vec3 at = o->transform().position();
            // A scene file holds positions relative to the parent, so for a child object this
            // number can differ from the one in its file.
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

// Starts from the type and the enabled flag, then lets the component declare its fields to the
// writer, the same declaration that reading uses.
json SceneFile::dumpFields(Component& component) {
    json jc = {{"type", component.typeName()}, {"enabled", component.enabled()}};
    WriteVisitor w(jc);
    component.declareFields(w);
    return jc;
}

int SceneFile::errorCount() { return g_errors; }
// Do not call it during a load: loadScene and reloadChangedTemplates compare the count with an
// earlier value, and a reset in between would spoil the comparison.
void SceneFile::resetErrorCount() { g_errors = 0; }

} // namespace zf
