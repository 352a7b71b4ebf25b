/*
 * Swaps the sprite name of a picture when the language manager calls ChangLanguage; awake only
 * reports an empty form and shows nothing itself.
 */
#include "localisation/LanguageImageComponent.h"

#include "localisation/LabelVariants.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace zf {

ZF_REGISTER_COMPONENT(LanguageImageComponent);

void LanguageImageComponent::declareFields(FieldVisitor& f) {
    f.field("mImage", mImage);
    f.field("ChineseSprite", ChineseSprite);
    f.field("EnglishSprite", EnglishSprite);
}

void LanguageImageComponent::awake() {
    LabelVariants::checkBoth(gameObject(), typeName(), ChineseSprite, EnglishSprite);
}

void LanguageImageComponent::ChangLanguage(LanguageManager::Language language) {
    // Looked up here because the scene may leave the field unset; an object with no Image is left
    // alone.
    if (!mImage) mImage = gameObject().getComponent<Image>();
    if (!mImage) return;
    mImage->sprite = LabelVariants::pick(language, ChineseSprite, EnglishSprite);
}

} // namespace zf
