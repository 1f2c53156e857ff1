/*
 * Draws a model into an image on the CPU, with no lighting beyond the vertex and material colours.
 * The two public functions differ in the view they set up: a parallel one that is fitted to the
 * model, or a perspective one taken from a node. Render then collects the triangles that face the
 * viewer in view space, measures their extent, and fills them in two passes against a depth
 * buffer, opaque before blended. Colours stay linear until the last loop converts them to sRGB.
 */
#include "Preview.h"

namespace bly::content {

namespace {

float ToSrgb(float c) {
    c = Clamp01(c);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

struct Projected {
    Vec3 Screen;  // x, y in pixels, z depth
    Vec4 Color;   // linear, premultiplied later
};

// Right, Up and Forward must be unit length and at right angles, because Render projects with
// plain dot products.
struct View {
    Vec3 Eye, Right, Up, Forward;
    bool Perspective = false;
};

Image Render(const Model& model, const View& view, int width, int height);

}  // namespace

Image RenderPreview(const Model& model, int width, int height) {
    View view;
    view.Forward = -Normalized(Vec3(-1.0f, 0.75f, 1.25f));
    view.Right = Normalized(Cross(Axis::Up, view.Forward));
    view.Up = Cross(view.Forward, view.Right);
    return Render(model, view, width, height);
}

Image RenderPreviewFrom(const Model& model, int cameraNode, int width, int height) {
    // The columns of the world matrix are the node's axes and, last, its position. Normalising the
    // axes removes any scale in the node.
    const Mat4 world = model.WorldOf(cameraNode);
    View view;
    view.Eye = Vec3(world[3]);
    view.Right = Normalized(Vec3(world[0]));
    view.Up = Normalized(Vec3(world[1]));
    view.Forward = Normalized(Vec3(world[2]));
    view.Perspective = true;
    return Render(model, view, width, height);
}

namespace {

Image Render(const Model& model, const View& view, int width, int height) {
    const Vec3 right = view.Right, up = view.Up, forward = view.Forward;
    // Half of the 70 degree field is 35. At height 480 this gives about 343 pixels, so a point 0.7
    // up at distance 1 lands on the top edge.
    const float focal = float(height) * 0.5f / std::tan(35 * DegToRad);

    struct Tri {
        std::array<Projected, 3> Corners;
        bool Blend;
    };
    std::vector<Tri> tris;
    // Starts inside out so that the first projected corner sets both bounds.
    Vec2 lo{1e30f}, hi{-1e30f};
    for (size_t n = 0; n < model.Nodes.size(); ++n) {
        const Node& node = model.Nodes[n];
        if (node.Mesh < 0) continue;
        const Mat4 world = model.WorldOf(int(n));
        const Mesh& mesh = model.Meshes[size_t(node.Mesh)];
        for (const auto& prim : mesh.Primitives) {
            const Material& m = model.Materials[size_t(prim.Material)];
            for (size_t i = 0; i + 2 < prim.Indices.size(); i += 3) {
                Tri t;
                t.Blend = m.Color.a < 1;
                std::array<Vec3, 3> corners;
                for (int k = 0; k < 3; ++k)
                    corners[size_t(k)] = Vec3(world * Vec4(mesh.Vertices[prim.Indices[i + size_t(k)]].Position, 1));
                // Faces turned away are culled, as the game's renderer does.
                const Vec3 facing = Cross(corners[1] - corners[0], corners[2] - corners[0]);
                // In perspective the viewing direction differs per triangle. Any corner will do,
                // as all three lie in the triangle's plane and give the same sign.
                const Vec3 toward = view.Perspective ? corners[0] - view.Eye : forward;
                if (Dot(facing, toward) >= 0) continue;
                bool behind = false;
                for (int k = 0; k < 3; ++k) {
                    const Vertex& v = mesh.Vertices[prim.Indices[i + size_t(k)]];
                    const Vec3 p = corners[size_t(k)] - view.Eye;
                    Vec3 s{Dot(p, right), Dot(p, up), Dot(p, forward)};
                    if (view.Perspective) {
                        // A triangle with a corner nearer than 0.05 is dropped whole, not clipped,
                        // since dividing by a depth near or below zero would throw that corner
                        // across the picture.
                        if (s.z < 0.05f) behind = true;
                        s = {s.x / s.z * focal, s.y / s.z * focal, s.z};
                    }
                    t.Corners[size_t(k)] = {s, v.Color * m.Color + Vec4(m.Emissive * 0.3f, 0)};
                    lo = glm::min(lo, Vec2(s));
                    hi = glm::max(hi, Vec2(s));
                }
                if (!behind) tris.push_back(t);
            }
        }
    }
    Image img(width, height);
    std::vector<Vec3> colour(size_t(width * height));
    std::vector<float> depth(size_t(width * height), 1e30f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            colour[size_t(y * width + x)] =
                glm::mix(Vec3(0.55f, 0.72f, 0.9f), Vec3(0.92f, 0.94f, 0.96f), float(y) / float(height));
    const Vec2 span = glm::max(hi - lo, Vec2(1e-3f));
    // Fits the tighter direction and leaves a margin: a 4 by 2 extent in 640 by 480 gives min(160,
    // 240) * 0.9 = 144 pixels per unit. Perspective coordinates are already pixels, measured from
    // the centre.
    const float scale = view.Perspective ? 1 : std::min(float(width) / span.x, float(height) / span.y) * 0.9f;
    const Vec2 middle = view.Perspective ? Vec2(0) : (lo + hi) * 0.5f;
    // Opaque triangles must fill the depth buffer first, so that blended ones are hidden behind
    // them and mix with the finished colour.
    for (int pass = 0; pass < 2; ++pass)
        for (const Tri& t : tris) {
            if (t.Blend != (pass == 1)) continue;
            std::array<Vec3, 3> s;
            for (int k = 0; k < 3; ++k) {
                const Vec3& c = t.Corners[size_t(k)].Screen;
                s[size_t(k)] = {(c.x - middle.x) * scale + float(width) * 0.5f,
                                float(height) * 0.5f - (c.y - middle.y) * scale, c.z};
            }
            // Twice the signed area. Dividing the weights by it cancels the sign, so both windings
            // work, and slivers are skipped before that division.
            const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
            if (std::abs(area) < 1e-6f) continue;
            const int x0 = std::max(0, int(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
            const int x1 = std::min(width - 1, int(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
            const int y0 = std::max(0, int(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
            const int y1 = std::min(height - 1, int(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                    const float w0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
                    const float w1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
                    const float w2 = 1 - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    const float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
                    const size_t at = size_t(y * width + x);
                    if (z >= depth[at]) continue;
                    const Vec4 c = t.Corners[0].Color * w0 + t.Corners[1].Color * w1 + t.Corners[2].Color * w2;
                    if (pass == 0) {
                        depth[at] = z;
                        colour[at] = Vec3(c);
                    } else {
                        // Straight alpha: 0.25 keeps three quarters of what is there. Depth is
                        // left alone, so overlapping blended triangles mix in list order.
                        colour[at] = glm::mix(colour[at], Vec3(c), Clamp01(c.a));
                    }
                }
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Vec3 c = colour[size_t(y * width + x)];
            img.Set(x, y, {ToSrgb(c.r), ToSrgb(c.g), ToSrgb(c.b), 1});
        }
    return img;
}

}  // namespace
}  // namespace bly::content
