#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/animation/AnimatorController.h"

namespace zf {

/// Reads animator controllers and clips from JSON (assets/animations/NAME.json):
///
///     {"parameters": [{"name": "Open", "type": "bool", "default": false},
///                     {"name": "Speed", "type": "float"}, {"name": "Shoot", "type": "trigger"}],
///      "clips": {"Wave": {"length": 1, "loop": true,
///                         "curves": [{"bone": "Arm/Hand", "position": [{"time": 0, "value": [0, 0, 0]}],
///                                     "rotation": [{"time": 0.5, "value": [0, 90, 0]}]}],
///                         "events": [{"time": 0.5, "function": "FootstepSound", "int": 1}]}},
///      "layers": [{"name": "Base", "weight": 1, "defaultState": "Idle",
///                  "states": [{"name": "Idle", "clip": "Wave", "speed": 1, "speedParameter": "Speed",
///                              "loop": true, "behaviours": [{"type": "PlaySoundScript", "soundClip": "x"}]}],
///                  "transitions": [{"from": "Idle", "to": "Fire", "duration": 0.1,
///                                   "hasExitTime": true, "exitTime": 0.9, "offset": 0,
///                                   "conditions": [{"parameter": "Shoot"},
///                                                  {"parameter": "Speed", "mode": "greater", "threshold": 1}]},
///                                  {"anyState": true, "to": "Idle", "canTransitionToSelf": false, ...}]}]}
///
/// Rotations are Euler degrees (z, then x, then y). A state's clip is one of the file's "clips" or
/// else the shared clip asset animations/clips/<clip>.json (same shape as an inline clip). Condition
/// modes: "true", "false" (bool; default "true"), "greater", "less" (float, int), "equals",
/// "notEqual" (int), "trigger" (trigger; the default). Event arguments: "string", "float", "int".
///
/// Whatever is wrong is logged naming the file and the item and left out or given its default;
/// the rest still plays.
class ControllerFile {
public:
    /// A finalized controller from JSON text; nullptr (logged) when the text is not a JSON object.
    static std::shared_ptr<AnimatorController> parse(std::string_view text, const std::string& name,
                                                     const std::string& file);
    /// The clip asset animations/clips/<name>.json, loaded once; nullptr (logged) when it is unusable.
    static std::shared_ptr<const AnimationClip> loadClip(std::string_view name, const std::string& requestedBy);
    static void clearClipCache();
    /// Whether a name may name an asset: not empty, relative, no ".." step, no backslash.
    /// Otherwise false with the reason.
    static bool acceptableName(std::string_view name, std::string& why);
};

} // namespace zf
