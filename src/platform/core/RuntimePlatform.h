#pragma once

namespace zf {

/// The kind of machine the game was built for: a phone reads touches, a desktop the mouse too.
enum class RuntimePlatform { Desktop, Android, IPhone };

/// The platform of this build.
RuntimePlatform runtimePlatform();
/// Its name as logs and scene dumps show it ("Desktop", "Android", "IPhone").
const char* runtimePlatformName(RuntimePlatform platform);
/// Whether it is a phone (touch only).
constexpr bool isPhone(RuntimePlatform platform) { return platform != RuntimePlatform::Desktop; }

} // namespace zf
