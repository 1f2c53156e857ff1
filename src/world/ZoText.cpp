/*
 * Signs queue for one shared text renderer by polling. DeSerializeCustom() marks a sign as
 * pending, and its OnUpdate() asks again each frame until ZoTextManager is free. RenderText() then
 * makes the manager busy and starts a routine that draws at the end of the frame, hands the
 * picture to the sign's material and frees the manager. Signs that found it busy are still pending
 * and try in a later frame.
 */
#include "world/ZoText.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/render/Canvas.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Schema.h"

namespace bly {

void ZoText::Describe(Schema& s) {
    ZoAsset::Describe(s);
    s.Field("Text", &ZoText::Text)
        .Field("FontSize", &ZoText::FontSize)
        .Field("BackColor", &ZoText::BackColor)
        .Field("Scale", &ZoText::Scale)
        .Field("BaseMaterial", &ZoText::BaseMaterial);
}

void ZoText::OnCreate() {
    // The unscaled size is taken once, here or in DeSerializeCustom(), whichever runs first, and
    // before any factor is applied. A pooled sign given scale 2 and later 3 thus ends at 3 times
    // its size, not 6.
    if (!_scaleKnown) _scale = Object().LocalScale();
    _scaleKnown = true;
}

Json ZoText::SerializeCustom() const {
    // DeSerializeCustom() reads these by position, so the order must stay.
    return Json::array({Text, FontSize, Json::array({BackColor.R, BackColor.G, BackColor.B, BackColor.A}), Scale});
}

void ZoText::DeSerializeCustom(const Json* custom) {
    if (!_scaleKnown) {
        _scale = Object().LocalScale();
        _scaleKnown = true;
    }
    const auto number = [](const Json& list, size_t i, double fallback) {
        return list.is_array() && i < list.size() && list[i].is_number() ? list[i].get<double>() : fallback;
    };
    // A record without its four values keeps the template's text, so the sign still shows something.
    if (custom && custom->is_array()) {
        // The fallbacks differ: an array without a text empties it, one without a font size keeps
        // the current size, and one without a scale gets 1.
        Text = !custom->empty() && (*custom)[0].is_string() ? (*custom)[0].get<std::string>() : std::string{};
        FontSize = static_cast<int>(number(*custom, 1, FontSize));
        if (custom->size() > 2 && (*custom)[2].is_array()) {
            const Json& c = (*custom)[2];
            // Missing channels become 0: [1, 0.5] gives (1, 0.5, 0, 0), which is fully
            // transparent.
            BackColor = {static_cast<float>(number(c, 0, 0)), static_cast<float>(number(c, 1, 0)),
                         static_cast<float>(number(c, 2, 0)), static_cast<float>(number(c, 3, 0))};
        }
        Scale = static_cast<float>(number(*custom, 3, 1));
    } else {
        Log::Error("ZoText: {} has no text in its map record", Object().Path());
    }
    Object().SetLocalScale(_scale * Scale);
    _update = true;
}

void ZoText::OnUpdate() {
    if (_update) UpdateText();
}

void ZoText::UpdateText() {
    ZoTextManager* manager = ZoTextManager::Instance();
    // Leaving here keeps `_update` set, so the next frame tries again.
    if (!_update || !manager || !BaseMaterial || manager->IsBusy()) return;
    _update = false;
    if (!_mat) {
        // The clone is made once, so that drawing this sign's text does not change the material of
        // other signs.
        _mat = BaseMaterial->Clone();
        _mat->Name = BaseMaterial->Name + " (" + Object().Name + ")";
    }
    manager->RenderText(Text, FontSize, BackColor, _mat, Object().GetInChildren<MeshRenderer>(true));
}

ZoTextManager::ZoTextManager() = default;
ZoTextManager::~ZoTextManager() = default;

void ZoTextManager::Describe(Schema& s) {
    s.Field("TextColor", &ZoTextManager::TextColor)
        .Field("Outline", &ZoTextManager::Outline)
        .Field("OutlineColor", &ZoTextManager::OutlineColor);
}

ZoTextManager* ZoTextManager::Instance() {
    return Current<ZoTextManager>().Get();
}

void ZoTextManager::OnCreate() {
    Current<ZoTextManager>() = this;
}

void ZoTextManager::OnDestroy() {
    if (Current<ZoTextManager>().Get() == this) Current<ZoTextManager>() = nullptr;
}

void ZoTextManager::RenderText(const std::string& text, int size, const Color& backColor, std::shared_ptr<Material> mat,
                               MeshRenderer* renderer) {
    // Set before the routine starts: other signs updated later in this frame must already see the
    // manager as busy.
    _busy = true;
    StartRoutine(Render(text, size, backColor, std::move(mat), Ref<MeshRenderer>(renderer)));
}

// The routine outlives the call that starts it, so it takes its parameters by value; references
// could dangle after the wait. The renderer is looked up again once the frame has ended.
Routine ZoTextManager::Render(std::string text, int size, Color backColor, std::shared_ptr<Material> mat,
                              Ref<MeshRenderer> renderer) {
    co_await Wait::EndOfFrame;
    Image image = DrawText(text, size, backColor);
    std::shared_ptr<Texture> texture = mat->GetTexture("_BaseTex");
    // Only an unnamed texture of the sign's size is drawn into again. Anything else, such as a
    // texture that came with the base material, is replaced and keeps its picture.
    if (texture && texture->Width() == Width && texture->Height() == Height && texture->Name().empty()) {
        texture->SetImage(std::move(image));
    } else {
        texture = Texture::FromImage(std::move(image), TextureWrap::Clamp, true, false);
    }
    mat->SetTexture("_BaseTex", texture);
    if (MeshRenderer* r = renderer.Get()) {
        if (r->Materials.empty()) r->Materials.resize(1);
        r->Materials[0] = mat;
    }
    _busy = false;
}

Image ZoTextManager::DrawText(const std::string& text, int size, const Color& backColor) {
    if (!_canvas) _canvas = std::make_unique<Canvas>();
    if (!_target) _target = std::make_unique<RenderTarget>(Width, Height);
    Renderer& renderer = Shared<Renderer>();
    ViewData clear;
    clear.ClearColor = backColor;
    clear.Shadows = false;
    clear.Target = _target.get();
    // Draws nothing but the clear colour; it has to come before the text, which is flushed onto
    // the same target.
    renderer.Core().Draw(clear, {}, {}, Environment{}, *_target);

    TextStyle style;
    style.Face = renderer.Overlay().DefaultFont();  // the screen's glyphs: a font of its own would hold its own atlas
    style.Size = static_cast<float>(size);
    style.Tint = TextColor;
    style.Outline = Outline;
    style.OutlineColor = OutlineColor;
    style.Align = TextAlign::Center;
    const float height = _canvas->MeasureText(text, Width, style).y;
    // Centres the block vertically: a text 24 pixels high starts at (64 - 24) / 2 = 20. One 80
    // high starts at -8 and loses as much above as below.
    _canvas->DrawText(text, {0, (Height - height) * .5f, Width, height}, style);
    _canvas->Flush(*_target, renderer.Core().Shaders());
    return _target->ReadPixels();
}

}  // namespace bly
