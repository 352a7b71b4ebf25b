#include "ui/LoadingScene.h"

#include "platform/animation/Animator.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/AdvertService.h"
#include "platform/ui/Image.h"
#include "ui/PersistentSingle.h"

namespace zf {

ZF_REGISTER_COMPONENT(LoadingScene);

bool LoadingScene::_isInitialized = false;

void LoadingScene::declareFields(FieldVisitor& f) {
    f.field("loadingBar", loadingBar);
    f.field("loadingBarAnimator", loadingBarAnimator);
}

void LoadingScene::awake() { keepFirstOfRun(*this, _isInitialized); }

Routine LoadingScene::LoadScene(std::string sceneName, bool needAd) {
    (void)needAd;
    if (loading()) co_return;
    // Held by this sequence only: the sequence ends (or dies with its owner's scene) and the
    // loading screen is free again.
    auto running = std::make_shared<char>();
    running_ = running;
    World& w = world();
    w.system<AdvertService>().signal(AdvertMoment::LoadingStart);
    loadingBar = nullptr;
    loadingBarAnimator = nullptr;
    if (GameObject* bar = w.findIncludingInactive(kBarName)) {
        // The bar may sit in a loading screen that stays hidden until now.
        bar->setActive(true);
        loadingBar = bar->getComponent<Image>();
        loadingBarAnimator = bar->getComponent<Animator>();
    }
    if (loadingBar) loadingBar->setEnabled(true);
    if (loadingBarAnimator) loadingBarAnimator->setEnabled(true);
    if (!loadingBar || !loadingBarAnimator)
        Log::error(std::string("loading screen: the scene has no \"") + kBarName +
                   "\" with an image and an animation controller; loading " + sceneName + " without it");
    co_await waitSeconds(kBarSeconds);
    std::shared_ptr<SceneLoad> load = w.loadSceneAsync(sceneName);
    w.system<AdvertService>().signal(AdvertMoment::LoadingEnd);
    while (!load->isDone && !load->failed) co_await nextFrame();
}

} // namespace zf
