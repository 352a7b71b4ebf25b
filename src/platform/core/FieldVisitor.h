#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/FieldLimits.h"
#include "platform/core/Math.h"

namespace zf {

class Component;
class GameObject;

/// A reference from a field to a component of some type on another object.
struct ComponentRefAccess {
    std::function<Component*()> get;
    std::function<void(Component*)> set;
    /// Finds the component of the field's type on an object (nullptr when it has none).
    std::function<Component*(GameObject&)> findOn;
    /// The field itself with a plain reader and clearer, for visitors that keep where a
    /// component's references are (a removal clears them without walking the fields again).
    void* slot = nullptr;
    Component* (*read)(const void* slot) = nullptr;
    void (*clear)(void* slot) = nullptr;
};

/// A list field: its size, resizing it, and visiting one element.
struct ListAccess {
    std::function<size_t()> size;
    std::function<void(size_t)> resize;
    std::function<void(size_t, class FieldVisitor&)> element;
    /// False when the elements are plain values (numbers, texts, vectors), which never refer
    /// to an object whatever the list holds.
    bool mayRefer = true;
};

/// Walks the declared fields of a component. Components call field() once per field in
/// declareFields(); the loader sets them, the dump writes them, template copies remap references.
/// A number field may carry the values a file may give it; readers of files hold a value to them.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void field(const char* name, bool& value) = 0;
    virtual void field(const char* name, int32_t& value, const FieldLimits& limits) = 0;
    virtual void field(const char* name, float& value, const FieldLimits& limits) = 0;
    void field(const char* name, int32_t& value) { field(name, value, FieldLimits{}); }
    void field(const char* name, float& value) { field(name, value, FieldLimits{}); }
    virtual void field(const char* name, std::string& value) = 0;
    virtual void field(const char* name, Vec3& value) = 0;
    virtual void field(const char* name, Color& value) = 0;
    virtual void field(const char* name, GameObject*& value) = 0;
    virtual void componentRef(const char* name, const ComponentRefAccess& access) = 0;
    /// A nested plain record (a settings group).
    virtual void record(const char* name, const std::function<void(FieldVisitor&)>& body) = 0;
    virtual void list(const char* name, const ListAccess& access) = 0;

    /// A text naming an operation that is called on receiver (a reference of the same record):
    /// the scene loader checks that a component of the receiver answers it.
    virtual void operation(const char* name, std::string& value, GameObject* const& receiver) { field(name, value); }
    /// A text naming a tag: the scene loader checks that it is a known tag (TagManager).
    virtual void tag(const char* name, std::string& value) { field(name, value); }

    /// A reference to a component of type T.
    template <class T>
        requires std::is_base_of_v<Component, T>
    void field(const char* name, T*& ref) {
        componentRef(name, {[&ref]() -> Component* { return ref; },
                            [&ref](Component* c) { ref = dynamic_cast<T*>(c); },
                            [](GameObject& o) -> Component* { return findComponent<T>(o); }, &ref,
                            [](const void* slot) -> Component* { return *static_cast<T* const*>(slot); },
                            [](void* slot) { *static_cast<T**>(slot) = nullptr; }});
    }

    /// A list of values, references or records (records have declareFields(FieldVisitor&)).
    template <class T>
    void field(const char* name, std::vector<T>& items) {
        constexpr bool mayRefer = std::is_pointer_v<T> || requires(T& item, FieldVisitor& v) { item.declareFields(v); };
        list(name, {[&items] { return items.size(); }, [&items](size_t n) { items.resize(n); },
                    [&items](size_t i, FieldVisitor& v) { visitElement(v, items[i]); }, mayRefer});
    }

    /// A nested record with declareFields(FieldVisitor&).
    template <class R>
        requires requires(R r, FieldVisitor& v) { r.declareFields(v); }
    void field(const char* name, R& rec) {
        record(name, [&rec](FieldVisitor& v) { rec.declareFields(v); });
    }

private:
    template <class T>
    static Component* findComponent(GameObject& o);
    template <class T>
    static void visitElement(FieldVisitor& v, T& item) {
        if constexpr (requires { item.declareFields(v); })
            v.record("", [&item](FieldVisitor& inner) { item.declareFields(inner); });
        else if constexpr (std::is_same_v<T, bool>) {
            bool b = item;
            v.field("", b);
            item = b;
        } else
            v.field("", item);
    }
};

} // namespace zf

#include "platform/core/GameObject.h"

template <class T>
zf::Component* zf::FieldVisitor::findComponent(GameObject& o) {
    return o.getComponent<T>();
}
