#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace zf {

class GameObject;

/// Named operations of component types that data can call: button click bindings in scene files
/// and animation key-frame events. Names are resolved here, at the data boundary.
/// The argument a message carries (an event's string, float or int parameter).
struct MessageArgument {
    std::string text;
    float number = 0;
    int integer = 0;
};

class MessageRegistry {
public:
    using Argument = MessageArgument;
    using Handler = std::function<void(Component&, const Argument&)>;

    /// Registers a member operation under a name for a component type.
    template <class T>
    static bool add(std::string_view name, void (T::*method)()) {
        return addHandler(name, [method](Component& c, const Argument&) {
            if (auto* t = componentAs<T>(&c)) (t->*method)();
        }, [](const Component& c) { return isComponentType<T>(c); });
    }
    template <class T>
    static bool add(std::string_view name, void (T::*method)(const std::string&)) {
        return addHandler(name, [method](Component& c, const Argument& a) {
            if (auto* t = componentAs<T>(&c)) (t->*method)(a.text);
        }, [](const Component& c) { return isComponentType<T>(c); });
    }
    template <class T>
    static bool add(std::string_view name, void (T::*method)(int)) {
        return addHandler(name, [method](Component& c, const Argument& a) {
            if (auto* t = componentAs<T>(&c)) (t->*method)(a.integer);
        }, [](const Component& c) { return isComponentType<T>(c); });
    }
    template <class T>
    static bool add(std::string_view name, void (T::*method)(float)) {
        return addHandler(name, [method](Component& c, const Argument& a) {
            if (auto* t = componentAs<T>(&c)) (t->*method)(a.number);
        }, [](const Component& c) { return isComponentType<T>(c); });
    }

    /// Calls the named operation on every component of the object that has it; false if none did.
    static bool send(GameObject& target, std::string_view name, const Argument& argument);
    static bool send(GameObject& target, std::string_view name) { return send(target, name, Argument{}); }
    /// Whether some component type has an operation of that name.
    static bool known(std::string_view name);
    /// Whether some component of the object answers the name (send would reach it).
    static bool answers(const GameObject& target, std::string_view name);

private:
    static bool addHandler(std::string_view name, Handler handler, std::function<bool(const Component&)> accepts);
};

} // namespace zf

/// Registers a component operation callable by name from data.
#define ZF_REGISTER_MESSAGE(Type, Method)                                                     \
    static const bool zfMessage_##Type##_##Method [[maybe_unused]] =                          \
        ::zf::MessageRegistry::add<Type>(#Method, &Type::Method)
