/*
 * Waits, update by update, until the text drawer is free and the board has a renderer, then has
 * the text drawn once and switches itself off.
 */
#include "menus/DepotSign.h"

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "world/ZoText.h"

namespace bly {

void DepotSign::Describe(Schema& s) {
    s.Field("Text", &DepotSign::Text)
        .Field("FontSize", &DepotSign::FontSize)
        .Field("BackColor", &DepotSign::BackColor)
        .Field("Emission", &DepotSign::Emission);
}

void DepotSign::OnUpdate() {
    ZoTextManager* drawer = ZoTextManager::Instance();
    MeshRenderer* board = Object().Get<MeshRenderer>();
    // `_mat` also marks the job as done, so a sign enabled again is not drawn twice.
    if (_mat || !drawer || drawer->IsBusy() || !board) return;
    _mat = Material::Make("lit");
    _mat->Name = "DepotSign (" + Object().Name + ")";
    _mat->SetColor("_EmissionColor", Emission);
    drawer->RenderText(Text, FontSize, BackColor, _mat, board);
    SetEnabled(false);
}

}  // namespace bly
