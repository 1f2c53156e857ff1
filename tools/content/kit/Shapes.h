#pragma once

// The modelling kit's shapes. Each adds a closed solid to a builder, placed by the builder's transform.

#include <span>
#include <vector>

#include "kit/Mesh.h"

namespace bly::content {

/// A 2D outline. For the shapes below its points run counter-clockwise.
using Outline = std::vector<Vec2>;

/// A box whose twelve edges are cut by `bevel` metres.
void BevelBox(MeshBuilder& out, const Vec3& centre, const Vec3& size, float bevel);

/// A plain box set against a wall that `outward` (an axis, either sign) leads away from: the face on the wall is
/// left out, since nothing ever sees it.
void WallBox(MeshBuilder& out, const Vec3& centre, const Vec3& size, const Vec3& outward);

/// An outline in the side view, (u, v) = (z, y), pushed out along x from `x0` to `x1`; the edges of both ends are
/// cut by `bevel` metres. Any simple outline works, with dents such as wheel arches.
void ExtrudeX(MeshBuilder& out, std::span<const Vec2> outline, float x0, float x1, float bevel = 0);

/// A section in the (right, up) plane swept along a path; `scale` (one value per path point, or empty) sizes it.
/// The ends are closed.
void Loft(MeshBuilder& out, std::span<const Vec2> section, std::span<const Vec3> path,
          std::span<const float> scale = {});

/// Turns a profile of (radius, y) points about the y axis. The profile either starts and ends on the axis, running
/// counter-clockwise (outwards along the bottom, up the outside, back along the top), or is a closed loop.
void Lathe(MeshBuilder& out, std::span<const Vec2> profile, int segments, bool closedLoop = false);

/// A cylinder about the y axis from y0 to y1.
void Cylinder(MeshBuilder& out, float radius, float y0, float y1, int segments);

// Outlines

/// The outline moved inward by `distance` (outward when negative), with mitred corners.
Outline Inset(std::span<const Vec2> outline, float distance);
/// Twice the signed area: positive when counter-clockwise.
float SignedArea2(std::span<const Vec2> outline);
/// Triangles (index triples, counter-clockwise) that fill a simple counter-clockwise outline.
std::vector<uint32_t> Triangulate(std::span<const Vec2> outline);
/// A rectangle with its corners cut by `cut`, centred on `centre`.
Outline CutRectangle(const Vec2& centre, const Vec2& size, float cut);
/// A circle or an arc from `fromDeg` to `toDeg` (0 along +u, counter-clockwise), `segments` pieces, both ends kept.
Outline Arc(const Vec2& centre, float radius, float fromDeg, float toDeg, int segments);
/// A regular polygon.
Outline Circle(const Vec2& centre, float radius, int segments);

}  // namespace bly::content
