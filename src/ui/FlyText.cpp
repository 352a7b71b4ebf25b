/*
 * Fades a text in for two seconds, moves it toward a target object for one second while it fades
 * out, then destroys its own object. The coroutine started in start() only switches the two phase
 * flags; update() reads them each frame and does the visible work.
 */
#include "ui/FlyText.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"

namespace zf {

ZF_REGISTER_COMPONENT(FlyText);

namespace {
constexpr const char* kTutorialLabel = "TutorialMessage";
}

void FlyText::declareFields(FieldVisitor& f) {
    f.field("objectName", objectName);
    f.field("needAlpha", needAlpha);
    f.field("textFly", textFly);
    f.field("textAppears", textAppears);
    f.field("delta", delta, FieldLimits::atLeast(0));
    f.field("flyToText", flyToText);
    f.field("tutorialMessage", tutorialMessage);
}

void FlyText::start() {
    group_ = gameObject().getComponent<OpacityGroup>();
    label_ = gameObject().getComponent<Label>();
    flyToText = world().find(objectName);
    tutorialMessage = flyToText ? flyToText->getComponent<Label>() : nullptr;
    startRoutine(TextFly());
}

Routine FlyText::TextFly() {
    const bool intoTutorial = objectName == kTutorialLabel;
    // The target label stays hidden until the arriving text is copied into it below.
    if (intoTutorial && tutorialMessage) tutorialMessage->setEnabled(false);
    if (group_) group_->alpha = 0;
    textAppears = true;
    co_await waitSeconds(2);
    textFly = true;
    textAppears = false;
    co_await waitSeconds(1);
    textFly = false;
    if (intoTutorial && tutorialMessage) {
        tutorialMessage->setEnabled(true);
        if (label_) tutorialMessage->text = label_->text;
    }
    world().destroy(gameObject());
}

void FlyText::update() {
    if (!needAlpha) delta = 3;
    const float dt = world().clock().deltaTime();
    if (textAppears && group_) group_->setAlpha(group_->alpha + delta * dt);
    if (textFly) {
        if (flyToText) {
            Transform& t = transform();
            // Each frame covers a share of the distance left, so the glide slows near the target:
            // delta 4 and a 0.02 s frame give 8%.
            t.setLocalPosition(glm::mix(t.localPosition(), flyToText->transform().localPosition(), delta * dt));
        }
        // Fading out ignores delta: one unit of alpha per second, matching the one-second glide.
        if (group_) group_->setAlpha(group_->alpha - dt);
    }
}

} // namespace zf
