#pragma once
#include "platform/core/Component.h"

namespace zf {

/// The one-per-run rule of the objects that survive scene changes (the loading screen, the
/// music): the first object to come keeps itself across scene loads and sets the type's flag;
/// a later copy removes its own object. False for a copy that removes itself.
///
/// A flag left set by an earlier World (tests make many in one program) counts only while that
/// keeper still lives in this World's persistent scene.
bool keepFirstOfRun(Component& self, bool& isInitialized);

} // namespace zf
