#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace zf {

class Animator;
class Image;

/// The loading screen: one object for the whole run (the first scene that holds one keeps it,
/// later copies remove themselves). Every change between the title screen and the game goes
/// through LoadScene, which shows the present scene's "LoadingBar" for a moment of game time
/// and then loads the next scene in the background.
class LoadingScene : public Component {
    ZF_COMPONENT(LoadingScene)
public:
    /// How long the bar shows before the next scene is asked for, seconds of game time.
    static constexpr double kBarSeconds = 1.5;
    /// The name of the bar object each scene that loads another provides.
    static constexpr const char* kBarName = "LoadingBar";

    /// The present scene's bar image; found by LoadScene.
    Image* loadingBar = nullptr;
    /// The bar's animation controller; found by LoadScene.
    Animator* loadingBarAnimator = nullptr;
    /// Set once a loading screen has been kept for the run.
    static bool _isInitialized;

    void declareFields(FieldVisitor& f) override;
    void awake() override;

    /// Shows the bar, waits kBarSeconds of game time, then loads sceneName in the background.
    /// needAd has no effect. Run it on one of the caller's own objects; in the game scene set the
    /// clock running first, since the wait counts game time. A call while another load is on its
    /// way does nothing.
    Routine LoadScene(std::string sceneName, bool needAd);
    /// Whether a LoadScene sequence is running (from the bar until the next scene is in).
    bool loading() const { return !running_.expired(); }

    /// Back to program start (tests).
    static void ResetForTests() { _isInitialized = false; }

private:
    std::weak_ptr<char> running_;
};

} // namespace zf
