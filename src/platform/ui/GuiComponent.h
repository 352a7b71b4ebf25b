#pragma once
#include "platform/core/Component.h"

namespace zf {

class ImmediateGui;

/// A component that draws on the immediate-mode interface: asked for its texts every time the
/// interface is drawn, while it is active and enabled.
class GuiComponent : public Component {
public:
    virtual void onGui(ImmediateGui& gui) = 0;
};

} // namespace zf
