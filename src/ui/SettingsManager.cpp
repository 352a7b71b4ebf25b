/*
 * Ties two drop-down lists to the saved graphics quality and language. awake finds whichever lists
 * and text applier the fields left empty; start then loads or seeds the saved quality, fills the
 * lists, sets their selections and the resolution, and connects the listeners last. From then on a
 * pick in a list runs qualityChanged or languageChanged, which applies the choice at once and
 * saves it. Either list may be missing, and its steps are then skipped.
 */
#include "ui/SettingsManager.h"

#include <string>

#include "localisation/LanguageManager.h"
#include "localisation/MultiLanguages.h"
#include "localisation/Translate.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/Screen.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Dropdown.h"
#include "ui/ResolutionManager.h"

namespace zf {

ZF_REGISTER_COMPONENT(SettingsManager);

namespace {
constexpr const char* kQualityKey = "QualityLevel";
constexpr const char* kLanguageKey = "Language";

Dropdown* dropdownNamed(World& w, const char* name) {
    GameObject* o = w.findIncludingInactive(name);
    Dropdown* list = o ? o->getComponent<Dropdown>() : nullptr;
    // The null returned here is allowed: start and the change handlers test the pointers, so the
    // other setting goes on working.
    if (!list) Log::error(std::string("settings: no drop-down list named \"") + name + "\"; its setting is left out");
    return list;
}
} // namespace

void SettingsManager::declareFields(FieldVisitor& f) {
    f.field("qualityDropdown", qualityDropdown);
    f.field("languageDropdown", languageDropdown);
    f.field("resolutionWidth", resolutionWidth);
    f.field("resolutionHeight", resolutionHeight);
    f.field("qualityLevel", qualityLevel);
    f.field("translate", translate);
}

void SettingsManager::awake() {
    if (!qualityDropdown) qualityDropdown = dropdownNamed(world(), kQualityDropdownName);
    if (!languageDropdown) languageDropdown = dropdownNamed(world(), kLanguageDropdownName);
    if (!translate) translate = world().findObjectOfType<Translate>(true);
}

std::vector<std::string> SettingsManager::qualityNames() {
    std::vector<std::string> names;
    // Names other than the three known ones pass through untranslated, and the order is kept
    // because a list position is used as the quality level.
    for (const std::string& configured : GraphicsQuality::names()) {
        if (configured == "Low") names.push_back(MultiLanguages::LOW());
        else if (configured == "Medium") names.push_back(MultiLanguages::MEDIUM());
        else if (configured == "High") names.push_back(MultiLanguages::HIGH());
        else names.push_back(configured);
    }
    return names;
}

void SettingsManager::start() {
    World& w = world();
    Preferences& p = w.preferences();
    GraphicsQuality& quality = w.system<GraphicsQuality>();
    if (qualityDropdown) qualityDropdown->setOptions({});
    if (languageDropdown) languageDropdown->setOptions({});

    // On a first run there is no saved level, so the level in force is stored; getInt below then
    // finds the key in either case.
    if (p.hasKey(kQualityKey)) quality.setLevel(p.getInt(kQualityKey), true);
    else p.setInt(kQualityKey, quality.level());
    if (qualityDropdown) qualityDropdown->setOptions(qualityNames());
    if (languageDropdown) languageDropdown->setOptions(MultiLanguages::GetLanguages());

    qualityLevel = p.getInt(kQualityKey);
    if (qualityDropdown) qualityDropdown->setValueWithoutNotify(qualityLevel);
    ChangeResolution(qualityLevel);
    // The command line's language stands for the saved one in its run, and the list says so.
    const bool runLanguage = !LanguageManager::runLanguage.empty();
    if (languageDropdown)
        languageDropdown->setValueWithoutNotify(runLanguage ? MultiLanguages::GetLanguage() : p.getInt(kLanguageKey));

    // Only now, so that the selections above change nothing.
    if (qualityDropdown) qualityDropdown->addListener([this](int32_t level) { qualityChanged(level); });
    if (languageDropdown) languageDropdown->addListener([this](int32_t index) { languageChanged(index); });
}

void SettingsManager::qualityChanged(int32_t level) {
    World& w = world();
    // qualityLevel is not touched here: it keeps the level read in start.
    w.system<GraphicsQuality>().setLevel(level, true);
    w.preferences().setInt(kQualityKey, level);
    ChangeResolution(level);
}

void SettingsManager::languageChanged(int32_t index) {
    Log::info("本地翻译记载成功，在这里更改翻译");
    if (translate) {
        // Switches the table, saves the choice and writes every screen again.
        translate->ChooseLanguage(index);
    } else {
        MultiLanguages::SetLanguage(index);
        world().preferences().setInt(kLanguageKey, index);
    }
    // The level names come from the text table, so they are fetched after the language has
    // switched; earlier they would come out in the old one.
    if (qualityDropdown) qualityDropdown->setOptions(qualityNames());
}

void SettingsManager::ChangeResolution(int32_t value) {
    // A saved level from a damaged store may be negative: it changes nothing, as one past the end.
    if (value < 0 || static_cast<size_t>(value) >= ResolutionManager::resolutionF.size()) return;
    Screen& screen = world().system<Screen>();
    ResolutionManager::Initialize(screen);
    const float divisor = ResolutionManager::resolutionF[static_cast<size_t>(value)];
    // A 1920 by 1080 screen gives 960 by 540 at level 0, 1280 by 720 at level 1 and its full size
    // at level 2. The division starts from ResolutionManager's first reading, so going from level
    // 0 to 1 does not shrink the halved size again.
    resolutionWidth = static_cast<float>(ResolutionManager::currentResolutionWidth) / divisor;
    resolutionHeight = static_cast<float>(ResolutionManager::currentResolutionHeight) / divisor;
    // The casts drop the fraction that the fields keep: 1366 / 1.5 is 910.67 and sets 910.
    screen.setResolution(static_cast<int>(resolutionWidth), static_cast<int>(resolutionHeight), true);
}

} // namespace zf
