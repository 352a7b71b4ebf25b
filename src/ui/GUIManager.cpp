#include "ui/GUIManager.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"

namespace zf {

ZF_REGISTER_COMPONENT(GUIManager);

void GUIManager::declareFields(FieldVisitor& f) {
    f.field("modalWindow", modalWindow);
    f.field("modalWindowText", modalWindowText);
}

void GUIManager::OpenModalWindow(bool needPause, const std::string& text) {
    if (modalWindowText) modalWindowText->text = text;
    if (modalWindow) {
        modalWindow->gameObject().setActive(true);
        modalWindow->alpha = 1;
        modalWindow->blocksRaycasts = true;
        modalWindow->interactable = true;
    }
    modalOpen_ = true;
    if (needPause) world().clock().setTimeScale(0);
}

} // namespace zf
