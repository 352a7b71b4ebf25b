#include "weapons/DestroyObjects.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace zf {

ZF_REGISTER_COMPONENT(DestroyObjects);

void DestroyObjects::declareFields(FieldVisitor& f) {
    f.field("player", player);
    f.field("render", render);
}

void DestroyObjects::awake() {
    render = gameObject().getComponentInChildren<MeshRenderer>();
    player = world().findWithTag("Player");
    if (!render) Log::error("DestroyObjects on " + gameObject().path() + ": no renderer, so it is never removed");
}

// The player may be made after the prop in a scene built in code.
void DestroyObjects::start() {
    if (!player) player = world().findWithTag("Player");
}

void DestroyObjects::update() {
    // Without a renderer nothing says whether it is seen: keep it rather than guess.
    if (!player || !render || render->isVisible()) return;
    if (glm::distance(transform().position(), player->transform().position()) > kRemoveDistance)
        world().destroy(gameObject());
}

} // namespace zf
