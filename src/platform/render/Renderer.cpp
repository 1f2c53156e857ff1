#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderable.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneObject.h"

namespace bly {
namespace {

/// Keeps a list in creation order, so that drawing and messages come in the same order on every run.
template <class T>
void Join(std::vector<Ref<T>>& list, T& member) {
    for (const Ref<T>& present : list)
        if (present.Get() == &member) return;
    const auto at = std::find_if(list.begin(), list.end(),
                                 [&](const Ref<T>& other) { return other.Get() && other->Serial() > member.Serial(); });
    list.insert(at, Ref<T>(&member));
}

template <class T>
void Leave(std::vector<Ref<T>>& list, T& member) {
    std::erase_if(list, [&](const Ref<T>& present) { return !present.Get() || present.Get() == &member; });
}

/// Where a ray enters a box, or a negative number when it misses.
float RayEntry(const Ray& ray, const Bounds& box) {
    float enter = 0, leave = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        const float origin = ray.Origin[axis], direction = ray.Direction[axis];
        if (std::abs(direction) < 1e-8f) {
            if (origin < box.Min[axis] || origin > box.Max[axis]) return -1;
            continue;
        }
        float a = (box.Min[axis] - origin) / direction, b = (box.Max[axis] - origin) / direction;
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return -1;
    }
    return enter;
}

}  // namespace

Renderer::Renderer()
    : System(SystemOrder::Render),
      _core((Shared<Window>(), std::make_unique<SceneRenderer>())),
      _canvas(std::make_unique<Canvas>()) {
    const int saved = Shared<Preferences>().GetInt(QualityKey, static_cast<int>(QualityLevel::High));
    _quality = saved == static_cast<int>(QualityLevel::Low) ? QualityLevel::Low : QualityLevel::High;
    _core->Quality = SettingsFor(_quality);
}

Renderer::~Renderer() {
    for (GLsync frame : _inFlight)
        if (frame) glDeleteSync(frame);
}

QualitySettings Renderer::SettingsFor(QualityLevel level) {
    QualitySettings settings;
    if (level == QualityLevel::Low) {
        settings.ShadowMapSize = 512;
        settings.MaxLightsPerObject = 2;
        settings.Clouds = false;
        settings.RenderScale = .75f;
        settings.DetailPixels = 1.5f;
    }
    return settings;
}

void Renderer::SetQuality(QualityLevel level) {
    _quality = level;
    _core->Quality = SettingsFor(level);
    Shared<Preferences>().SetInt(QualityKey, static_cast<int>(level));
}

void Renderer::RequestScreenshot(std::function<void(const Image&)> done) {
    _screenshots.push_back(std::move(done));
}

bool Renderer::DrawsScreen() const {
    if (!_screenshots.empty()) return true;
    if (Shared<Window>().Mode() == DisplayMode::OnDemand) return false;
    return ScreenInterval <= 0 || Time().Real - _lastShown >= ScreenInterval;
}

void Renderer::Add(Renderable& renderable) {
    std::erase_if(_leftWhileVisible, [&](const Ref<Renderable>& r) { return r.Get() == &renderable; });
    Join(_renderables, renderable);
}
void Renderer::Remove(Renderable& renderable) {
    Leave(_renderables, renderable);
    if (renderable._visible) {
        renderable._visible = false;
        _leftWhileVisible.emplace_back(&renderable);
    }
}
void Renderer::Add(Camera& camera) {
    Join(_cameras, camera);
}
void Renderer::Remove(Camera& camera) {
    Leave(_cameras, camera);
}
void Renderer::Add(Light& light) {
    Join(_lights, light);
}
void Renderer::Remove(Light& light) {
    Leave(_lights, light);
}
void Renderer::Add(RenderSettings& settings) {
    Join(_settings, settings);
}
void Renderer::Remove(RenderSettings& settings) {
    Leave(_settings, settings);
}
void Renderer::Add(LensFlare& flare) {
    Join(_flares, flare);
}
void Renderer::Remove(LensFlare& flare) {
    Leave(_flares, flare);
}

Camera* Renderer::MainCamera() const {
    Camera* first = nullptr;
    for (const Ref<Camera>& ref : _cameras) {
        Camera* camera = ref.Get();
        if (!camera) continue;
        if (camera->Object().Tag == "MainCamera") return camera;
        if (!first && !camera->Target() && !camera->OnDemand) first = camera;
    }
    return first;
}

std::vector<Camera*> Renderer::CamerasInOrder(bool everyFrameOnly) const {
    std::vector<Camera*> cameras;
    for (const Ref<Camera>& ref : _cameras)
        if (Camera* camera = ref.Get(); camera && !(everyFrameOnly && camera->OnDemand)) cameras.push_back(camera);
    // Targets first, so that a screen camera can show what they drew this frame; then by depth.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        const bool aScreen = !a->Target(), bScreen = !b->Target();
        return aScreen != bScreen ? bScreen : a->Depth < b->Depth;
    });
    return cameras;
}

void Renderer::Gather() {
    _items.clear();
    _owners.clear();
    GatherContext context;
    if (const Camera* main = MainCamera()) context.CameraPosition = main->Object().Position();
    context.DeltaTime = Time().Delta;
    for (const Ref<Renderable>& ref : _renderables) {
        Renderable* renderable = ref.Get();
        if (!renderable) continue;
        const auto owner = static_cast<uint32_t>(_owners.size());
        _owners.emplace_back(renderable);
        renderable->Gather(_items, owner, context);
    }

    RenderSettings* settings = nullptr;
    for (const Ref<RenderSettings>& ref : _settings)
        if ((settings = ref.Get())) break;
    _environment = settings ? settings->MakeEnvironment(static_cast<float>(Time().Now)) : Environment{};
    if (!settings) _environment.Time = static_cast<float>(Time().Now);

    // The sun goes first: the core takes the first directional light as the one that lights the sky and casts.
    _lightData.clear();
    const Light* sun = settings ? settings->Sun.Get() : nullptr;
    if (sun && !sun->IsRunning()) sun = nullptr;
    if (!sun)
        for (const Ref<Light>& ref : _lights)
            if (const Light* light = ref.Get(); light && light->Type == LightType::Directional) {
                sun = light;
                break;
            }
    if (sun) _lightData.push_back(sun->MakeData());
    for (const Ref<Light>& ref : _lights) {
        const Light* light = ref.Get();
        if (light && light != sun && light->Type != LightType::Directional) _lightData.push_back(light->MakeData());
    }
}

void Renderer::OnPrepareDraw() {
    Gather();
}

void Renderer::UpdateVisibility() {
    _seen.assign(_owners.size(), 0);
    for (const Camera* camera : CamerasInOrder(true)) {
        const ViewData view = camera->MakeView();
        const Mat4 viewProj = view.Projection * view.View;
        for (const DrawItem& item : _items) {
            if (_seen[item.Owner] || !(view.CullingMask & MaskOf(item.Layer))) continue;
            if (item.NeverCull || SceneRenderer::InFrustum(viewProj, item.WorldBounds)) _seen[item.Owner] = 1;
        }
    }
}

void Renderer::SendVisibility() {
    // Gathered first, sent after, since a hook may enable or disable renderers.
    std::vector<std::pair<Ref<SceneObject>, bool>> changes;
    for (const Ref<Renderable>& ref : _leftWhileVisible)
        if (Renderable* gone = ref.Get()) changes.emplace_back(&gone->Object(), false);
    _leftWhileVisible.clear();
    for (size_t i = 0; i < _owners.size(); ++i) {
        Renderable* renderable = _owners[i].Get();
        if (!renderable || !renderable->IsRunning()) continue;
        const bool seen = _seen[i] != 0;
        if (seen == renderable->_visible) continue;
        renderable->_visible = seen;
        changes.emplace_back(&renderable->Object(), seen);
    }
    for (const auto& [object, visible] : changes)
        if (SceneObject* target = object.Get())
            target->Notify([visible = visible](Component& component) { component.OnVisibilityChanged(visible); });
}

void Renderer::DrawCamera(Camera& camera, FrameStats& stats, RenderTarget& screen) {
    const ViewData view = camera.MakeView();
    stats.Add(_core->Draw(view, _items, _lightData, _environment, screen));
}

void Renderer::DrawShadowsAhead() {
    // The sun's shadows of the first screen camera that has them, drawn before the frame before is shown: their texels
    // are shaded beside that frame's last pixels, where drawn as the camera's view starts they would be shaded alone.
    for (Camera* camera : CamerasInOrder(true)) {
        if (camera->Target()) continue;
        if (const ViewData view = camera->MakeView(); view.Shadows) {
            _core->DrawShadowsAhead(view, _items, _lightData);
            return;
        }
    }
}

void Renderer::DrawScreen(FrameStats& stats) {
    RenderTarget& screen = Shared<Window>().Screen();
    // At a lower render scale the scene is drawn smaller and stretched; the canvas is drawn at full size after it.
    const float scale = Clamp(_core->Quality.RenderScale, .25f, 1);
    RenderTarget* scene = &screen;
    if (scale < 1) {
        const IVec2 size{std::max(1, static_cast<int>(static_cast<float>(screen.Width()) * scale)),
                         std::max(1, static_cast<int>(static_cast<float>(screen.Height()) * scale))};
        if (!_scaled) _scaled = std::make_unique<RenderTarget>(size.x, size.y);
        _scaled->Resize(size.x, size.y);
        scene = _scaled.get();
    }
    const auto clear = [](RenderTarget& target) {
        target.Bind();
        glViewport(0, 0, target.Width(), target.Height());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    bool screenDrawn = false;
    for (Camera* camera : CamerasInOrder(true)) {
        // Nothing under the first screen camera that keeps what was there: start from black.
        if (!camera->Target() && !screenDrawn && camera->Clear == ClearKind::DepthOnly) clear(*scene);
        DrawCamera(*camera, stats, *scene);
        if (!camera->Target()) screenDrawn = true;
    }
    if (!screenDrawn) clear(*scene);
    if (scene != &screen) scene->BlitTo(screen);
    if (Camera* main = MainCamera())
        for (const Ref<LensFlare>& ref : _flares)
            if (LensFlare* flare = ref.Get()) flare->DrawSprites(*_canvas, *main, _lightData);
    _canvas->Flush(screen, _core->Shaders());
}

void Renderer::OnDraw() {
    const bool drawsScreen = DrawsScreen();
    if (drawsScreen) DrawShadowsAhead();
    Shared<Window>().ShowFrame();
    UpdateVisibility();
    FrameStats stats;
    if (drawsScreen) {
        DrawScreen(stats);
        if (!_screenshots.empty()) {
            const Image pixels = Shared<Window>().Screen().ReadPixels();
            for (const auto& done : std::exchange(_screenshots, {})) done(pixels);
        }
        Shared<Window>().Present();
        _lastShown = Time().Real;
    } else {
        _canvas->Discard();
        WaitForFramesInFlight();
    }
    _lastFrame = stats;
    SendVisibility();
}

void Renderer::WaitForFramesInFlight() {
    // A frame that is not shown still draws mirrors, tiles and signs into their targets, and nothing else waits for
    // that drawing. The software driver queues the drawing of each target apart, with a megabyte or more of its own
    // memory, starts a new queue while the earlier ones are still being drawn, and keeps every queue it ever made: so
    // frames that run ahead of the drawing would leave it holding a hundred megabytes. A few frames in flight keep the
    // drawing as busy as an unbounded queue does.
    GLsync& oldest = _inFlight[0];
    if (oldest) {
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync(oldest);
    }
    std::rotate(_inFlight.begin(), _inFlight.begin() + 1, _inFlight.end());
    _inFlight.back() = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void Renderer::Render(Camera& camera) {
    Gather();  // the scene as it stands now, which may have moved since the frame's gathering
    if (!camera.Target()) Shared<Window>().ShowFrame();  // the frame handed over is still on the screen image
    FrameStats stats;
    DrawCamera(camera, stats, Shared<Window>().Screen());
}

bool Renderer::IsOccluded(const Camera& camera, const Ray& ray, float distance) const {
    for (const DrawItem& item : _items) {
        if (!(camera.CullingMask & MaskOf(item.Layer)) || !item.Surface || item.Surface->IsBlended()) continue;
        if (item.WorldBounds.Contains(ray.Origin)) continue;  // what the camera stands inside does not hide the sky
        if (item.WorldBounds.Contains(ray.At(distance))) continue;  // nor what a lamp is part of hide the lamp
        const float entry = RayEntry(ray, item.WorldBounds);
        if (entry >= 0 && entry < distance) return true;
    }
    return false;
}

}  // namespace bly
