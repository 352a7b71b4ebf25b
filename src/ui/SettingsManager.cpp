#include "ui/SettingsManager.h"

#include <cstdlib>
#include <string>

#include "localisation/LanguageManager.h"
#include "localisation/MultiLanguages.h"
#include "localisation/Translate.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/Screen.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Dropdown.h"
#include "ui/ResolutionManager.h"

namespace zf {

ZF_REGISTER_COMPONENT(SettingsManager);
ZF_REGISTER_MESSAGE(SettingsManager, ShowPanel);
ZF_REGISTER_MESSAGE(SettingsManager, HidePanel);
ZF_REGISTER_MESSAGE(SettingsManager, ShowControls);
ZF_REGISTER_MESSAGE(SettingsManager, HideControls);

namespace {
constexpr const char* kQualityKey = "QualityLevel";
constexpr const char* kLanguageKey = "Language";

using Value = PlayerSettings::Value;

// The text keys of the values' labels, in PlayerSettings::Value order.
constexpr const char* kValueTexts[PlayerSettings::kValueCount] = {
    "LOOK_SENSITIVITY_X", "LOOK_SENSITIVITY_Y", "INVERT_LOOK",   "FIELD_OF_VIEW",
    "HEAD_BOB",           "WEAPON_SWAY",        "TOUCH_SIZE",    "TOUCH_OPACITY",
    "MASTER_VOLUME",      "MUSIC_VOLUME",       "EFFECTS_VOLUME", "AIM_ASSIST"};
// The text keys of the controls' names, in Control order.
constexpr const char* kControlTexts[kControlCount] = {
    "CONTROL_FORWARD", "CONTROL_BACK",   "CONTROL_LEFT",   "CONTROL_RIGHT",  "CONTROL_SHOOT",  "CONTROL_AIM",
    "CONTROL_RELOAD",  "CONTROL_JUMP",   "CONTROL_RUN",    "CONTROL_NAIL",   "CONTROL_SLOT_1", "CONTROL_SLOT_2",
    "CONTROL_SLOT_3",  "CONTROL_SLOT_4", "CONTROL_SLOT_5", "CONTROL_SLOT_6"};
constexpr const char* kSlotButtons[KeyBindings::kSlotCount] = {"Primary", "Secondary", "Pad"};

Label* labelOf(Transform* t) { return t ? t->gameObject().getComponent<Label>() : nullptr; }
void write(Label* label, const std::string& text) {
    if (label) label->text = text;
}
/// The position of the choice nearest to a value.
int32_t nearestChoice(const std::vector<int32_t>& choices, int32_t value) {
    size_t best = 0;
    for (size_t i = 1; i < choices.size(); ++i)
        if (std::abs(choices[i] - value) < std::abs(choices[best] - value)) best = i;
    return static_cast<int32_t>(best);
}

Dropdown* dropdownNamed(World& w, GameObject& self, const char* name) {
    // The view's own list first: a scene may hold two views (the hub's and the pause menu's).
    Transform* mine = self.transform().findDeep(name);
    GameObject* o = mine ? &mine->gameObject() : w.findIncludingInactive(name);
    Dropdown* list = o ? o->getComponent<Dropdown>() : nullptr;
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
    if (!qualityDropdown) qualityDropdown = dropdownNamed(world(), gameObject(), kQualityDropdownName);
    if (!languageDropdown) languageDropdown = dropdownNamed(world(), gameObject(), kLanguageDropdownName);
    if (!translate) translate = world().findObjectOfType<Translate>(true);
    settings_ = &world().system<PlayerSettings>();
    findRows();
}

GameObject* SettingsManager::own(const char* name) const {
    Transform* t = const_cast<SettingsManager*>(this)->transform().findDeep(name);
    return t ? &t->gameObject() : nullptr;
}

void SettingsManager::findRows() {
    settingsPanel_ = own("SettingsPanel");
    controlsPanel_ = own("ControlsPanel");
    // A view without its controls (an older copy, a test's bare lists) simply has no rows.
    for (size_t i = 0; i < PlayerSettings::kValueCount; ++i) {
        const auto value = static_cast<Value>(i);
        const std::string key(PlayerSettings::info(value).key);
        GameObject* list = own((key + "Dropdown").c_str());
        if (!list || !list->getComponent<Dropdown>()) continue;
        GameObject* text = own((key + "Text").c_str());
        valueRows_.push_back({value, list->getComponent<Dropdown>(), text ? text->getComponent<Label>() : nullptr});
    }
    if (!controlsPanel_) return;
    for (size_t c = 0; c < kControlCount; ++c) {
        const auto control = static_cast<Control>(c);
        const std::string rowName = "ControlRow_" + std::string(controlName(control));
        Transform* row = controlsPanel_->transform().find(rowName);
        if (!row) {
            Log::error("settings: the controls have no row \"" + rowName + "\"; that control cannot be remapped here");
            continue;
        }
        ControlRow r{control};
        r.name = labelOf(row->find("ControlName"));
        for (size_t s = 0; s < KeyBindings::kSlotCount; ++s) {
            Transform* b = row->find(kSlotButtons[s]);
            r.buttons[s] = b ? b->gameObject().getComponent<Button>() : nullptr;
            r.texts[s] = b ? labelOf(b->findDeep(std::string(kSlotButtons[s]) + "Text")) : nullptr;
        }
        controlRows_.push_back(r);
    }
    if (Transform* h = controlsPanel_->transform().find("ControlsHint")) hint_ = labelOf(h);
}

std::vector<std::string> SettingsManager::qualityNames() {
    std::vector<std::string> names;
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

    for (const ValueRow& row : valueRows_) {
        const Value value = row.value;
        row.list->addListener([this, value](int32_t position) {
            const auto& choices = PlayerSettings::info(value).choices;
            if (position >= 0 && static_cast<size_t>(position) < choices.size())
                settings_->set(value, choices[static_cast<size_t>(position)]);
        });
    }
    for (const ControlRow& row : controlRows_)
        for (size_t s = 0; s < KeyBindings::kSlotCount; ++s)
            if (Button* b = row.buttons[s]) {
                const Control control = row.control;
                const auto slot = static_cast<KeyBindings::Slot>(s);
                b->addListener([this, control, slot] { settings_->captureNext(control, slot); });
            }
    if (GameObject* o = own("ControlsButton"))
        if (auto* b = o->getComponent<Button>()) b->addListener([this] { ShowControls(); });
    if (GameObject* o = own("ControlsBack"))
        if (auto* b = o->getComponent<Button>()) b->addListener([this] { HideControls(); });
    if (GameObject* o = own("ControlsReset"))
        if (auto* b = o->getComponent<Button>()) b->addListener([this] { settings_->resetBindings(); });
    writeTexts();
    applyTouchControls();
}

void SettingsManager::update() {
    if (!settings_) return;
    // Texts are written again only when something they show changed.
    if (settings_->revision() != shownRevision_ || MultiLanguages::GetLanguage() != shownLanguage_ ||
        settings_->capturing() != shownCapturing_)
        writeTexts();
    if (settings_->revision() != appliedTouchRevision_) applyTouchControls();
}

std::string SettingsManager::choiceText(Value value, int32_t choice) {
    const PlayerSettings::ValueInfo& info = PlayerSettings::info(value);
    if (info.minimum == 0 && info.maximum == 1) return MultiLanguages::Text(choice ? "SETTING_ON" : "SETTING_OFF");
    if (value == Value::FieldOfView) return std::to_string(choice) + "°";
    return std::to_string(choice) + "%";
}

void SettingsManager::writeTexts() {
    shownRevision_ = settings_->revision();
    shownLanguage_ = MultiLanguages::GetLanguage();
    shownCapturing_ = settings_->capturing();
    for (const ValueRow& row : valueRows_) {
        const auto& choices = PlayerSettings::info(row.value).choices;
        std::vector<std::string> names;
        for (int32_t c : choices) names.push_back(choiceText(row.value, c));
        row.list->setOptions(std::move(names));
        row.list->setValueWithoutNotify(nearestChoice(choices, settings_->get(row.value)));
        write(row.label, MultiLanguages::Text(kValueTexts[static_cast<size_t>(row.value)]));
    }
    const KeyBindings& b = settings_->bindings();
    for (const ControlRow& row : controlRows_) {
        const auto c = static_cast<size_t>(row.control);
        write(row.name, MultiLanguages::Text(kControlTexts[c]));
        for (size_t s = 0; s < KeyBindings::kSlotCount; ++s)
            write(row.texts[s], b.binding(row.control, static_cast<KeyBindings::Slot>(s)).displayName());
    }
    write(hint_, settings_->capturing() ? MultiLanguages::Text("PRESS_A_KEY") : "");
    auto writeOwn = [this](const char* object, const char* key) {
        if (GameObject* o = own(object)) write(o->getComponent<Label>(), MultiLanguages::Text(key));
    };
    writeOwn("ControlsButtonText", "CONTROLS");
    writeOwn("ControlsTitle", "CONTROLS");
    writeOwn("ControlsPrimaryHeader", "KEY_PRIMARY");
    writeOwn("ControlsSecondaryHeader", "KEY_SECONDARY");
    writeOwn("ControlsPadHeader", "KEY_GAMEPAD");
    writeOwn("ControlsResetText", "RESET_CONTROLS");
    writeOwn("ControlsBackText", "BACK");
}

void SettingsManager::applyTouchControls() {
    appliedTouchRevision_ = settings_->revision();
    // The on-screen controls of a scene that has them (the game scene's "Controls" under its canvas).
    GameObject* canvas = world().findIncludingInactive("Canvas");
    Transform* found = canvas ? canvas->transform().find("Controls") : nullptr;
    if (!found) return;
    GameObject* controls = &found->gameObject();
    auto* group = controls->getComponent<OpacityGroup>();
    if (!group) group = &controls->addComponent<OpacityGroup>();
    group->alpha = settings_->fraction(Value::TouchOpacity);
    const float size = settings_->fraction(Value::TouchSize);
    for (Transform* child : controls->transform().children()) child->setLocalScale({size, size, 1});
}

void SettingsManager::ShowPanel() {
    if (controlsPanel_) controlsPanel_->setActive(false);
    if (settingsPanel_) settingsPanel_->setActive(true);
    if (translate) translate->TranslateSettings();
}

void SettingsManager::HidePanel() {
    if (settings_) settings_->cancelCapture();
    if (controlsPanel_) controlsPanel_->setActive(false);
    if (settingsPanel_) settingsPanel_->setActive(false);
}

void SettingsManager::ShowControls() {
    if (settingsPanel_) settingsPanel_->setActive(false);
    if (controlsPanel_) controlsPanel_->setActive(true);
    writeTexts();
}

void SettingsManager::HideControls() {
    if (settings_) settings_->cancelCapture();
    if (controlsPanel_) controlsPanel_->setActive(false);
    if (settingsPanel_) settingsPanel_->setActive(true);
}

void SettingsManager::qualityChanged(int32_t level) {
    World& w = world();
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
    if (qualityDropdown) qualityDropdown->setOptions(qualityNames());
}

void SettingsManager::ChangeResolution(int32_t value) {
    // A saved level from a damaged store may be negative: it changes nothing, as one past the end.
    if (value < 0 || static_cast<size_t>(value) >= ResolutionManager::resolutionF.size()) return;
    Screen& screen = world().system<Screen>();
    ResolutionManager::Initialize(screen);
    const float divisor = ResolutionManager::resolutionF[static_cast<size_t>(value)];
    resolutionWidth = static_cast<float>(ResolutionManager::currentResolutionWidth) / divisor;
    resolutionHeight = static_cast<float>(ResolutionManager::currentResolutionHeight) / divisor;
    screen.setResolution(static_cast<int>(resolutionWidth), static_cast<int>(resolutionHeight), true);
}

} // namespace zf
