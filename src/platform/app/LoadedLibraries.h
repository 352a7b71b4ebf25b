#pragma once

namespace zf {

/// The shared libraries that the window and devices load at run time (the GL driver, the desktop
/// bus). In the checked build (AddressSanitizer) they are kept loaded until the program ends, so
/// that the leak check at exit can name the library an allocation came from and the list of
/// leaks that are not ours applies; a library unloaded before would leave its leaks nameless.
/// Does nothing in other builds.
class LoadedLibraries {
public:
    /// Marks every library loaded so far as never to be unloaded (checked build only).
    static void keepUntilExit();
};

} // namespace zf
