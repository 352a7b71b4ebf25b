#pragma once
#include <string>
#include <vector>

#include "localisation/LanguageManager.h"
#include "platform/core/Component.h"

namespace zf {

class Label;

/// A fixed screen label in English and Chinese: shows the variant of the two-language setting
/// when enabled and after every scene load. "\n" (backslash, n) and "*" in a variant break the line.
class LanguageTextComponent : public Component {
    ZF_COMPONENT(LanguageTextComponent)
public:
    /// The label on the same object; taken on first use when not set.
    Label* mText = nullptr;
    /// The Chinese variant (scene text; both variants are needed).
    std::string ChineseText;
    /// The English variant (scene text; both variants are needed).
    std::string EnglishText;
    /// Whole Chinese variants that are replaced when the label is enabled...
    std::vector<std::string> TextArr{"对", "不", "加载", "戏", "附件", "范围"};
    /// ...by these, position by position.
    std::vector<std::string> TextArr2{"确定", "取消", "加载中", "开始", "配件", "开始射击"};

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void onEnable() override;

    /// Shows the Chinese variant for Chinese, the English one for anything else; a variant that
    /// is missing shows the other.
    void ChangLanguage(LanguageManager::Language language);

    /// The text a variant shows: "\n" sequences and "*" become line breaks.
    static std::string displayed(const std::string& variant);
};

} // namespace zf
