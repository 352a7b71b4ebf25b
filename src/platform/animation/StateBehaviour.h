#pragma once
#include <memory>

#include "platform/animation/AnimatorStateInfo.h"
#include "platform/animation/StateBehaviourRegistry.h"

namespace zf {

class Animator;
class FieldVisitor;

/// A small behaviour attached to a state of an animator controller, told when its animator enters,
/// plays and leaves that state (a sound when a panel starts opening, a flag while an attack plays).
///
/// Name it in controller data ({"type": "PlaySoundScript", "soundClip": "..."}; the fields are those
/// of declareFields) or add it in code to AnimatorState::behaviours. The controller keeps a
/// configured prototype; every animator plays with its own copy, so a behaviour may keep state.
/// Concrete types put ZF_STATE_BEHAVIOUR(Type) first in their body and ZF_REGISTER_STATE_BEHAVIOUR(Type)
/// in their source file.
///
/// Calls come after the animator's frame step (never in the middle of it), so a behaviour may set
/// parameters or Play another state.
class StateBehaviour {
public:
    virtual ~StateBehaviour();
    StateBehaviour& operator=(const StateBehaviour&) = delete;

    virtual const char* typeName() const = 0;
    virtual std::unique_ptr<StateBehaviour> clone() const = 0;
    /// The fields controller data may set (plain values only: bool, int, float, string, vector, colour).
    virtual void declareFields(FieldVisitor& fields) {}

    /// The state began playing: at once for Play and for a cut, at the start of a cross-fade.
    virtual void onStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) {}
    /// Every animated frame while the state plays (the blend included).
    virtual void onStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer) {}
    /// The state stopped playing: at once for Play and for a cut, at the end of a cross-fade.
    virtual void onStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) {}

protected:
    StateBehaviour() = default;
    StateBehaviour(const StateBehaviour&) = default;
};

} // namespace zf

/// Names a state behaviour type for controller data and gives it its per-animator copy.
#define ZF_STATE_BEHAVIOUR(Type)                                                              \
public:                                                                                       \
    static constexpr const char* kTypeName = #Type;                                           \
    const char* typeName() const override { return kTypeName; }                               \
    std::unique_ptr<::zf::StateBehaviour> clone() const override { return std::make_unique<Type>(*this); }

/// Registers a state behaviour type under its class name so controller data can attach it.
#define ZF_REGISTER_STATE_BEHAVIOUR(Type)                                                     \
    static const bool zfStateBehaviour_##Type [[maybe_unused]] =                              \
        ::zf::StateBehaviourRegistry::add(                                                    \
            #Type, [] { return std::unique_ptr<::zf::StateBehaviour>(std::make_unique<Type>()); })
