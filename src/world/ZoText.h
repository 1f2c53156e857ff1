#pragma once

#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/render/Image.h"
#include "world/ZoAsset.h"

namespace bly {

class Canvas;
class Material;
class MeshRenderer;
class RenderTarget;
class Texture;

/// A road sign or board whose text comes from the map. Each placement draws the text into the sign's own texture,
/// on its own copy of `BaseMaterial`; a pooled sign keeps both and draws its next text into the same texture.
/// Custom element of its map record: [text, font size, [r, g, b, a], scale].
class ZoText : public ZoAsset {
public:
    std::string Text = "ZoText";
    int FontSize = 24;               ///< Pixels.
    Color BackColor = Color::Clear;  ///< Behind the text.
    float Scale = 1;                 ///< Factor on the sign's size at creation.
    std::shared_ptr<Material> BaseMaterial;

    static void Describe(Schema& s);

    Json SerializeCustom() const override;
    void DeSerializeCustom(const Json* custom) override;
    /// Starts the pending render when the text renderer is free.
    void UpdateText();
    bool IsPending() const { return _update; }
    /// The sign's own material; none before its first render.
    const std::shared_ptr<Material>& Mat() const { return _mat; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    bool _update = false;
    std::shared_ptr<Material> _mat;
    Vec3 _scale{1};
    bool _scaleKnown = false;
};

/// Draws sign texts into textures, one a frame: `RenderText` asks, and at the end of that frame the text is drawn
/// centred on its background into a 256 x 64 image, which becomes the material's main texture.
class ZoTextManager : public Component {
public:
    static constexpr int Width = 256;  ///< Pixels of a sign's texture.
    static constexpr int Height = 64;

    Color TextColor = Color::White;
    int Outline = 0;  ///< Pixels around the letters, in `OutlineColor`.
    Color OutlineColor = Color::Black;

    ZoTextManager();
    ~ZoTextManager() override;
    static void Describe(Schema& s);
    static ZoTextManager* Instance();
    bool IsBusy() const { return _busy; }

    /// Draws `text` into `mat` at the end of this frame and puts `mat` into the first slot of `renderer`.
    void RenderText(const std::string& text, int size, const Color& backColor, std::shared_ptr<Material> mat,
                    MeshRenderer* renderer);
    /// The drawing itself, now; for tests.
    Image DrawText(const std::string& text, int size, const Color& backColor);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Routine Render(std::string text, int size, Color backColor, std::shared_ptr<Material> mat,
                   Ref<MeshRenderer> renderer);

    bool _busy = false;
    std::unique_ptr<Canvas> _canvas;
    std::unique_ptr<RenderTarget> _target;
};

}  // namespace bly
