/*
 * Writes the variant of the current language into a Label, on enabling and whenever the manager
 * calls ChangLanguage. Enabling first swaps certain Chinese texts for their replacements, so the
 * swap precedes the display.
 */
#include "localisation/LanguageTextComponent.h"

#include <algorithm>

#include "localisation/LabelVariants.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"

namespace zf {

ZF_REGISTER_COMPONENT(LanguageTextComponent);

void LanguageTextComponent::declareFields(FieldVisitor& f) {
    f.field("mText", mText);
    f.field("ChineseText", ChineseText);
    f.field("EnglishText", EnglishText);
    f.field("TextArr", TextArr);
    f.field("TextArr2", TextArr2);
}

void LanguageTextComponent::awake() { LabelVariants::checkBoth(gameObject(), typeName(), ChineseText, EnglishText); }

void LanguageTextComponent::onEnable() {
    // The scene can load lists of unequal length; entries without a partner are ignored.
    const size_t pairs = std::min(TextArr.size(), TextArr2.size());
    // The whole text must match: with the default lists "加载" becomes "加载中", which matches no entry
    // at the next enabling.
    for (size_t i = 0; i < pairs; ++i)
        if (ChineseText == TextArr[i]) ChineseText = TextArr2[i];
    ChangLanguage(LanguageManager::mLanguage);
}

void LanguageTextComponent::ChangLanguage(LanguageManager::Language language) {
    if (!mText) mText = gameObject().getComponent<Label>();
    if (!mText) return;
    mText->text = displayed(LabelVariants::pick(language, ChineseText, EnglishText));
}

std::string LanguageTextComponent::displayed(const std::string& variant) {
    return LabelVariants::withLineBreaks(variant);
}

} // namespace zf
