#include "platform/ui/TextMesh.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"
#include "platform/ui/WorldTextRegistry.h"

namespace zf {

ZF_REGISTER_COMPONENT(TextMesh);

void TextMesh::declareFields(FieldVisitor& f) {
    f.field("text", text);
    f.field("color", color);
    f.field("characterSize", characterSize);
}

void TextMesh::onEnable() { world().system<WorldTextRegistry>().add(*this); }

void TextMesh::onDisable() {
    if (auto* registry = world().findSystem<WorldTextRegistry>()) registry->remove(*this);
}

} // namespace zf
