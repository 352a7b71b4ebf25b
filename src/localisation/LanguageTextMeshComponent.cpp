/*
 * Writes the current language's variant into a 3-D text, with break marks turned into line breaks;
 * enabling it and each ChangLanguage call from the manager take the same path.
 */
#include "localisation/LanguageTextMeshComponent.h"

#include "localisation/LabelVariants.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/ui/TextMesh.h"

namespace zf {

ZF_REGISTER_COMPONENT(LanguageTextMeshComponent);

void LanguageTextMeshComponent::declareFields(FieldVisitor& f) {
    f.field("mText", mText);
    f.field("ChineseText", ChineseText);
    f.field("EnglishText", EnglishText);
}

void LanguageTextMeshComponent::awake() {
    LabelVariants::checkBoth(gameObject(), typeName(), ChineseText, EnglishText);
}

void LanguageTextMeshComponent::onEnable() { ChangLanguage(LanguageManager::mLanguage); }

void LanguageTextMeshComponent::ChangLanguage(LanguageManager::Language language) {
    // Found once and then kept; without a TextMesh on the object nothing is changed, and the next
    // call looks again.
    if (!mText) mText = gameObject().getComponent<TextMesh>();
    if (!mText) return;
    mText->text = LabelVariants::withLineBreaks(LabelVariants::pick(language, ChineseText, EnglishText));
}

} // namespace zf
