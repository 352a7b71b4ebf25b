#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/input/PlayerSettings.h"

namespace zf {

class Button;
class Dropdown;
class GameObject;
class Label;
class Translate;

/// The settings view also holds the player's own settings (PlayerSettings): each value on a
/// drop-down list ("<preference key>Dropdown" with its label "<preference key>Text"), and behind
/// CONTROLS the controls' rows ("ControlsPanel/ControlRow_<control>": its Primary, Secondary and
/// Pad buttons wait for the next key or button pressed; RESET brings back the defaults). Every
/// change is saved and applied at once; the texts follow the language.
///
/// The settings: the graphics quality (which also scales the resolution the 3-D view is drawn
/// at) and the interface language, both chosen from drop-down lists and saved ("QualityLevel",
/// "Language"). The saved quality is applied when a settings manager starts, once per scene
/// that holds one, and at every change; keep it on an object that is active when the scene
/// loads, so that the scene starts at the saved quality before its view is opened.
class SettingsManager : public Component {
    ZF_COMPONENT(SettingsManager)
public:
    static constexpr const char* kQualityDropdownName = "QualityDropdown";
    static constexpr const char* kLanguageDropdownName = "LanguageDropdown";

    /// The list of the object "QualityDropdown"; found on creation.
    Dropdown* qualityDropdown = nullptr;
    /// The list of the object "LanguageDropdown"; found on creation.
    Dropdown* languageDropdown = nullptr;
    /// The last resolution set, pixels.
    float resolutionWidth = 0;
    float resolutionHeight = 0;
    /// The saved quality level read at start.
    int32_t qualityLevel = 0;
    /// The run's text applier; found on creation. Without one a language change still switches
    /// the table and is saved, but the screens are written again only at the next scene load.
    Translate* translate = nullptr;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void start() override;
    void update() override;

    /// Shows the settings (the pause menu's SETTINGS).
    void ShowPanel();
    /// Hides the settings and the controls (a close button of a copy that nothing else hides).
    void HidePanel();
    /// From the settings to the controls' rows and back.
    void ShowControls();
    void HideControls();
    /// The text a value's list shows for a choice ("100%", "90°", "On").
    static std::string choiceText(PlayerSettings::Value value, int32_t choice);

    /// Scales the screen's resolution for quality level value; a level past the divisors (or
    /// below 0) leaves it as it is.
    void ChangeResolution(int32_t value);

    /// The quality levels' names in the player's language (the configured names, Low, Medium and
    /// High, through the text table).
    static std::vector<std::string> qualityNames();

private:
    struct ValueRow {
        PlayerSettings::Value value;
        Dropdown* list = nullptr;
        Label* label = nullptr;
    };
    struct ControlRow {
        Control control;
        Label* name = nullptr;
        std::array<Button*, KeyBindings::kSlotCount> buttons{};
        std::array<Label*, KeyBindings::kSlotCount> texts{};
    };
    void findRows();
    void writeTexts();
    void applyTouchControls();
    GameObject* own(const char* name) const;

    std::vector<ValueRow> valueRows_;
    std::vector<ControlRow> controlRows_;
    GameObject* settingsPanel_ = nullptr;
    GameObject* controlsPanel_ = nullptr;
    Label* hint_ = nullptr;
    PlayerSettings* settings_ = nullptr;
    uint64_t shownRevision_ = 0;
    int32_t shownLanguage_ = -1;
    bool shownCapturing_ = false;
    uint64_t appliedTouchRevision_ = 0;

    void qualityChanged(int32_t level);
    void languageChanged(int32_t index);
};

} // namespace zf
