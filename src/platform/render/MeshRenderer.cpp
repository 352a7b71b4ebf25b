#include "platform/render/MeshRenderer.h"

#include "platform/core/FieldVisitor.h"

namespace zf {

ZF_REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::declareFields(FieldVisitor& f) { f.field("color", color); }

} // namespace zf
