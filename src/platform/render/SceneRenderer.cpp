#include "platform/render/SceneRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneObject.h"

namespace bly {
namespace {

/// Shadow texels of stretch in front of the camera beyond `ShadowDistance`, so that casters just behind it still count.
constexpr float ShadowBackReach = 25;  ///< Metres behind the shadow box's near side that casters are looked for.
constexpr float ShadowSlopeBias = 2.5f, ShadowConstantBias = 4;
/// Items whose bounding sphere would cover less than this many pixels across its radius are not drawn.
constexpr float MinPixelRadius = 1;
/// Metres along the view within which whatever is not ground is drawn before everything else.
constexpr float CloseUpDistance = 20;
constexpr float GroundMinHalfWidth = 5;  ///< m
constexpr float GroundFlatness = 8;      ///< At least this many times as wide as it is high.
/// Triangles handed to the driver between flushes. Software GL sorts a frame's triangles into tiles on the drawing
/// thread and shades no pixel until that batch is flushed: in parts, its shading threads work on the near half of the
/// town while the far half is still being sorted, where otherwise the two would take turns.
constexpr int64_t FlushTriangles = 12000;
/// A view's first part is smaller: its nearest, largest pixels start shading at once instead of after a whole part.
constexpr int64_t FirstFlushTriangles = 1500;
/// What stands further off than this and spans fewer pixels across its radius is spread among the nearer items.
constexpr float SpreadBeyond = 60;  ///< m
constexpr float SpreadPixels = 20;

Vec3 Linear(const Color& color) {
    const Vec4 linear = color.ToLinear();
    return {linear.x, linear.y, linear.z};
}

unsigned CutoutBit(const Material& material) {
    return material.Blend == BlendMode::Cutout ? Cutout : NoVariant;
}

void ApplyState(const Material& material) {
    switch (material.Blend) {
        case BlendMode::Opaque:
        case BlendMode::Cutout:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Transparent:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
    if (material.Cull == CullMode::None) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(material.Cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    glDepthMask(material.DepthWrite ? GL_TRUE : GL_FALSE);
}

/// How much a model's matrix stretches its mesh at most.
float Stretch(const Mat4& world) {
    return std::sqrt(std::max({LengthSq(Vec3(world[0])), LengthSq(Vec3(world[1])), LengthSq(Vec3(world[2]))}));
}

/// The submesh to draw: the coarsest copy whose corners moved no further than `error` metres in the world.
Submesh RangeOf(const DrawItem& item, float error) {
    if (error <= 0 || item.Geometry->DetailLevelCount() == 0) return item.Geometry->SubmeshAt(item.Submesh);
    return item.Geometry->SubmeshAt(item.Submesh, error / std::max(Stretch(item.World), 1e-6f));
}

float DistanceSq(const Vec3& point, const Bounds& bounds) {
    const Vec3 nearest = glm::clamp(point, bounds.Min, bounds.Max);
    return LengthSq(point - nearest);
}

/// Far items that look small meet in the few tiles about the vanishing point, and software GL shades a tile on one
/// thread: drawn last, in parts of their own, they kept one or two shading threads busy while the rest waited. Within
/// each run of one queue they are spread among the others instead, in step with the triangles drawn, so that each part
/// has its share of them; the first part is all near, and the order within each kind stays.
template <class QueueOf>
void SpreadFarSmall(std::vector<uint32_t>& order, const std::vector<uint8_t>& farSmall,
                    const std::vector<int64_t>& triangles, const QueueOf& queue) {
    std::vector<uint32_t> spread, rest, result;
    result.reserve(order.size());
    for (size_t first = 0; first < order.size();) {
        size_t end = first;
        while (end < order.size() && queue(order[end]) == queue(order[first])) ++end;
        spread.clear();
        rest.clear();
        int64_t spreadTotal = 0, restTotal = 0;
        for (size_t k = first; k < end; ++k) {
            const uint32_t i = order[k];
            (farSmall[i] ? spread : rest).push_back(i);
            (farSmall[i] ? spreadTotal : restTotal) += triangles[i];
        }
        size_t a = 0, b = 0;
        int64_t restDrawn = 0, spreadDrawn = 0;
        while (a < rest.size() || b < spread.size()) {
            // The rest's share so far against the spread items' share so far, without dividing.
            const bool takeRest =
                b == spread.size() || (a < rest.size() && (restDrawn < FirstFlushTriangles ||
                                                           restDrawn * spreadTotal <= spreadDrawn * restTotal));
            if (takeRest) {
                restDrawn += triangles[rest[a]];
                result.push_back(rest[a++]);
            } else {
                spreadDrawn += triangles[spread[b]];
                result.push_back(spread[b++]);
            }
        }
        first = end;
    }
    order = std::move(result);
}

/// Wholly past the end of a linear fog, where the lit program shades every pixel in the fog's colour.
bool PastFog(const Vec3& eye, const Environment& env, const Bounds& bounds) {
    if (env.Fog != FogMode::Linear) return false;
    const float end = env.FogEnd * 1.001f + .01f;  // clear of rounding at the end itself
    return DistanceSq(eye, bounds) > end * end;
}

/// Wide, flat and low: a road cell's ground and carriageway, a lawn. It hides little, but stands behind much.
bool IsGround(const Bounds& bounds) {
    const Vec3 e = bounds.Extents();
    const float across = std::max(e.x, e.z);
    return across > GroundMinHalfWidth && e.y * GroundFlatness < across;
}

/// The shaders' fog at a distance d is clamp(d * x + y, 0, 1) * 2^-(d * z + d * d * w): the linear kind is the first
/// factor alone, the exponential kinds the second.
Vec4 FogParams(const Environment& env) {
    constexpr float Log2E = 1.44269504f;
    switch (env.Fog) {
        case FogMode::None:
            break;
        case FogMode::Linear: {
            const float span = std::max(env.FogEnd - env.FogStart, .001f);
            return {-1 / span, env.FogEnd / span, 0, 0};
        }
        case FogMode::Exponential:
            return {0, 1, env.FogDensity * Log2E, 0};
        case FogMode::ExponentialSquared:
            return {0, 1, 0, env.FogDensity * env.FogDensity * Log2E};
    }
    return {0, 1, 0, 0};
}

}  // namespace

struct SceneRenderer::Frame {
    const ViewData& View;
    const Environment& Env;
    std::span<const LightData> Lights;
    Mat4 ViewProj;
    const LightData* Sun = nullptr;
    bool Shadows = false;
    Mat4 ShadowMatrix{1};
    Mat4 ShadowViewProj{1};  ///< The sun's box that the map covers.
    FrameStats Stats;
    std::unordered_map<const ShaderProgram*, bool> Prepared;
    std::vector<float> Detail;  ///< Each item's error allowed in metres, as far as it is from the eye.
    const ShaderProgram* Program = nullptr;
    const Material* Surface = nullptr;
    Mesh* Geometry = nullptr;
    Vec4 LightPositions[MaxLights];  ///< The current item's lamps, as `PickLights` chose them.
    Vec3 LightColors[MaxLights];
    Vec4 LightSpots[MaxLights];
    int64_t Unflushed = 0;                  ///< Triangles drawn since the last flush.
    int64_t FlushAt = FirstFlushTriangles;  ///< When the part being drawn is handed over.
    unsigned FogVariant = NoVariant;        ///< `ExpFog` when the fog is of an exponential kind.
    int PointLights = 0;                    ///< Of the current item's lamps, those before the spots.
};

SceneRenderer::SceneRenderer()
    : _white(Texture::FromImage(Image(1, 1, Color::White), TextureWrap::Repeat, true, false)) {}

SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::InFrustum(const Mat4& m, const Bounds& bounds) {
    // Gribb and Hartmann: each clip plane is a row sum of the matrix; test the box corner furthest along its normal.
    const Mat4 t = glm::transpose(m);
    const Vec4 rows[4] = {t[0], t[1], t[2], t[3]};
    const Vec4 planes[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                            rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (const Vec4& plane : planes) {
        const Vec3 far{plane.x >= 0 ? bounds.Max.x : bounds.Min.x, plane.y >= 0 ? bounds.Max.y : bounds.Min.y,
                       plane.z >= 0 ? bounds.Max.z : bounds.Min.z};
        if (plane.x * far.x + plane.y * far.y + plane.z * far.z + plane.w < 0) return false;
    }
    return true;
}

void SceneRenderer::WarmUp() {
    // Every lit variant but the exponential fogs'.
    for (unsigned variant = 0; variant < 64; ++variant)
        if (!(variant & ExpFog)) _shaders.Get("lit", variant);
    for (unsigned variant = 0; variant < 2; ++variant) {
        _shaders.Get("unlit", variant);
        _shaders.Get("fogout", variant);
        _shaders.Get("shadow", variant);
    }
    _shaders.Get("particle");
    _shaders.Get("sky");
    _shaders.Get("canvas");
    _white->Handle();
}

FrameStats SceneRenderer::Draw(const ViewData& view, std::span<const DrawItem> items, std::span<const LightData> lights,
                               const Environment& environment, RenderTarget& screen, std::vector<uint8_t>* visible) {
    ++_frameSerial;
    Frame frame{view, environment, lights, view.Projection * view.View};
    if (environment.Fog == FogMode::Exponential || environment.Fog == FogMode::ExponentialSquared)
        frame.FogVariant = ExpFog;
    for (const LightData& light : lights) {
        if (light.Type == LightType::Directional) {
            frame.Sun = &light;
            break;
        }
    }

    // Culling, then the two orders. What would cover less than a pixel or so is left out too: it cannot be seen, and
    // in a small view such as a mirror most of the town would be that.
    RenderTarget& target = view.Target ? *view.Target : screen;
    // Pixels across the radius of a sphere of one metre, one metre away.
    const float pixelScale = view.Projection[1][1] * .5f * view.Rect.w * static_cast<float>(target.Height());
    std::vector<uint32_t> opaque, blended;
    opaque.reserve(items.size());
    std::vector<float> distance(items.size(), 0.f);
    std::vector<uint8_t> farSmall(items.size(), 0);
    frame.Detail.assign(items.size(), 0.f);
    for (uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (!item.Geometry || !item.Surface) continue;
        if (!(view.CullingMask & MaskOf(item.Layer))) continue;
        if (!item.NeverCull && !InFrustum(frame.ViewProj, item.WorldBounds)) continue;
        // Added light with no strength adds nothing: a lamp's pool by day costs no pixels.
        if (item.Surface->Blend == BlendMode::Additive && item.Surface->GetColor("_Color").A <= 0) continue;
        if (visible && item.Owner < visible->size()) (*visible)[item.Owner] = 1;
        if (!item.NeverCull && !view.Orthographic) {
            const float radius = Length(item.WorldBounds.Extents());
            const float away = Length(item.WorldBounds.Centre() - view.Position) - radius;
            if (away > 0 && radius * pixelScale < MinPixelRadius * away) continue;
            if (away > 0) frame.Detail[i] = Quality.DetailPixels * away / pixelScale;
            farSmall[i] = away > SpreadBeyond && radius * pixelScale < SpreadPixels * away;
        }
        distance[i] = Dot(item.WorldBounds.Centre() - view.Position, view.Forward);
        (item.Surface->IsBlended() ? blended : opaque).push_back(i);
    }
    const auto queue = [&](uint32_t i) { return items[i].Surface->Queue; };
    // What stands close to the eye goes first, ahead of the ground it stands on: behind the van in the town centre that
    // shades a tenth fewer pixels, from the cab at night a fifth fewer. The ground itself stays early among the rest,
    // so that its many pixels are shaded while the far town is still being sorted into tiles, not after it.
    const auto closeUp = [&](uint32_t i) { return distance[i] < CloseUpDistance && !IsGround(items[i].WorldBounds); };
    std::sort(opaque.begin(), opaque.end(), [&](uint32_t a, uint32_t b) {
        if (queue(a) != queue(b)) return queue(a) < queue(b);
        if (closeUp(a) != closeUp(b)) return closeUp(a);
        if (distance[a] != distance[b]) return distance[a] < distance[b];
        // The layers of a road cell (ground, carriageway, markings, in the order the cell's mesh lists them) share one
        // box: the top one first, so that the ground under the road is not shaded too.
        const int64_t layerA = IsGround(items[a].WorldBounds) ? -int64_t{items[a].Submesh} : 0;
        const int64_t layerB = IsGround(items[b].WorldBounds) ? -int64_t{items[b].Submesh} : 0;
        return layerA != layerB ? layerA < layerB : a < b;
    });
    std::vector<int64_t> triangles(items.size(), 0);
    for (const uint32_t i : opaque) triangles[i] = RangeOf(items[i], frame.Detail[i]).IndexCount / 3;
    SpreadFarSmall(opaque, farSmall, triangles, queue);
    std::sort(blended.begin(), blended.end(), [&](uint32_t a, uint32_t b) {
        return queue(a) != queue(b) ? queue(a) < queue(b) : distance[a] > distance[b];
    });

    frame.Shadows = view.Shadows && frame.Sun && frame.Sun->Shadows && Quality.ShadowMapSize > 0;
    if (frame.Shadows) {
        const ShadowBox box = ShadowBoxFor(view, *frame.Sun);
        frame.Stats.ShadowTriangles = UseShadowMap(view, box, items);
        const Mat4 bias = glm::translate(Mat4(1), Vec3(.5f)) * glm::scale(Mat4(1), Vec3(.5f));
        frame.ShadowMatrix = bias * box.ViewProj;
        frame.ShadowViewProj = box.ViewProj;
    }

    target.Bind();
    const int x = static_cast<int>(view.Rect.x * static_cast<float>(target.Width()));
    const int y = static_cast<int>(view.Rect.y * static_cast<float>(target.Height()));
    const int width = std::max(1, static_cast<int>(view.Rect.z * static_cast<float>(target.Width())));
    const int height = std::max(1, static_cast<int>(view.Rect.w * static_cast<float>(target.Height())));
    glViewport(x, y, width, height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (view.ClearDepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        const Color clear = view.ClearColor.value_or(environment.SkyHorizon);
        glClearColor(clear.R, clear.G, clear.B, clear.A);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);

    DrawItems(frame, items, opaque);
    if (!view.ClearColor && !view.ClearDepthOnly) DrawSky(frame);
    DrawItems(frame, items, blended);

    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    return frame.Stats;
}

SceneRenderer::ShadowBox SceneRenderer::ShadowBoxFor(const ViewData& view, const LightData& sun) {
    const int size = Quality.ShadowMapSize;
    if (_shadowMapSize != size) {
        _shadowMapSize = size;
        _aheadBox.reset();
        if (!_shadowMap) _shadowMap = gl::MakeTexture();
        glBindTexture(GL_TEXTURE_2D, _shadowMap.Get());
        // 16 bits over the shadow box's hundred metres are steps of under 2 mm, and halve what is cleared and read.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!_shadowFramebuffer) _shadowFramebuffer = gl::MakeFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer.Get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowMap.Get(), 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }

    // A box around the part of the view nearest the camera, seen from the sun, snapped to whole texels so that
    // shadow edges hold still while the camera moves.
    const float radius = view.ShadowDistance * .5f * 1.15f;
    const Vec3 centre = view.Position + Normalized(Flat(view.Forward) + view.Forward) * (view.ShadowDistance * .45f);
    const Vec3 direction = Normalized(sun.Direction);
    const Vec3 up = std::abs(direction.y) > .99f ? Axis::Forward : Axis::Up;
    const Mat4 rotation = glm::lookAt(Vec3{}, direction, up);
    Vec3 lightCentre = Vec3(rotation * Vec4(centre, 1));
    const float texel = 2 * radius / static_cast<float>(_shadowMapSize);
    lightCentre.x = std::floor(lightCentre.x / texel) * texel;
    lightCentre.y = std::floor(lightCentre.y / texel) * texel;
    const Mat4 lightView = glm::translate(Mat4(1), -lightCentre) * rotation;
    const Mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, -radius - ShadowBackReach, radius);
    return {lightProj * lightView, texel};
}

void SceneRenderer::DrawShadowsAhead(const ViewData& view, std::span<const DrawItem> items,
                                     std::span<const LightData> lights) {
    if (!view.Shadows || Quality.ShadowMapSize <= 0) return;
    const auto sun = std::find_if(lights.begin(), lights.end(),
                                  [](const LightData& light) { return light.Type == LightType::Directional; });
    if (sun == lights.end() || !sun->Shadows) return;
    const ShadowBox box = ShadowBoxFor(view, *sun);
    _aheadTriangles = UseShadowMap(view, box, items);
    _aheadBox = box;
    // Handed over now, so that its texels are shaded while the caller waits for the frame before.
    glFlush();
}

int64_t SceneRenderer::UseShadowMap(const ViewData& view, const ShadowBox& box, std::span<const DrawItem> items) {
    if (_aheadBox == box) {
        _aheadBox.reset();
        return _aheadTriangles;
    }
    _aheadBox.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer.Get());
    glViewport(0, 0, _shadowMapSize, _shadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Only the faces turned away from the sun go into the map: a closed shape casts the same shadow by its far
    // side, and the ground, the roads and every other open surface facing the sun cost no shadow texels at all, where
    // before they filled the whole map. Lit faces can no longer shadow themselves either.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    bool culling = true;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(ShadowSlopeBias, ShadowConstantBias);

    const ShaderProgram* current = nullptr;
    Mesh* bound = nullptr;
    int64_t triangles = 0;
    for (const DrawItem& item : items) {
        if (!item.CastShadows || !item.Geometry || !item.Surface || item.Surface->IsBlended()) continue;
        if (!(view.CullingMask & MaskOf(item.Layer))) continue;
        if (!InFrustum(box.ViewProj, item.WorldBounds)) continue;
        const bool skinned = item.Bones && item.BoneCount > 0;
        ShaderProgram& program = _shaders.Get("shadow", skinned ? Skinned : NoVariant);
        if (&program != current) {
            current = &program;
            glUseProgram(program.Handle());
            glUniformMatrix4fv(program.Location("u_viewProj"), 1, GL_FALSE, glm::value_ptr(box.ViewProj));
        }
        if (skinned) {
            glUniformMatrix4fv(program.Location("u_bones"), std::min(item.BoneCount, MaxBones), GL_FALSE,
                               glm::value_ptr(item.Bones[0]));
        } else {
            glUniformMatrix4fv(program.Location("u_model"), 1, GL_FALSE, glm::value_ptr(item.World));
        }
        // A two-sided surface (a leaf, a sign) has no far side: it casts with both.
        if (const bool cull = item.Surface->Cull != CullMode::None; cull != culling) {
            culling = cull;
            culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        }
        if (item.Geometry != bound) {
            bound = item.Geometry;
            bound->Bind();
        }
        // A shadow's outline moved by less than a texel of the map is the same shadow.
        const Submesh range = RangeOf(item, box.Texel);
        item.Geometry->Draw(range);
        triangles += range.IndexCount / 3;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    return triangles;
}

void SceneRenderer::ApplyFrameUniforms(Frame& frame, ShaderProgram& program) {
    const ViewData& view = frame.View;
    const Environment& env = frame.Env;
    const auto set3 = [&](const char* name, const Vec3& v) {
        if (const GLint at = program.Location(name); at >= 0) glUniform3f(at, v.x, v.y, v.z);
    };
    const auto set1 = [&](const char* name, float v) {
        if (const GLint at = program.Location(name); at >= 0) glUniform1f(at, v);
    };
    if (const GLint at = program.Location("u_viewProj"); at >= 0)
        glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(frame.ViewProj));
    if (const GLint at = program.Location("u_inverseViewProj"); at >= 0)
        glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(glm::inverse(frame.ViewProj)));
    set3("u_cameraPos", view.Position);
    const Mat4 inverseView = glm::inverse(view.View);
    set3("u_cameraRight", Vec3(inverseView[0]));
    set3("u_cameraUp", Vec3(inverseView[1]));
    const Vec3 fog = Linear(env.FogColor);
    if (const GLint at = program.Location("u_fogColor"); at >= 0)
        glUniform4f(at, fog.x, fog.y, fog.z, env.Fog == FogMode::None ? 0.f : 1.f);
    if (const GLint at = program.Location("u_fogParams"); at >= 0) {
        const Vec4 params = FogParams(env);
        glUniform4f(at, params.x, params.y, params.z, params.w);
    }
    set3("u_ambientSky", Linear(env.Ambient));
    set3("u_ambientGround", Linear(env.AmbientGround));
    const Vec3 toSun = frame.Sun ? -Normalized(frame.Sun->Direction) : Vec3{0, 1, 0};
    set3("u_sunDir", toSun);
    set3("u_sunColor", frame.Sun ? Linear(frame.Sun->Tint) * frame.Sun->Intensity : Vec3{});
    set3("u_skyTop", Linear(env.SkyTop));
    set3("u_skyHorizon", Linear(env.SkyHorizon));
    set3("u_skyGround", Linear(env.SkyGround));
    set1("u_sunSize", env.SunSize);
    set1("u_clouds", Quality.Clouds ? env.Clouds : 0.f);
    set3("u_cloudColor", Linear(env.CloudColor));
    set1("u_stars", env.Stars);
    set1("u_time", env.Time);
    if (frame.Shadows) {
        if (const GLint at = program.Location("u_shadowMatrix"); at >= 0)
            glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(frame.ShadowMatrix));
        if (const GLint at = program.Location("u_shadowTexel"); at >= 0)
            glUniform2f(at, 1.f / static_cast<float>(_shadowMapSize), 1.f / static_cast<float>(_shadowMapSize));
    }
}

void SceneRenderer::BindShadowMap(const Frame& frame, const ShaderProgram& program) {
    if (!frame.Shadows) return;
    if (const int unit = program.Unit("u_shadowMap"); unit >= 0) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, _shadowMap.Get());
    }
}

int SceneRenderer::PickLights(Frame& frame, const DrawItem& item) {
    struct Pick {
        const LightData* Light;
        float Score;
    };
    Pick picks[MaxLights];
    int count = 0;
    const int limit = std::clamp(Quality.MaxLightsPerObject, 0, MaxLights);
    if (limit == 0) return 0;
    // Only lights whose reach touches the object's box: in a street most objects take none or two.
    for (const LightData& light : frame.Lights) {
        if (light.Type == LightType::Directional || light.Intensity <= 0) continue;
        if (!(light.CullingMask & MaskOf(item.Layer))) continue;
        const float d2 = DistanceSq(light.Position, item.WorldBounds);
        if (d2 >= light.Range * light.Range) continue;
        // On a large object (a whole road cell) many lamps touch it alike: the ones near the eye are those seen.
        const float seen = LengthSq(light.Position - frame.View.Position) / (light.Range * light.Range);
        const float score = light.Intensity * light.Range * light.Range / ((1 + d2) * (1 + seen));
        if (count < limit) {
            picks[count++] = {&light, score};
        } else {
            int weakest = 0;
            for (int i = 1; i < count; ++i)
                if (picks[i].Score < picks[weakest].Score) weakest = i;
            if (picks[weakest].Score < score) picks[weakest] = {&light, score};
        }
    }
    // Point lights first: the program works out a cone only for the spots after them.
    frame.PointLights = static_cast<int>(
        std::stable_partition(picks, picks + count, [](const Pick& p) { return p.Light->Type != LightType::Spot; }) -
        picks);
    for (int i = 0; i < count; ++i) {
        const LightData& light = *picks[i].Light;
        frame.LightPositions[i] = Vec4(light.Position, 1 / std::max(light.Range * light.Range, 1e-6f));
        frame.LightColors[i] = Linear(light.Tint) * light.Intensity;
        frame.LightSpots[i] = light.Type == LightType::Spot
                                  ? Vec4(Normalized(light.Direction), std::cos(light.SpotAngle * .5f * DegToRad))
                                  : Vec4(0, 0, 1, -2);  // a cone that takes in every direction
    }
    return count;
}

void SceneRenderer::UploadLights(Frame& frame, ShaderProgram& program, int count) {
    const GLint countAt = program.Location("u_lightCount");
    if (countAt < 0) return;
    glUniform1i(countAt, count);
    glUniform1i(program.Location("u_pointCount"), frame.PointLights);
    if (count == 0) return;
    glUniform4fv(program.Location("u_lightPos"), count, glm::value_ptr(frame.LightPositions[0]));
    glUniform3fv(program.Location("u_lightColor"), count, glm::value_ptr(frame.LightColors[0]));
    glUniform4fv(program.Location("u_lightSpot"), count, glm::value_ptr(frame.LightSpots[0]));
}

void SceneRenderer::DrawItems(Frame& frame, std::span<const DrawItem> items, const std::vector<uint32_t>& order) {
    for (const uint32_t index : order) {
        const DrawItem& item = items[index];
        Material& material = *item.Surface;
        const bool skinned = item.Bones && item.BoneCount > 0;
        unsigned variant = (skinned ? Skinned : NoVariant) | frame.FogVariant;
        int lights = 0;
        // Past the fog's end a lit surface is the fog's colour at every pixel: a program that only places it costs the
        // drawing thread no varyings and the shading threads next to nothing.
        const bool pastFog = material.Shader == "lit" && material.Blend == BlendMode::Opaque &&
                             PastFog(frame.View.Position, frame.Env, item.WorldBounds);
        if (material.Shader == "lit" && !pastFog) {
            // What lies wholly outside the map's box takes no shadow lookup: a software rasteriser samples the map for
            // every pixel the program runs on, even where the answer is known.
            if (frame.Shadows && item.ReceiveShadows && InFrustum(frame.ShadowViewProj, item.WorldBounds))
                variant |= Shadowed;
            variant |= CutoutBit(material);
            if (material.GetTexture("_BaseTex")) variant |= Textured;
            // Without lamps near it, an object takes a program with no light loop at all.
            lights = PickLights(frame, item);
            if (lights > 0) variant |= Lamps;
        }
        ShaderProgram& program = _shaders.Get(pastFog ? "fogout" : material.Shader, variant);
        if (&program != frame.Program) {
            frame.Program = &program;
            frame.Surface = nullptr;
            glUseProgram(program.Handle());
            if (!frame.Prepared[&program]) {
                frame.Prepared[&program] = true;
                ApplyFrameUniforms(frame, program);
            }
            // Programs number their samplers apart: one without a picture of its own reads the map on the unit where
            // the one before bound its picture, so the map is bound again at every change of program.
            BindShadowMap(frame, program);
        }
        if (&material != frame.Surface) {
            frame.Surface = &material;
            program.ApplyMaterial(material, *_white);
            ApplyState(material);
        }
        if (skinned) {
            glUniformMatrix4fv(program.Location("u_bones"), std::min(item.BoneCount, MaxBones), GL_FALSE,
                               glm::value_ptr(item.Bones[0]));
        } else {
            if (const GLint at = program.Location("u_model"); at >= 0)
                glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(item.World));
            if (const GLint at = program.Location("u_normalMatrix"); at >= 0) {
                const Mat3 normal = glm::transpose(glm::inverse(Mat3(item.World)));
                glUniformMatrix3fv(at, 1, GL_FALSE, glm::value_ptr(normal));
            }
        }
        if (variant & Lamps) UploadLights(frame, program, lights);
        if (item.Geometry != frame.Geometry) {
            frame.Geometry = item.Geometry;
            frame.Geometry->Bind();
        }
        const Submesh range = RangeOf(item, frame.Detail[index]);
        item.Geometry->Draw(range);
        ++frame.Stats.DrawCalls;
        frame.Stats.Triangles += range.IndexCount / 3;
        if ((frame.Unflushed += range.IndexCount / 3) >= frame.FlushAt) {
            glFlush();
            frame.Unflushed = 0;
            frame.FlushAt = FlushTriangles;
        }
    }
}

void SceneRenderer::DrawSky(Frame& frame) {
    ShaderProgram& program = _shaders.Get("sky");
    glUseProgram(program.Handle());
    frame.Program = &program;
    frame.Surface = nullptr;
    ApplyFrameUniforms(frame, program);
    const GLint skylineOn = program.Location("u_skylineOn");
    if (const int unit = program.Unit("u_skyline"); unit >= 0 && frame.Env.Skyline) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, frame.Env.Skyline->Handle());
        if (skylineOn >= 0) glUniform1f(skylineOn, 1.f);
    } else if (skylineOn >= 0) {
        glUniform1f(skylineOn, 0.f);
    }
    if (!_emptyVao) _emptyVao = gl::MakeVertexArray();
    glBindVertexArray(_emptyVao.Get());
    frame.Geometry = nullptr;
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++frame.Stats.DrawCalls;
}

}  // namespace bly
