#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zf {

class Dropdown;
class Translate;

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

    /// Scales the screen's resolution for quality level value; a level past the divisors (or
    /// below 0) leaves it as it is.
    void ChangeResolution(int32_t value);

    /// The quality levels' names in the player's language (the configured names, Low, Medium and
    /// High, through the text table).
    static std::vector<std::string> qualityNames();

private:
    void qualityChanged(int32_t level);
    void languageChanged(int32_t index);
};

} // namespace zf
