/*
 * Turns the design of one town cell into what is drawn and what bodies collide with, and also
 * builds the small guide arrows. Shaper lays the ground first, then the roads of the cell's
 * layout, then the rim walls and a tunnel or toll roof, and finally bakes two mesh builders into
 * one model. Roads are held as sampled centre lines, from which strips, kerbs and markings are
 * offset sideways. Collision is gathered along the way in two forms, indexed triangles for
 * surfaces and plain boxes for blocks. Plan points go through Local to reach the template's axes.
 */
#include "town/RoadMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

#include "kit/Shapes.h"
#include "town/LaneGraph.h"
#include "town/RoadGeometry.h"

namespace bly::town {

using content::MeshBuilder;
using content::Palette;

namespace {

constexpr float Lift = 0.012f;       ///< Carriageway above the ground, to keep them apart in the depth buffer.
constexpr float PaintLift = 0.025f;  ///< Markings above the carriageway.
// Measured up from the ground at the wall's foot; the buried part comes on top of this.
constexpr float WallHeight = 1.6f;
// Reckoned inward from the rim, so the wall's outer face lies on the cell's edge.
constexpr float WallThick = 0.8f;
constexpr float SkirtReach = 30;  ///< Ground beyond a closed side, so nothing ends at the cell's rim.
constexpr float Pi = 3.14159265f;

/// A centre line with a height and a half width at each point.
struct Line {
    // P, H and W run in step: index i is the same point in all three, so whoever adds to one adds
    // to the others.
    std::vector<Vec2> P;
    std::vector<float> H;
    std::vector<float> W;  ///< Half the carriageway.

    // Points to the right of travel, square to the average of the directions before and after the
    // point, so strips on both sides of a bend share an edge there. The end points use their
    // single neighbour. It needs at least two points and no two consecutive ones alike, since a
    // zero step cannot be normalised.
    Vec2 Normal(size_t i) const {
        const Vec2 d = i + 1 < P.size() ? P[i + 1] - P[i] : P[i] - P[i - 1];
        const Vec2 prev = i > 0 ? P[i] - P[i - 1] : d;
        return RightHand(glm::normalize(glm::normalize(d) + glm::normalize(prev)));
    }
    // Walks the line from its start up to point i, so Length(P.size() - 1) is the whole line,
    // measured in plan without the climb.
    float Length(size_t i) const {
        float l = 0;
        for (size_t k = 1; k <= i; ++k) l += glm::length(P[k] - P[k - 1]);
        return l;
    }
};

// Works on one cell and is used once: Build fills the output and finishes both mesh builders. Each
// helper adds to the visual mesh, and its `solid` flag decides whether the same piece also goes
// into the collision data.
class Shaper {
public:
    Shaper(const CellDesign& design, const Palette& palette, CellShape& out)
        : _design(design), _palette(palette), _out(out) {}

    void Build() {
        Ground();
        // One maker a layout, in the order of `Layout`.
        constexpr std::array<void (Shaper::*)(), 4> makers{&Shaper::Junction, &Shaper::Roundabout, &Shaper::Overpass,
                                                           &Shaper::TwoSided};
        (this->*makers[static_cast<size_t>(LayoutOf(_design))])();
        // Independent of the layout: the walls read the design alone, so they close the rim in the
        // same way round whatever roads were laid.
        Walls();
        if (_design.Type == Kind::Tunnel) Tunnel();
        if (_design.Type == Kind::Toll) TollCanopy();
        // Has to come last, because it finishes both builders; geometry added after it would not
        // reach the model.
        Emit();
    }

private:
    // Materials by district.
    std::string GroundMat() const {
        switch (_design.Style) {
            case Look::Centre:
                return "Paving";
            case Look::Industry:
                return "Yard";
            case Look::Harbour:
                return "Quay";
            case Look::Farmland:
                return "Meadow";
            case Look::Hills:
                return "Snow";
            default:
                return "Grass";
        }
    }
    std::string PavementMat() const { return _design.Style == Look::Centre ? "PavingRed" : "Paving"; }
    std::string RoadMat() const {
        return _design.Style == Look::Farmland || _design.Style == Look::Industry ? "AsphaltWorn" : "Asphalt";
    }
    std::string WallMat() const {
        switch (_design.Style) {
            case Look::Centre:
                return "WallBrick";
            case Look::Industry:
                return "FenceMetal";
            case Look::Harbour:
                return "Concrete";
            case Look::Hills:
                return "HedgeSnowy";
            default:
                return "Hedge";
        }
    }

    // Ground height at a plan point. An overpass cell has flat ground at 0, and its deck and slip
    // roads carry their own heights in their lines, so nothing that follows H climbs onto the
    // deck.
    float H(const Vec2& p) const { return _design.Type == Kind::Overpass ? 0 : _design.Height(p); }

    // The material and texture scale stay on the builder until the next Paint. The returned
    // reference is the builder itself, not a copy, so two names for `_solid` share one material,
    // and a second Paint changes what the first name draws with.
    MeshBuilder& Paint(MeshBuilder& b, const std::string& material, float uvScale = 0.25f) {
        b.Material = _palette.Use(_out.Visual, material);
        b.UvScale = uvScale;
        return b;
    }

    // One collision triangle. The order of a, b and c is its winding, so the caller has to pass
    // them front face first.
    void Solid(const Vec3& a, const Vec3& b, const Vec3& c) {
        for (const Vec3& v : {a, b, c}) _out.Indices.push_back(SolidVertex(v));
    }
    /// Corners that meet are one vertex of the collision mesh, which keeps its file small.
    uint32_t SolidVertex(const Vec3& v) {
        // The index offered is the size before the push, which is the slot a new vertex then
        // takes. Positions are compared exactly: corners merge when they were computed to the same
        // floats, and a tiny difference gives a second vertex.
        const auto [at, added] = _solidIndex.try_emplace({v.x, v.y, v.z}, static_cast<uint32_t>(_out.Vertices.size()));
        if (added) _out.Vertices.push_back(v);
        return at->second;
    }
    /// A quad seen from `outward`, in the template's space; `solid` adds it to the collision mesh too.
    void Quad(MeshBuilder& b, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& outward,
              bool solid) {
        b.AddQuadFacing(p0, p1, p2, p3, outward);
        // The visual quad is given its facing by the builder; the collision triangles are wound
        // here. For p0 (0,0,0), p1 (1,0,0), p2 (1,0,1) and outward up, the cross product is
        // (0,-1,0), the dot is -1, and the triangles are stored reversed. The test looks at p0, p1
        // and p2, so those three must not lie on one line.
        if (!solid) return;
        // Front faces outward, so that bodies slide along the surface's edges the right way.
        const bool flip = glm::dot(glm::cross(p1 - p0, p2 - p0), outward) < 0;
        if (flip) {
            Solid(p0, p2, p1);
            Solid(p0, p3, p2);
        } else {
            Solid(p0, p1, p2);
            Solid(p0, p2, p3);
        }
    }
    /// A flat plan quad (corners in order) at heights from `height`, plus `lift`.
    void Flat(MeshBuilder& b, const std::array<Vec2, 4>& q, float lift, bool solid,
              const std::function<float(const Vec2&)>& height) {
        // Height is asked for at each corner separately, so the quad tilts with the ground, and
        // neighbours that share a corner meet without a step.
        Quad(b, Local(q[0], height(q[0]) + lift), Local(q[1], height(q[1]) + lift), Local(q[2], height(q[2]) + lift),
             Local(q[3], height(q[3]) + lift), {0, 1, 0}, solid);
    }
    void Flat(MeshBuilder& b, const std::array<Vec2, 4>& q, float lift, bool solid) {
        Flat(b, q, lift, solid, [this](const Vec2& p) { return H(p); });
    }
    /// A plan rectangle split into pieces no longer than `step`, so it follows the ground.
    void Patch(MeshBuilder& b, const Vec2& lo, const Vec2& hi, float lift, bool solid, float step = 12) {
        // `lo` has to be the smaller corner on both axes, which is why callers with a turned
        // direction pass glm::min and glm::max. A width of 30 with step 12 gives ceil(2.5) = 3
        // pieces of 10 m; a width of zero still gives one piece.
        const int nu = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / step)));
        const int nv = std::max(1, static_cast<int>(std::ceil((hi.y - lo.y) / step)));
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                // The far edge of one piece and the near edge of the next come from the same
                // expression, so they are equal to the last bit and their collision vertices
                // merge.
                const float u0 = glm::mix(lo.x, hi.x, float(i) / nu), u1 = glm::mix(lo.x, hi.x, float(i + 1) / nu);
                const float v0 = glm::mix(lo.y, hi.y, float(j) / nv), v1 = glm::mix(lo.y, hi.y, float(j + 1) / nv);
                Flat(b, {Vec2{u0, v0}, Vec2{u1, v0}, Vec2{u1, v1}, Vec2{u0, v1}}, lift, solid);
            }
    }
    /// Upright face between plan points a and b from `lift` down to the ground, facing `outward` (plan).
    void Upright(MeshBuilder& b, const Vec2& a, const Vec2& c, float top, float bottom, const Vec2& outward,
                 bool solid) {
        // `top` and `bottom` are offsets from the ground at each end, so the face follows a slope
        // and keeps its height along it.
        Quad(b, Local(a, H(a) + bottom), Local(c, H(c) + bottom), Local(c, H(c) + top), Local(a, H(a) + top),
             Local(outward, 0), solid);
    }
    // The collision box is stored with the full size and square corners; the bevel is for the eye.
    // It goes to Boxes, not into the triangle mesh. `size` is in the template's axes and should be
    // positive, hence the glm::abs round the Local calls that build it.
    void Box(MeshBuilder& b, const Vec3& centre, const Vec3& size, bool solid, float bevel = 0.05f) {
        content::BevelBox(b, centre, size, bevel);
        if (solid) _out.Boxes.push_back({centre, size});
    }

    void Ground() {
        MeshBuilder& b = Paint(_flat, _design.Type == Kind::Ferry ? "Water" : GroundMat(), 0.15f);
        if (_design.Type == Kind::Ferry) {
            // The harbour basin: water between two quays; the bed stops anything that falls in.
            Flat(b, {Vec2{-Half, -Half}, Vec2{Half, -Half}, Vec2{Half, Half}, Vec2{-Half, Half}}, -1.4f, false);
            // The bed is the surface that collides here, at the depth where the quay blocks end
            // (centre -2, height 4). The water 1.4 m below the ground line is drawn without
            // collision.
            Flat(_flat, {Vec2{-Half, -Half}, Vec2{Half, -Half}, Vec2{Half, Half}, Vec2{-Half, Half}}, -4, true);
        } else {
            Patch(b, {-Half, -Half}, {Half, Half}, 0, true);
        }
        // Beyond a closed side the ground goes on; in the harbour the docks' water lies there, below the quay.
        const bool docks = _design.Style == Look::Harbour;
        Paint(_flat, docks ? "Water" : GroundMat(), 0.15f);
        // The skirt starts at the rim and runs outward. Its height function pulls a point back to
        // the rim before asking the ground, so the skirt carries the rim's own height outward
        // instead of reading the ground outside the cell. It lies a little below the rim and has
        // no collision.
        for (Side s : AllSides) {
            if (_design.Open(s)) continue;
            const Vec2 o = Out(s), across = RightHand(o);
            const Vec2 a = o * Half - across * Half, c = o * Half + across * Half;
            const float h = docks ? -1.2f : -0.35f;
            Flat(_flat, {a, c, c + o * SkirtReach, a + o * SkirtReach}, h, false,
                 [this, o](const Vec2& p) { return H(p - o * std::max(0.f, glm::dot(p, o) - Half)); });
        }
    }

    /// A strip along a line between lateral offsets `from` and `to` (right positive), scaled by each point's half
    /// width when `relative`.
    void Strip(MeshBuilder& b, const Line& l, float from, float to, float lift, bool relative, bool solid,
               size_t first = 0, size_t last = SIZE_MAX) {
        // The default SIZE_MAX means up to the last point. When `first` is not below `last`
        // nothing is drawn, so an empty stretch of pavement needs no test at the caller.
        last = std::min(last, l.P.size() - 1);
        for (size_t i = first; i < last; ++i) {
            const auto at = [&](size_t k, float off) {
                // Relative offsets are fractions of the half width, so -1 to 1 covers the
                // carriageway. Otherwise the offset is counted outward from the carriageway's
                // edge: with a half width of 3, an offset of 2 lands at 5 and -2 at -5. Zero
                // counts as the right side.
                const float o = relative ? off * l.W[k] : (off < 0 ? off - l.W[k] : off + l.W[k]);
                return l.P[k] + l.Normal(k) * o;
            };
            // Both edges take the centre line's height, so a strip is level across and slopes
            // along its length only.
            const Vec2 a = at(i, from), c = at(i, to), d = at(i + 1, to), e = at(i + 1, from);
            Quad(b, Local(a, l.H[i] + lift), Local(c, l.H[i] + lift), Local(d, l.H[i + 1] + lift),
                 Local(e, l.H[i + 1] + lift), {0, 1, 0}, solid);
        }
    }
    /// A pavement beside the carriageway on the right (`side` 1) or left (-1), with its kerb face.
    void Pavement(const Line& l, int side, size_t first = 0, size_t last = SIZE_MAX) {
        // `first` and `last` are point indices, so a caller can leave a stretch of the line
        // without pavement.
        last = std::min(last, l.P.size() - 1);
        MeshBuilder& b = Paint(_flat, PavementMat(), 0.5f);
        // The inner edge is a millimetre off zero because Strip picks the side by the offset's
        // sign; a plain zero would put the left pavement's inner edge on the right of the road.
        const float in = side * 0.001f, out = side * PavementWidth;
        Strip(b, l, side > 0 ? in : out, side > 0 ? out : in, KerbHeight, false, true, first, last);
        MeshBuilder& k = Paint(_solid, "Kerb");
        // The kerb face stands on the carriageway's edge and looks back at the centre line. It
        // collides, so the step up to the pavement is a real one for wheels.
        for (size_t i = first; i < last; ++i) {
            const Vec2 a = l.P[i] + l.Normal(i) * (side * l.W[i]);
            const Vec2 c = l.P[i + 1] + l.Normal(i + 1) * (side * l.W[i + 1]);
            const Vec2 facing = -l.Normal(i) * float(side);
            Quad(k, Local(a, l.H[i]), Local(c, l.H[i + 1]), Local(c, l.H[i + 1] + KerbHeight),
                 Local(a, l.H[i] + KerbHeight), Local(facing, 0), true);
        }
    }
    /// Dashes along a line at lateral offset `at` (metres from the centre line, right positive).
    void Dashes(const Line& l, float at, float width, float dash, float gap, const std::string& material,
                float startAfter = 0, float stopBefore = 0) {
        MeshBuilder& b = Paint(_flat, material, 1);
        // Distances count from the line's first point. With a total of 20, a dash of 3 and a gap
        // of 4, the dashes are 0-3, 7-10 and 14-17. A dash longer than the line is cut at its end,
        // which is how a gap of 0 makes one unbroken line. Dash and gap must not both be 0, or the
        // loop would not advance.
        const float total = l.Length(l.P.size() - 1);
        float s = startAfter;
        size_t seg = 0;
        float segStart = 0;
        // The segment found last is remembered and moves forward only, so distances must be asked
        // for in rising order, as the loop below does with start, then end. The search stops at
        // the last segment, and the clamp holds a distance slightly past the end on the last
        // point.
        const auto point = [&](float dist, Vec2& p, Vec2& n, float& h) {
            while (seg + 1 < l.P.size() - 1 && segStart + glm::length(l.P[seg + 1] - l.P[seg]) < dist) {
                segStart += glm::length(l.P[seg + 1] - l.P[seg]);
                ++seg;
            }
            const float len = glm::length(l.P[seg + 1] - l.P[seg]);
            const float t = glm::clamp((dist - segStart) / len, 0.f, 1.f);
            p = glm::mix(l.P[seg], l.P[seg + 1], t);
            n = glm::normalize(glm::mix(l.Normal(seg), l.Normal(seg + 1), t));
            h = glm::mix(l.H[seg], l.H[seg + 1], t);
        };
        while (s < total - stopBefore) {
            const float e = std::min(s + dash, total - stopBefore);
            Vec2 p0, n0, p1, n1;
            float h0, h1;
            point(s, p0, n0, h0);
            point(e, p1, n1, h1);
            const float w = width / 2;
            Quad(b, Local(p0 + n0 * (at - w), h0 + PaintLift), Local(p0 + n0 * (at + w), h0 + PaintLift),
                 Local(p1 + n1 * (at + w), h1 + PaintLift), Local(p1 + n1 * (at - w), h1 + PaintLift), {0, 1, 0},
                 false);
            s = e + gap;
        }
    }
    /// The carriageway of a line with its markings and both pavements.
    void Road(const Line& l, int lanes, float startAfter, float stopBefore, bool pavements = true) {
        // The carriageway is drawn without collision because the ground under it already collides.
        // A road that leaves the ground needs its own solid strip, as the overpass deck has.
        Strip(Paint(_flat, RoadMat()), l, -1, 1, Lift, true, false);
        const float total = l.Length(l.P.size() - 1);
        if (lanes > 1) {
            // Each line is 0.15 wide and centred 0.15 off the middle, so the pair covers 0.075 to
            // 0.225 on both sides and leaves a 0.15 gap between them.
            Dashes(l, -0.15f, 0.15f, total, 0, "LineYellow", startAfter, stopBefore);
            Dashes(l, 0.15f, 0.15f, total, 0, "LineYellow", startAfter, stopBefore);
            for (float s : {-1.f, 1.f}) Dashes(l, s * LaneWidth, 0.15f, 4, 6, "LineWhite", startAfter, stopBefore);
        } else {
            Dashes(l, 0, 0.15f, 3, 4, "LineYellow", startAfter, stopBefore);
        }
        for (float s : {-1.f, 1.f})
            Dashes(l, s * (l.W.front() - 0.35f), 0.15f, total, 0, "LineWhite", startAfter, stopBefore);
        if (pavements) {
            Pavement(l, 1);
            Pavement(l, -1);
        }
    }

    // Gives pieces + 1 points, both ends included. `height` receives the point and its t, so a
    // line can follow the ground or a height of its own.
    Line Sample(const std::function<Vec2(float)>& at, int pieces, float w0, float w1,
                const std::function<float(const Vec2&, float)>& height) const {
        Line l;
        for (int i = 0; i <= pieces; ++i) {
            const float t = float(i) / pieces;
            l.P.push_back(at(t));
            // The width stays at w0 for the first fifth of the line and at w1 for the last fifth
            // and changes in between, so the road has its full width for that side at each rim. At
            // t = 0.5 it is the mean of the two.
            l.W.push_back(glm::mix(w0, w1, glm::smoothstep(0.2f, 0.8f, t)));
            l.H.push_back(height(l.P.back(), t));
        }
        return l;
    }
    Line Sample(const std::function<Vec2(float)>& at, int pieces, float w0, float w1) const {
        return Sample(at, pieces, w0, w1, [this](const Vec2& p, float) { return H(p); });
    }
    /// The line from the rim of side `a` to the rim of side `b`.
    Line Through(Side a, Side b, float inset = 0) const {
        const Vec2 p0 = Out(a) * (Half - inset), p3 = Out(b) * (Half - inset);
        const float w0 = CarriagewayWidth(_design.LanesOn(a)) / 2, w1 = CarriagewayWidth(_design.LanesOn(b)) / 2;
        // Sides that face each other get a straight line; neighbouring sides go on to the arc
        // below. The two sides must differ.
        if (Opposite(a) == b) return Sample([&](float t) { return glm::mix(p0, p3, t); }, 18, w0, w1);
        // A bend round the corner between the two sides.
        const Vec2 c = Out(a) * Half + Out(b) * Half;
        // The centre is the cell corner that both sides share, and with inset 0 the radius is
        // Half. At t = 0 the point is c - Out(b) * Half, which is Out(a) * Half, the middle of
        // side a; at t = 1 it is the middle of side b. The arc meets both rims at a right angle,
        // in line with a road continuing beyond.
        const float r = Half - inset;
        return Sample(
            [&](float t) {
                const Vec2 x = glm::normalize(p0 - c), y = glm::normalize(p3 - c);
                const float ang = t * Pi / 2;
                return c + (x * std::cos(ang) + y * std::sin(ang)) * r;
            },
            24, w0, w1);
    }

    void TwoSided() {
        // Needs at least two open sides, since the first two are used without a check. Their order
        // follows AllSides and sets the line's direction, and with it which pavement is the right
        // one.
        std::vector<Side> open;
        for (Side s : AllSides)
            if (_design.Open(s)) open.push_back(s);
        const Line l = Through(open[0], open[1]);
        const bool forecourt =
            _design.Type == Kind::Fuel || _design.Type == Kind::CarWash || _design.Type == Kind::Hospital;
        const bool ferry = _design.Type == Kind::Ferry;
        // A forecourt cell has its pavements laid further down, with one side broken; a ferry's
        // road lies on the deck and has none.
        Road(l, std::max(_design.LanesOn(open[0]), _design.LanesOn(open[1])), 0, 0, !forecourt && !ferry);
        if (ferry) Ferry(l);
        if (!forecourt) return;
        // The pavement gives way to the forecourt on the facility's side along the middle of the cell.
        const Vec2 f = Out(_design.Facility);
        for (int side : {1, -1}) {
            // Tells whether this pavement lies on the facility's side, by comparing the road's
            // right-hand normal at its middle point with the direction to the facility.
            const bool facing = glm::dot(l.Normal(l.P.size() / 2), f) * side > 0;
            if (!facing) {
                Pavement(l, side);
                continue;
            }
            size_t a = 0, c = l.P.size() - 1;
            // On a straight road, `a` and `c` become the first and last points within 26 m of the
            // cell's middle, measured along the facility's side. The pavement then runs up to `a`
            // and again from `c`, which leaves the forecourt open to the road.
            for (size_t i = 0; i < l.P.size(); ++i)
                if (std::abs(glm::dot(l.P[i], RightHand(f))) < 26) {
                    if (a == 0) a = i;
                    c = i;
                }
            Pavement(l, side, 0, a);
            Pavement(l, side, c, l.P.size() - 1);
            const Vec2 across = RightHand(f);
            // The forecourt reaches a centimetre under the carriageway's edge, so no strip of
            // ground shows between them.
            const float near = l.W.front() - 0.01f;
            Patch(Paint(_flat, _design.Type == Kind::Hospital ? "Paving" : "Concrete", 0.25f),
                  glm::min(across * -26.f + f * near, across * 26.f + f * 34.f),
                  glm::max(across * -26.f + f * near, across * 26.f + f * 34.f), Lift, false, 13);
        }
    }

    void Ferry(const Line& l) {
        // Quays at both ends, and the ferry's deck between them carrying the road.
        MeshBuilder& c = Paint(_solid, "Concrete");
        const Vec2 d = glm::normalize(l.P.back() - l.P.front()), n = RightHand(d);
        const float w = l.W.front() + PavementWidth;
        // Each quay is 20 m long and centred 44 m out, so it covers 34 to 54 m from the middle.
        // With its centre at -2 and a height of 4, its top is level with the road at 0.
        for (float end : {-1.f, 1.f}) {
            const Vec2 at = d * (end * 44.f);
            Box(c, Local(at, -2.f), glm::abs(Local(d * 20.f + n * 108.f, 4)) + Vec3(0.01f), true, 0.1f);
            (void)at;
        }
        MeshBuilder& h = Paint(_solid, "Hull");
        // The hull is 2.4 high round -1.2, so its top is at 0 and carries the road. At 70 m long
        // it reaches 35 m each way, one metre over the quays' inner edges at 34, which closes the
        // way across.
        Box(h, Local({0, 0}, -1.2f), glm::abs(Local(d * 70.f + n * (2 * w + 4), 2.4f)), true, 0.4f);
        Paint(_solid, "HullRed");
        // The side housings stand on the deck from 0 to 2.4, outside the road and its margin, and
        // collide, so they keep a car on board.
        Box(_solid, Local(n * (w + 1.2f), 1.2f), glm::abs(Local(d * 40.f + n * 2.2f, 2.4f)), true, 0.2f);
        Box(_solid, Local(-n * (w + 1.2f), 1.2f), glm::abs(Local(d * 40.f + n * 2.2f, 2.4f)), true, 0.2f);
        Paint(_solid, "Window");
        Box(_solid, Local(n * (w + 1.2f), 2.7f), glm::abs(Local(d * 14.f + n * 2.f, 0.8f)), false, 0.1f);
    }

    void Junction() {
        // `mouth` is where traffic stops, measured from the centre, and `box` is the half size of
        // the shared square in the middle. The 4.5 m between them holds the crossing.
        const float mouth = JunctionMouth(_design);
        const float box = mouth - 4.5f;
        MeshBuilder& road = Paint(_flat, RoadMat());
        Flat(road, {Vec2{-box, -box}, Vec2{box, -box}, Vec2{box, box}, Vec2{-box, box}}, Lift, false);
        for (Side s : AllSides) {
            const Vec2 o = Out(s), across = RightHand(o);
            if (_design.Open(s)) {
                const float w = CarriagewayWidth(_design.LanesOn(s)) / 2;
                // Point 0 lies at the box and the last point at the rim, so startAfter counts
                // outward from the box. The 4.5 passed to Road equals mouth - box, which starts
                // the markings at the stop line and leaves the crossing clear.
                Line l = Sample([&](float t) { return o * glm::mix(box, Half, t); }, 8, w, w);
                // Lines run from the rim inward: the centre line's sides stay as the traffic sees them.
                Road(l, _design.LanesOn(s), 4.5f, 0);
                // Stop line across the inbound half, and a zebra crossing before it.
                MeshBuilder& paint = Paint(_flat, "LineWhite", 1);
                // The right hand of inbound traffic, so the stop line spans from the centre line
                // to the edge on the arriving lanes and leaves the departing ones free.
                const Vec2 in = RightHand(-o);
                const float h = H(o * mouth) + PaintLift;
                const Vec2 a = o * (mouth - 0.2f), c = o * (mouth + 0.3f);
                Quad(paint, Local(a, h), Local(a + in * w, h), Local(c + in * w, h), Local(c, h), {0, 1, 0}, false);
                // Stripes are 0.6 wide and 1.2 apart, lying 0.6 to 3.6 m outside the box and so
                // short of the stop line at 4.3. With w = 3.5 they start at -3.1, -1.9, -0.7, 0.5,
                // 1.7 and 2.9, six in all.
                for (float x = -w + 0.4f; x < w - 0.3f; x += 1.2f) {
                    const Vec2 p0 = o * (box + 0.6f) + across * x, p1 = o * (box + 3.6f) + across * x;
                    Quad(paint, Local(p0, h), Local(p0 + across * 0.6f, h), Local(p1 + across * 0.6f, h), Local(p1, h),
                         {0, 1, 0}, false);
                }
            } else {
                if (_design.Type == Kind::Hospital && s == _design.Facility)
                    Patch(Paint(_flat, "Paving", 0.25f),
                          glm::min(o * (box + PavementWidth) - across * 26.f, o * 36.f + across * 26.f),
                          glm::max(o * (box + PavementWidth) - across * 26.f, o * 36.f + across * 26.f), Lift, false,
                          13);
                // A closed side: the junction's edge is a pavement.
                MeshBuilder& pave = Paint(_flat, PavementMat(), 0.5f);
                const Vec2 a = o * box - across * box, c = o * box + across * box;
                Flat(pave, {a, c, c + o * PavementWidth, a + o * PavementWidth}, KerbHeight, true);
                // The kerb faces into the junction, and both it and the pavement collide, so the
                // closed edge is a step and not a painted line.
                Upright(Paint(_solid, "Kerb"), a, c, KerbHeight, 0, -o, true);
            }
        }
    }

    void Roundabout() {
        constexpr float island = 13.5f, outer = RingOuterKerb, ring = outer + PavementWidth;
        constexpr int pieces = 48;
        MeshBuilder& road = Paint(_flat, RoadMat());
        const auto polar = [](float r, float a) { return Vec2{std::cos(a), std::sin(a)} * r; };
        for (int i = 0; i < pieces; ++i) {
            const float a0 = 2 * Pi * i / pieces, a1 = 2 * Pi * (i + 1) / pieces;
            Flat(road, {polar(island, a0), polar(outer, a0), polar(outer, a1), polar(island, a1)}, Lift, false);
            Flat(Paint(_flat, "Grass", 0.15f), {Vec2{0, 0}, polar(island, a0), polar(island, a1), polar(0.01f, a1)},
                 0.35f, true);
            Upright(Paint(_solid, "Kerb"), polar(island, a0), polar(island, a1), 0.35f, 0, polar(1, (a0 + a1) / 2),
                    true);
            // The pavement ring, cut where the arms come in.
            bool cut = false;
            // A piece is left out when its middle lies on an open arm's half of the ring and
            // within the arm's half width plus 1.8 m of its axis. The first test matters because
            // the distance alone would also cut the opposite side of the ring.
            for (Side s : AllSides) {
                if (!_design.Open(s)) continue;
                const float w = CarriagewayWidth(_design.LanesOn(s)) / 2 + 0.3f;
                const Vec2 mid = polar(outer + 1, (a0 + a1) / 2);
                if (glm::dot(mid, Out(s)) > 0 && std::abs(glm::dot(mid, RightHand(Out(s)))) < w + 1.5f) cut = true;
            }
            if (!cut) {
                Flat(Paint(_flat, PavementMat(), 0.5f),
                     {polar(outer, a0), polar(ring, a0), polar(ring, a1), polar(outer, a1)}, KerbHeight, true);
                // The ends are given in reverse order and the facing points inward, towards the
                // circulating traffic, unlike the island's kerb, which faces outward.
                Upright(Paint(_solid, "Kerb"), polar(outer, a1), polar(outer, a0), KerbHeight, 0,
                        -polar(1, (a0 + a1) / 2), true);
            }
        }
        // The island's tree is a placed object (the town furnishes it), so it is shaded like every other tree.
        for (Side s : AllSides) {
            if (!_design.Open(s)) continue;
            const Vec2 o = Out(s);
            const float w = CarriagewayWidth(_design.LanesOn(s)) / 2;
            // Distance at which a line w + 1.5 beside the arm's axis meets the ring's outer
            // circle, less half a metre so the arm overlaps the ring. For a radius of 20 and w =
            // 3.5 it is sqrt(400 - 25) - 0.5, about 18.9. A straight start at the full radius
            // would leave gaps at the arm's corners.
            const float start = std::sqrt(outer * outer - (w + 1.5f) * (w + 1.5f)) - 0.5f;
            Road(Sample([&](float t) { return o * glm::mix(start, Half, t); }, 8, w, w), _design.LanesOn(s), 6, 0);
        }
    }

    void Overpass() {
        // The road below, west to east.
        const Line under = Through(Side::W, Side::E);
        Road(under, 1, 0, 0);
        // The deck, north to south, on abutments either side of the road below.
        const float w = CarriagewayWidth(1) / 2, deckHalf = w + PavementWidth;
        // The height is fixed at DeckHeight because H gives the ground, which is 0 throughout this
        // cell.
        Line deck = Sample(
            [](float t) {
                return glm::mix(Vec2{0, -Half}, Vec2{0, Half}, t);
            },
            18, w, w, [](const Vec2&, float) { return DeckHeight; });
        // Solid, unlike a road on the ground: there is no ground mesh up here to hold a car.
        Strip(Paint(_flat, RoadMat()), deck, -1, 1, 0, true, true);
        Dashes(deck, 0, 0.15f, 3, 4, "LineYellow");
        for (float s : {-1.f, 1.f}) Dashes(deck, s * (w - 0.35f), 0.15f, 200, 0, "LineWhite");
        MeshBuilder& c = Paint(_solid, "Concrete");
        // Sizes here are in the template's axes, with x along the deck. The slab's top is at
        // DeckHeight - 0.05, just under the road surface, so the two do not fight in the depth
        // buffer.
        Box(c, Local({0, 0}, DeckHeight - 0.45f), {CellSize, 0.8f, 2 * deckHalf}, true, 0.05f);
        for (float s : {-1.f, 1.f}) {
            // Abutments either side of the road below: solid from the ground to the deck.
            Box(c, Local({0, s * 34.f}, DeckHeight / 2 - 0.4f), {40, DeckHeight - 0.8f, 2 * deckHalf}, true, 0.1f);
            for (float v : {-11.f, 11.f})
                Box(c, Local({s * 4.f, v}, DeckHeight / 2 - 0.45f), {1.4f, DeckHeight - 0.9f, 1.4f}, true);
        }
        // Slip roads for the right turns, on the lanes' own bends: each leaves (or joins) the deck on its way down
        // (or up) to the road below.
        std::vector<Line> slips;
        for (Side s : AllSides) {
            const Side x = RightOf(s);
            const Bend bend = SlipBend(s);
            const float from = _design.SideHeight(s), to = _design.SideHeight(x);
            Line l;
            const auto add = [&](const Vec2& p, float h) {
                l.P.push_back(p);
                l.H.push_back(h);
                l.W.push_back(LaneWidth * 0.75f);
            };
            // A straight lead-in from the rim to the bend's start, matched by a lead-out after the
            // bend. SlipHeight holds `from` and `to` flat near its ends, so the slope does not
            // kink where the straight pieces join.
            add(InPoint(s, 0, Half), from);
            constexpr int pieces = 24;
            for (int i = 0; i <= pieces; ++i) {
                const float t = float(i) / pieces;
                add(bend.At(t), SlipHeight(from, to, t));
            }
            add(OutPoint(x, 0, Half), to);
            // A centimetre above the deck's surface, so the slip road shows where both overlap. It
            // collides because it runs above the ground for most of its descent.
            Strip(Paint(_flat, RoadMat()), l, -1, 1, 0.01f, true, true);
            for (float e : {-1.f, 1.f}) Dashes(l, e * (l.W.front() - 0.3f), 0.15f, 300, 0, "LineWhite");
            // Its sides, down to the ground, so it stands as an embankment; not where it lies on the deck or on the
            // road below, which it shares.
            const auto shared = [&](const Vec2& p, float h) {
                return (std::abs(p.x) < deckHalf + 0.1f && h > DeckHeight - 1) || (std::abs(p.y) < deckHalf && h < 1);
            };
            // A retaining wall of stone blocks up to the road, and a concrete parapet along its top.
            for (size_t i = 0; i + 1 < l.P.size(); ++i)
                for (float e : {-1.f, 1.f}) {
                    const Vec2 a = l.P[i] + l.Normal(i) * (e * l.W[i]),
                               b = l.P[i + 1] + l.Normal(i + 1) * (e * l.W[i + 1]);
                    // The sides are dropped only where both ends of the piece lie on shared road.
                    // A piece with one end outside still gets them, so the wall begins without a
                    // hole.
                    if (shared(a, l.H[i]) && shared(b, l.H[i + 1])) continue;
                    const Vec3 outward = Local(l.Normal(i) * e, 0);
                    const float ha = l.H[i], hb = l.H[i + 1];
                    // No retaining wall where both ends are practically on the ground. Elsewhere
                    // it starts 0.1 below ground, so no gap shows at its foot.
                    if (std::max(ha, hb) > 0.05f)
                        Quad(Paint(_solid, "Quay", 0.5f), Local(a, -0.1f), Local(b, -0.1f), Local(b, hb), Local(a, ha),
                             outward, true);
                    Quad(Paint(_solid, "Concrete"), Local(a, ha), Local(b, hb), Local(b, hb + 0.6f),
                         Local(a, ha + 0.6f), outward, true);
                }
            slips.push_back(std::move(l));
        }
        // Comes after the loop because the parapets need all the slip lines to know where to open.
        DeckParapets(slips, deckHalf);
    }

    /// The deck's parapets along both edges, open where a slip road crosses the edge.
    void DeckParapets(const std::vector<Line>& slips, float deckHalf) {
        constexpr float thick = 0.5f, step = 1;
        constexpr int bins = static_cast<int>(CellSize / step);
        for (float s : {-1.f, 1.f}) {
            // Centre of the parapet: its outer face lies 5 cm inside the deck's edge.
            const float at = s * (deckHalf - thick / 2 - 0.05f);
            // 1 m pieces of the edge that a slip road covers, widened by a piece each way.
            std::array<bool, bins> open{};
            for (const Line& l : slips)
                for (size_t i = 0; i + 1 < l.P.size(); ++i)
                    for (int k = 0; k <= 8; ++k)
                        for (float e = -1; e <= 1.01f; e += 0.25f) {
                            // Samples the slip road's surface, nine points along each piece and
                            // nine across, and keeps those within half a metre of the parapet's
                            // centre.
                            const float f = k / 8.f;
                            const Vec2 p = glm::mix(l.P[i], l.P[i + 1], f) +
                                           glm::normalize(glm::mix(l.Normal(i), l.Normal(i + 1), f)) * (e * l.W[i]);
                            if (std::abs(p.x - at) > thick) continue;
                            // Metres from the south rim, rounded down. A sample at 20.4 falls in
                            // piece 20 and opens 19, 20 and 21, a gap from 19 to 22 m. Neighbours
                            // past either rim are left out by the range test.
                            const int bin = static_cast<int>(std::floor((p.y + Half) / step));
                            for (int b = bin - 1; b <= bin + 1; ++b)
                                if (b >= 0 && b < bins) open[static_cast<size_t>(b)] = true;
                        }
            MeshBuilder& c = Paint(_solid, "Concrete");
            for (int b = 0; b < bins;) {
                if (open[static_cast<size_t>(b)]) {
                    ++b;
                    continue;
                }
                // Runs to the next open piece, so a closed stretch becomes one box instead of a
                // row of 1 m blocks with seams between them.
                int e = b;
                while (e < bins && !open[static_cast<size_t>(e)]) ++e;
                const float v0 = -Half + b * step, v1 = -Half + e * step;
                Box(c, Local({at, (v0 + v1) / 2}, DeckHeight + 0.5f), {v1 - v0, 1.0f, thick}, true, 0.08f);
                b = e;
            }
        }
    }

    void Tunnel() {
        std::vector<Side> open;
        for (Side s : AllSides)
            if (_design.Open(s)) open.push_back(s);
        // Takes the road to run straight along one axis. The glm::abs sizes below also depend on
        // this, since a slanting direction would give a box of the wrong shape.
        const Vec2 d = Out(open[1]), n = RightHand(d);
        const float w = CarriagewayWidth(_design.LanesOn(open[0])) / 2 + PavementWidth;
        constexpr float length = TunnelLength, height = 6.5f;
        MeshBuilder& c = Paint(_solid, "Concrete");
        for (float s : {-1.f, 1.f})
            Box(c, Local(n * (s * (w + 0.5f)), height / 2), glm::abs(Local(d * length + n * 1.f, height)), true);
        // The roof slab lies from 6.5 to 7.3, resting on the side walls, which end at 6.5. It is
        // drawn without collision; the walls are what a car can hit.
        Box(c, Local({0, 0}, height + 0.4f), glm::abs(Local(d * length + n * (2 * w + 2), 0.8f)), false);
        // The hill over it, with the portals' faces.
        MeshBuilder& hill = Paint(_solid, _design.Style == Look::Hills ? "Snow" : "Grass", 0.1f);
        for (float s : {-1.f, 1.f}) {
            // Each flank covers w + 1 to w + 25 sideways, so it begins at the outer face of the 1
            // m wall, and rises from 0 to 14.
            Box(hill, Local(n * (s * (w + 13)), 7), glm::abs(Local(d * (length - 2) + n * 24.f, 14)), false, 3);
            Paint(_solid, "Rock");
            Box(_solid, Local(d * (s * (length / 2)) + n * 0.f, height + 1.8f),
                glm::abs(Local(d * 1.2f + n * (2 * w + 4), 2.6f)), false, 0.2f);
            // `hill` is `_solid` under another name, so the portal's rock has to be painted over
            // again before the next flank and the hilltop are drawn.
            Paint(_solid, _design.Style == Look::Hills ? "Snow" : "Grass", 0.1f);
        }
        // From 8 to 14 high, level with the flanks' tops. The space between it and the roof slab
        // at 7.3 is covered at both ends by the portal faces, which span 7.0 to 9.6.
        Box(hill, Local({0, 0}, height + 4.5f), glm::abs(Local(d * (length - 4) + n * (2 * w + 8), 6)), false, 3);
        Paint(_solid, "TunnelLight");
        // Seven lamps, 10 m apart, hanging just below the roof at 6.35 to 6.45.
        for (float a = -30; a <= 30; a += 10)
            Box(_solid, Local(d * a, height - 0.1f), glm::abs(Local(d * 3.f + n * 0.3f, 0.1f)), false, 0.02f);
    }

    void TollCanopy() {
        std::vector<Side> open;
        for (Side s : AllSides)
            if (_design.Open(s)) open.push_back(s);
        const Vec2 d = Out(open[1]), n = RightHand(d);
        // The posts stand 1.5 m outside the carriageway, clear of the lanes.
        const float w = CarriagewayWidth(_design.LanesOn(open[0])) / 2 + 1.5f;
        MeshBuilder& b = Paint(_solid, "Paint");
        // The canopy spans 5.5 to 6.1 and the blue band sits on it up to 6.6. The posts are 5.6
        // high and so end inside the canopy, with no gap.
        Box(b, Local({0, 0}, 5.8f), glm::abs(Local(d * 8.f + n * (2 * w + 2), 0.6f)), false, 0.1f);
        Paint(_solid, "SignBlue");
        Box(_solid, Local({0, 0}, 6.35f), glm::abs(Local(d * 8.2f + n * (2 * w + 2.2f), 0.5f)), false, 0.05f);
        Paint(_solid, "Metal");
        for (float s : {-1.f, 1.f}) Box(_solid, Local(n * (s * w), 2.8f), {0.5f, 5.6f, 0.5f}, true, 0.05f);
        // The booth on the centre line, narrow enough that a van keeps clear of it in its lane.
        Paint(_solid, "Paint");
        Box(_solid, Local({0, 0}, 1.4f), glm::abs(Local(d * 5.f + n * 1.2f, 2.8f)), true, 0.1f);
        Paint(_solid, "Window");
        // Slightly wider than the booth, so the glass stands 5 cm proud on both long sides instead
        // of lying in the same plane.
        Box(_solid, Local({0, 0}, 2.0f), glm::abs(Local(d * 3.f + n * 1.3f, 1.0f)), false, 0.05f);
    }

    /// Closes every side outside its opening with a hedge, a fence or a wall that stops the car.
    void Walls() {
        for (Side s : AllSides) {
            const Vec2 o = Out(s), across = RightHand(o);
            float open = 0;
            // Half the gap, a little wider than the road's corridor. It stays 0 on a closed side,
            // which then gets one unbroken span.
            if (_design.Open(s)) open = CorridorWidth(_design.LanesOn(s)) / 2 + 0.6f;
            // A ferry's closed sides are open water, so no wall is built there.
            if (_design.Type == Kind::Ferry && !_design.Open(s)) continue;
            const std::vector<std::pair<float, float>> spans =
                open > 0 ? std::vector<std::pair<float, float>>{{-Half, -open}, {open, Half}}
                         : std::vector<std::pair<float, float>>{{-Half, Half}};
            for (auto [a, c] : spans) {
                // In pieces, each standing on the ground where it is.
                const int pieces = std::max(1, static_cast<int>(std::ceil((c - a) / 12)));
                for (int k = 0; k < pieces; ++k) {
                    const float a0 = glm::mix(a, c, float(k) / pieces), a1 = glm::mix(a, c, float(k + 1) / pieces);
                    const Vec2 mid = o * (Half - WallThick / 2) + across * ((a0 + a1) / 2);
                    const bool deckSide = _design.Type == Kind::Overpass && (s == Side::N || s == Side::S);
                    // The lower of the ground heights at the piece's two ends, read a metre inside
                    // the rim, so on a slope the piece sinks in at the high end instead of
                    // floating at the low one.
                    const float base = std::min(H(o * (Half - 1) + across * a0), H(o * (Half - 1) + across * a1));
                    // On the overpass's north and south sides the wall rises from the ground to
                    // 1.2 above the deck, so it also stops a car that is up there.
                    const float top = deckSide ? DeckHeight + 1.2f : WallHeight;
                    const float bottom = -1.5f;
                    Paint(_solid, deckSide ? "Concrete" : WallMat(), 0.5f);
                    // Spans base + bottom to base + top. For an ordinary wall that is a centre
                    // 0.05 above base and a height of 3.1, from 1.5 below the ground to 1.6 above
                    // it.
                    Box(_solid, Local(mid, base + (top + bottom) / 2),
                        glm::abs(Local(o * WallThick + across * (a1 - a0), top - bottom)), true, 0.08f);
                }
            }
        }
    }

    void Emit() {
        content::Model& m = _out.Visual;
        const int root = m.AddNode("Cell");
        content::Bake flat;
        // The flat surfaces are finished with baking off; the structures are baked, with their
        // ground set at -1.5, the depth to which the walls are sunk.
        flat.Enabled = false;
        const int ground = m.AddNode("Road", root);
        m.SetMesh(ground, _flat.Finish(flat));
        const int solid = m.AddNode("Structures", root);
        content::Bake soft;
        soft.GroundY = -1.5f;
        m.SetMesh(solid, _solid.Finish(soft));
    }

    // References to the caller's objects, which must outlive the Shaper; BuildCellShape uses it
    // within a single statement.
    const CellDesign& _design;
    const Palette& _palette;
    CellShape& _out;
    // From a position to its index in the collision vertices, for the whole cell, so pieces made
    // by different methods can share corners.
    std::map<std::array<float, 3>, uint32_t> _solidIndex;
    // Both are visual meshes, split by how they are baked, not by collision: the ground in `_flat`
    // collides, while the tunnel's roof in `_solid` does not.
    MeshBuilder _flat, _solid;
};

}  // namespace

// The Shaper writes straight into `shape`, which is complete once Build returns.
CellShape BuildCellShape(const CellDesign& design, const Palette& palette) {
    CellShape shape;
    Shaper(design, palette, shape).Build();
    return shape;
}

// Recognises arrow_left, arrow_right and arrow_uturn; any other name gives the straight arrow. The
// path's two coordinates are used directly as x and z, without Local.
content::Model BuildArrow(const std::string& kind, const Palette& palette) {
    content::Model model;
    MeshBuilder b;
    b.Material = palette.Use(model, "ArrowGlow");
    // A flat arrow lying over the road, pointing along +z; a turn bends its shaft.
    const float turn = kind == "arrow_left" ? -1.f : kind == "arrow_right" ? 1.f : 0.f;
    std::vector<Vec2> path;
    constexpr int pieces = 8;
    for (int i = 0; i <= pieces; ++i) {
        const float t = float(i) / pieces;
        if (kind == "arrow_uturn") {
            const float a = t * Pi;
            path.push_back({-1.6f + 1.6f * std::cos(a) - 0.0f, -2 + 2.5f * std::sin(a) * (t < 0.5f ? 1 : 1)});
        } else if (turn != 0) {
            // A quarter circle of radius 2.5 from (0, -2.5) to (±2.5, 0), leaving along +z and
            // ending sideways.
            const float a = t * Pi / 2;
            path.push_back({turn * (2.5f - 2.5f * std::cos(a)), -2.5f + 2.5f * std::sin(a)});
        } else {
            path.push_back({0, -3 + 5 * t});
        }
    }
    // Mirrors the loop and centres it: the start moves from x = 0 to -1.6 and the end from -3.2 to
    // 1.6, both at z = -2.
    if (kind == "arrow_uturn")
        for (auto& p : path) p = {-p.x - 1.6f, p.y};
    const float w = 0.45f;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const Vec2 d = glm::normalize(path[i + 1] - path[i]), n{d.y, -d.x};
        const Vec2 a = path[i] - n * w, c = path[i] + n * w, e = path[i + 1] + n * w, f = path[i + 1] - n * w;
        b.AddQuadFacing({a.x, 0, a.y}, {c.x, 0, c.y}, {e.x, 0, e.y}, {f.x, 0, f.y}, {0, 1, 0});
        // A second face 0.1 below and facing down, so the arrow can also be seen from underneath.
        b.AddQuadFacing({a.x, -0.1f, a.y}, {c.x, -0.1f, c.y}, {e.x, -0.1f, e.y}, {f.x, -0.1f, f.y}, {0, -1, 0});
    }
    // The head takes the direction of the last shaft piece and is 2.6 wide against the shaft's
    // 0.9. On the straight arrow the shaft ends at z = 2 and the point at 3.6.
    const Vec2 tip = path.back(), d = glm::normalize(path.back() - path[path.size() - 2]), n{d.y, -d.x};
    const Vec2 l = tip - n * 1.3f, r = tip + n * 1.3f, t = tip + d * 1.6f;
    b.AddTriangleFacing({l.x, 0, l.y}, {r.x, 0, r.y}, {t.x, 0, t.y}, {0, 1, 0});
    b.AddTriangleFacing({l.x, -0.1f, l.y}, {r.x, -0.1f, r.y}, {t.x, -0.1f, t.y}, {0, -1, 0});
    content::Bake bake;
    bake.Enabled = false;
    const int node = model.AddNode("Arrow");
    model.SetMesh(node, b.Finish(bake));
    return model;
}

}  // namespace bly::town
