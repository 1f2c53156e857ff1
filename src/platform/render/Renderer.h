#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/EnumNames.h"
#include "platform/scene/Ref.h"
#include "platform/scene/System.h"

namespace bly {

class Camera;
class LensFlare;
class Light;
class Renderable;
class RenderSettings;
class RenderTarget;

enum class QualityLevel { Low, High };
inline EnumNames<QualityLevel> NamesOf(QualityLevel) {
    return {{"Low", QualityLevel::Low}, {"High", QualityLevel::High}};
}

/// Draws the scene: `Shared<Renderer>()`. Each frame it gathers the enabled renderers, lights and cameras of active
/// objects as they stand (physics has already put bodies where they are drawn), draws every camera in order of depth
/// into its target, then the canvas over the screen, and shows it. Then it tells the objects whose renderers came into
/// or went out of view.
///
/// In `DisplayMode::OnDemand` a frame is drawn only when something reads it back: a screenshot, or a camera's
/// `Render`. Visibility is still worked out every frame, on the CPU, as the cameras would see it.
class Renderer final : public System {
public:
    /// The quality level remembered between runs, under this key of the preferences.
    static constexpr const char* QualityKey = "quality_level";

    Renderer();
    ~Renderer() override;

    SceneRenderer& Core() { return *_core; }
    /// The 2D layer over the screen; what is put on it is drawn at the end of this frame.
    Canvas& Overlay() { return *_canvas; }

    QualityLevel Quality() const { return _quality; }
    /// Takes effect from the next frame, and is saved in the preferences.
    void SetQuality(QualityLevel level);
    static QualitySettings SettingsFor(QualityLevel level);

    /// What the last drawn frame cost; zeros for a frame that drew nothing.
    const FrameStats& LastFrame() const { return _lastFrame; }
    /// Draws the screen at the end of this frame, as a player would see it, even where frames are not drawn, and hands
    /// over the pixels (top row first).
    void RequestScreenshot(std::function<void(const Image&)> done);
    /// Whether the screen is drawn at the end of this frame: in a window every frame, or once each `ScreenInterval`;
    /// elsewhere only for a screenshot.
    bool DrawsScreen() const;
    /// Seconds of real time between frames drawn to a window; 0 draws every frame. Work that runs a frame at a time
    /// behind a screen that hardly changes (the minimap's pictures behind the loading screen) shows a few frames a
    /// second and spends the rest on itself; cameras with their own targets are drawn every frame as ever.
    double ScreenInterval = 0;
    /// Draws one camera into its target now, with the scene as it stands.
    void Render(Camera& camera);
    /// Compiles every shader, so that the first frame of a drive does not stall.
    void WarmUp() { _core->WarmUp(); }

    /// The camera `Camera::Main` answers.
    Camera* MainCamera() const;
    /// True when an opaque renderer that `camera` sees lies on the ray within `distance` (by its bounds).
    bool IsOccluded(const Camera& camera, const Ray& ray, float distance) const;

    void OnPrepareDraw() override;
    void OnDraw() override;

    // Components join while they are enabled on an active object.
    void Add(Renderable& renderable);
    void Remove(Renderable& renderable);
    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(Light& light);
    void Remove(Light& light);
    void Add(RenderSettings& settings);
    void Remove(RenderSettings& settings);
    void Add(LensFlare& flare);
    void Remove(LensFlare& flare);

private:
    void Gather();
    void DrawCamera(Camera& camera, FrameStats& stats, RenderTarget& screen);
    /// Draws the screen's sun shadow map ahead of the frame before being shown.
    void DrawShadowsAhead();
    void DrawScreen(FrameStats& stats);
    void UpdateVisibility();
    void SendVisibility();
    std::vector<Camera*> CamerasInOrder(bool everyFrameOnly) const;
    void WaitForFramesInFlight();

    std::unique_ptr<SceneRenderer> _core;
    std::unique_ptr<Canvas> _canvas;
    std::unique_ptr<RenderTarget> _scaled;  ///< Where the screen's cameras draw below full render scale.
    QualityLevel _quality = QualityLevel::High;

    std::vector<Ref<Renderable>> _renderables;
    std::vector<Ref<Camera>> _cameras;
    std::vector<Ref<Light>> _lights;
    std::vector<Ref<RenderSettings>> _settings;
    std::vector<Ref<LensFlare>> _flares;
    /// Objects whose renderer left while seen; they hear that it is gone at the next draw.
    std::vector<Ref<Renderable>> _leftWhileVisible;

    // This frame, as gathered.
    std::vector<DrawItem> _items;
    std::vector<Ref<Renderable>> _owners;  ///< By `DrawItem::Owner`.
    std::vector<LightData> _lightData;
    Environment _environment;
    std::vector<uint8_t> _seen;  ///< By owner.

    std::vector<std::function<void(const Image&)>> _screenshots;
    double _lastShown = -1e9;  ///< `GameTime::Real` of the last frame drawn to the screen.
    FrameStats _lastFrame;
    static constexpr size_t FramesInFlight = 3;      ///< Undrawn frames whose drawing may still be under way.
    std::array<GLsync, FramesInFlight> _inFlight{};  ///< Signalled once each one's drawing is done, oldest first.
};

}  // namespace bly
