/*
 * Turns 2D outlines and boxes into triangles on a MeshBuilder. The solids first bring their
 * outlines to counter-clockwise order, because edge normals and ear clipping depend on it.
 * Extrusion, loft and lathe then join neighbouring rings of points with quads and pass an outward
 * direction along with each, so corners only have to go round a face and the builder settles the
 * winding. Extrusion and loft also fill their two ends from a single triangulation. The box and
 * the cylinder only prepare an outline for the extrusion and the lathe.
 */
#include "kit/Shapes.h"

#include <algorithm>

namespace bly::content {

namespace {

// Outward normal of the edge a->b of a counter-clockwise outline.
Vec2 EdgeNormal(const Vec2& a, const Vec2& b) {
    const Vec2 d = b - a;
    const float length = glm::length(d);
    // This turns the edge by -90 degrees: d = (2, 0) gives (0, -1), which is outside when the
    // shape lies to the left. A repeated point gives a zero normal instead of a division by zero.
    return length > 0 ? Vec2(d.y, -d.x) / length : Vec2{};
}

Outline CounterClockwise(std::span<const Vec2> outline) {
    Outline out(outline.begin(), outline.end());
    if (SignedArea2(out) < 0) std::reverse(out.begin(), out.end());
    return out;
}

float Cross2(const Vec2& a, const Vec2& b) {
    return a.x * b.y - a.y * b.x;
}

bool InTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    // The corners must run counter-clockwise; points on the border count as inside.
    return Cross2(b - a, p - a) >= 0 && Cross2(c - b, p - b) >= 0 && Cross2(a - c, p - c) >= 0;
}

}  // namespace

float SignedArea2(std::span<const Vec2> outline) {
    float sum = 0;
    for (size_t i = 0; i < outline.size(); ++i) sum += Cross2(outline[i], outline[(i + 1) % outline.size()]);
    return sum;
}

Outline Inset(std::span<const Vec2> outline, float distance) {
    const size_t n = outline.size();
    Outline out(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2& prev = outline[(i + n - 1) % n];
        const Vec2& here = outline[i];
        const Vec2& next = outline[(i + 1) % n];
        const Vec2 a = EdgeNormal(prev, here), b = EdgeNormal(here, next);
        // At a right angle the normals (0, -1) and (1, 0) give k = 1 and a mitre of (1, -1), so a
        // distance of 0.1 moves the corner by 0.1 along both axes. On a straight run k = 2 and the
        // mitre is the shared normal.
        const float k = 1 + glm::dot(a, b);
        // Mitre: the point where both edges, moved in, cross. Near-reversals are capped so spikes stay short.
        const Vec2 miter = k > 0.2f ? (a + b) / k : (a + b) / 0.2f;
        out[i] = here - miter * distance;
    }
    return out;
}

std::vector<uint32_t> Triangulate(std::span<const Vec2> outline) {
    // Ear clipping: a corner that turns left and whose triangle holds no other corner is cut off,
    // until three are left. A square gives 3, 0, 1 at its first corner and ends with 1, 2, 3.
    std::vector<uint32_t> left(outline.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = uint32_t(i);
    std::vector<uint32_t> triangles;
    size_t guard = 0;
    while (left.size() > 3 && guard++ < outline.size() * outline.size()) {
        bool clipped = false;
        for (size_t i = 0; i < left.size(); ++i) {
            const uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                           ic = left[(i + 1) % left.size()];
            const Vec2 &a = outline[ia], &b = outline[ib], &c = outline[ic];
            if (Cross2(b - a, c - b) <= 1e-9f) continue;  // reflex or flat: not an ear
            bool empty = true;
            // Points in the same place as one of the ear's corners are passed over, since they lie
            // on its border and would otherwise block it.
            for (uint32_t j : left)
                if (j != ia && j != ib && j != ic && outline[j] != a && outline[j] != b && outline[j] != c &&
                    InTriangle(outline[j], a, b, c)) {
                    empty = false;
                    break;
                }
            if (!empty) continue;
            triangles.insert(triangles.end(), {ia, ib, ic});
            left.erase(left.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Only flat corners are left: drop one, its neighbours still close the outline.
            bool dropped = false;
            for (size_t i = 0; i < left.size() && !dropped; ++i) {
                const Vec2 &a = outline[left[(i + left.size() - 1) % left.size()]], &b = outline[left[i]],
                           &c = outline[left[(i + 1) % left.size()]];
                if (std::abs(Cross2(b - a, c - b)) <= 1e-9f) {
                    left.erase(left.begin() + long(i));
                    dropped = true;
                }
            }
            // With neither an ear nor a flat corner to remove, the triangles found so far are the
            // result.
            if (!dropped) break;
        }
    }
    if (left.size() == 3) triangles.insert(triangles.end(), {left[0], left[1], left[2]});
    return triangles;
}

Outline CutRectangle(const Vec2& centre, const Vec2& size, float cut) {
    const Vec2 h = size * 0.5f;
    cut = std::min({cut, h.x * 0.99f, h.y * 0.99f});
    // Without a cut the eight points would coincide in pairs, so the four plain corners are
    // returned.
    if (cut <= 0) return {centre + Vec2(-h.x, -h.y), centre + Vec2(h.x, -h.y), centre + h, centre + Vec2(-h.x, h.y)};
    return {centre + Vec2(-h.x + cut, -h.y), centre + Vec2(h.x - cut, -h.y), centre + Vec2(h.x, -h.y + cut),
            centre + Vec2(h.x, h.y - cut),   centre + Vec2(h.x - cut, h.y),  centre + Vec2(-h.x + cut, h.y),
            centre + Vec2(-h.x, h.y - cut),  centre + Vec2(-h.x, -h.y + cut)};
}

Outline Arc(const Vec2& centre, float radius, float fromDeg, float toDeg, int segments) {
    Outline out;
    // Gives one point more than there are segments: 0 to 90 degrees in 3 pieces has points at 0,
    // 30, 60 and 90. The count must be at least 1, as it is the divisor.
    for (int i = 0; i <= segments; ++i) {
        const float a = Lerp(fromDeg, toDeg, float(i) / float(segments)) * DegToRad;
        out.push_back(centre + radius * Vec2(std::cos(a), std::sin(a)));
    }
    return out;
}

Outline Circle(const Vec2& centre, float radius, int segments) {
    Outline out = Arc(centre, radius, 0, 360, segments);
    // The point at 360 degrees repeats the one at 0 and would add an edge of no length.
    out.pop_back();
    return out;
}

void ExtrudeX(MeshBuilder& out, std::span<const Vec2> outline, float x0, float x1, float bevel) {
    const Outline full = CounterClockwise(outline);
    const size_t n = full.size();
    if (n < 3) return;
    // Keeps the two full-size rings apart: from x = 0 to 1, a bevel of 0.6 becomes 0.45 and they
    // stand at 0.45 and 0.55. This takes x1 to be greater than x0.
    bevel = std::min(bevel, (x1 - x0) * 0.45f);
    // Inset keeps the number and order of points, so the same index in both outlines is the same
    // corner and rings can be joined by index.
    const Outline inner = bevel > 0 ? Inset(full, bevel) : full;
    const auto at = [](const Vec2& p, float x) { return Vec3(x, p.y, p.x); };

    struct Ring {
        const Outline* Points;
        float X;
    };
    std::vector<Ring> rings;
    if (bevel > 0) rings.push_back({&inner, x0});
    rings.push_back({&full, x0 + bevel});
    rings.push_back({&full, x1 - bevel});
    if (bevel > 0) rings.push_back({&inner, x1});

    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        // The first and last strips are the cut edges, so they face partly along x. With four
        // rings, r = 0 gives -1, r = 1 gives 0 and r = 2 gives 1; without a bevel the only strip
        // gives 0.
        const float side = bevel > 0 && r == 0 ? -1.f : bevel > 0 && r + 2 == rings.size() ? 1.f : 0.f;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const Vec2 normal = EdgeNormal(full[i], full[j]);
            const Vec3 outward = Vec3(side, normal.y, normal.x);
            const auto& a = *rings[r].Points;
            const auto& b = *rings[r + 1].Points;
            out.AddQuadFacing(at(a[i], rings[r].X), at(a[j], rings[r].X), at(b[j], rings[r + 1].X),
                              at(b[i], rings[r + 1].X), outward);
        }
    }
    const std::vector<uint32_t> cap = Triangulate(inner);
    for (size_t t = 0; t + 2 < cap.size(); t += 3) {
        const Vec2 &a = inner[cap[t]], &b = inner[cap[t + 1]], &c = inner[cap[t + 2]];
        out.AddTriangleFacing(at(a, x0), at(b, x0), at(c, x0), {-1, 0, 0});
        out.AddTriangleFacing(at(a, x1), at(b, x1), at(c, x1), {1, 0, 0});
    }
}

void BevelBox(MeshBuilder& out, const Vec3& centre, const Vec3& size, float bevel) {
    // Limited by all three sides here, so that the corner cuts and the extrusion's bevel use the
    // same width.
    bevel = std::min({bevel, size.x * 0.45f, size.y * 0.45f, size.z * 0.45f});
    // The corner cuts make the four edges along x, and the extrusion's bevel makes the eight round
    // its two ends.
    const Outline side = CutRectangle({centre.z, centre.y}, {size.z, size.y}, bevel);
    ExtrudeX(out, side, centre.x - size.x * 0.5f, centre.x + size.x * 0.5f, bevel);
}

void WallBox(MeshBuilder& out, const Vec3& centre, const Vec3& size, const Vec3& outward) {
    const Vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (const float sign : {-1.f, 1.f}) {
            Vec3 normal{};
            normal[axis] = sign;
            // For an axis the product is -1 on the face against the wall, 0 on the four sides and
            // 1 on the front, so five faces remain.
            if (Dot(normal, outward) < -0.5f) continue;
            // The face's corners run round its two other axes.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const auto corner = [&](float su, float sv) {
                Vec3 p = centre;
                p[axis] += sign * h[axis];
                p[u] += su * h[u];
                p[v] += sv * h[v];
                return p;
            };
            out.AddQuadFacing(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), normal);
        }
}

void Loft(MeshBuilder& out, std::span<const Vec2> section, std::span<const Vec3> path, std::span<const float> scale) {
    const Outline shape = CounterClockwise(section);
    const size_t n = shape.size(), m = path.size();
    if (n < 3 || m < 2) return;

    // Frames carried along the path without twisting.
    std::vector<Vec3> tangent(m), right(m), up(m);
    for (size_t i = 0; i < m; ++i) {
        // Inner points take the direction between their neighbours, so the section at a bend leans
        // halfway: a step along z and an equal one along x give (1, 0, 1) before scaling. The end
        // points use their single segment.
        const Vec3 d = path[std::min(i + 1, m - 1)] - path[i > 0 ? i - 1 : 0];
        tangent[i] = Normalized(d);
    }
    // The reference must not run along the tangent, or the cross product below would vanish, so
    // steep paths start from z instead of y.
    Vec3 ref = std::abs(tangent[0].y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    for (size_t i = 0; i < m; ++i) {
        // Starting from the previous point's up keeps the section from spinning about the path.
        // The path must not turn straight onto that up in one step, since the product would then
        // have no length.
        right[i] = Normalized(Cross(ref, tangent[i]));
        up[i] = Cross(tangent[i], right[i]);
        ref = up[i];
    }
    const auto point = [&](size_t i, const Vec2& s) {
        const float k = scale.empty() ? 1.f : scale[i];
        return path[i] + right[i] * (s.x * k) + up[i] * (s.y * k);
    };
    for (size_t i = 0; i + 1 < m; ++i)
        for (size_t k = 0; k < n; ++k) {
            const size_t l = (k + 1) % n;
            const Vec2 e = EdgeNormal(shape[k], shape[l]);
            // The sum of both ends' frames is left unhalved, as only its direction matters.
            const Vec3 outward = (right[i] + right[i + 1]) * e.x + (up[i] + up[i + 1]) * e.y;
            out.AddQuadFacing(point(i, shape[k]), point(i, shape[l]), point(i + 1, shape[l]), point(i + 1, shape[k]),
                              outward);
        }
    const std::vector<uint32_t> cap = Triangulate(shape);
    for (size_t t = 0; t + 2 < cap.size(); t += 3) {
        out.AddTriangleFacing(point(0, shape[cap[t]]), point(0, shape[cap[t + 1]]), point(0, shape[cap[t + 2]]),
                              -tangent[0]);
        out.AddTriangleFacing(point(m - 1, shape[cap[t]]), point(m - 1, shape[cap[t + 1]]),
                              point(m - 1, shape[cap[t + 2]]), tangent[m - 1]);
    }
}

void Lathe(MeshBuilder& out, std::span<const Vec2> profile, int segments, bool closedLoop) {
    Outline shape(profile.begin(), profile.end());
    if (shape.size() < 2 || segments < 3) return;
    // The outline that the profile closes with the axis must run counter-clockwise.
    if (SignedArea2(shape) < 0) std::reverse(shape.begin(), shape.end());
    const size_t n = shape.size();
    // An open profile leaves out the edge along the axis, which would sweep no surface.
    const size_t edges = closedLoop ? n : n - 1;
    for (int s = 0; s < segments; ++s) {
        const float a0 = float(s) / float(segments) * 2 * Pi, a1 = float(s + 1) / float(segments) * 2 * Pi;
        // The flat facet between a0 and a1 faces the angle midway.
        const float am = (a0 + a1) * 0.5f;
        const Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1)),
            dm(std::cos(am), 0, std::sin(am));
        for (size_t i = 0; i < edges; ++i) {
            const Vec2 &p = shape[i], &q = shape[(i + 1) % n];
            const Vec2 e = EdgeNormal(p, q);
            const Vec3 outward = dm * e.x + Vec3(0, e.y, 0);
            const Vec3 a = d0 * p.x + Vec3(0, p.y, 0), b = d1 * p.x + Vec3(0, p.y, 0);
            const Vec3 c = d1 * q.x + Vec3(0, q.y, 0), d = d0 * q.x + Vec3(0, q.y, 0);
            // A point on the axis stays put as the angle changes, so the quad shrinks to a
            // triangle: with p there a equals b, and with q there c equals d.
            if (p.x <= 1e-6f)
                out.AddTriangleFacing(a, c, d, outward);
            else if (q.x <= 1e-6f)
                out.AddTriangleFacing(a, b, c, outward);
            else
                out.AddQuadFacing(a, b, c, d, outward);
        }
    }
}

void Cylinder(MeshBuilder& out, float radius, float y0, float y1, int segments) {
    // Starting and ending on the axis closes both ends: the three edges sweep out the bottom disc,
    // the side and the top disc.
    const Vec2 profile[] = {{0, y0}, {radius, y0}, {radius, y1}, {0, y1}};
    Lathe(out, profile, segments);
}

}  // namespace bly::content
