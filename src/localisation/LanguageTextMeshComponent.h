#pragma once
#include <string>

#include "localisation/LanguageManager.h"
#include "platform/core/Component.h"

namespace zf {

class TextMesh;

/// A fixed 3-D text in the world (a sign) in English and Chinese: shows the variant of the
/// two-language setting when enabled and after every scene load. "\n" and "*" break the line.
class LanguageTextMeshComponent : public Component {
    ZF_COMPONENT(LanguageTextMeshComponent)
public:
    /// The 3-D text on the same object; taken on first use when not set.
    TextMesh* mText = nullptr;
    /// The Chinese variant (scene text; both variants are needed).
    std::string ChineseText;
    /// The English variant (scene text; both variants are needed).
    std::string EnglishText;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void onEnable() override;

    /// Shows the Chinese variant for Chinese, the English one for anything else; a variant that
    /// is missing shows the other.
    void ChangLanguage(LanguageManager::Language language);
};

} // namespace zf
