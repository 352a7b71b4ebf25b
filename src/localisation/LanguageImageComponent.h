#pragma once
#include <string>

#include "localisation/LanguageManager.h"
#include "platform/core/Component.h"

namespace zf {

class Image;

/// A fixed picture in an English and a Chinese form: shows the form of the two-language setting
/// after every scene load (not when enabled).
class LanguageImageComponent : public Component {
    ZF_COMPONENT(LanguageImageComponent)
public:
    /// The picture on the same object; taken on first use when not set.
    Image* mImage = nullptr;
    /// The Chinese form: a sprite name (ProceduralIcons; both forms are needed).
    std::string ChineseSprite;
    /// The English form: a sprite name (ProceduralIcons; both forms are needed).
    std::string EnglishSprite;

    void declareFields(FieldVisitor& f) override;
    void awake() override;

    /// Shows the Chinese form for Chinese, the English one for anything else; a form that is
    /// missing shows the other.
    void ChangLanguage(LanguageManager::Language language);
};

} // namespace zf
