// The ambulances: one generator, six rows of parameters. Model space has the ground at y = 0 and the middle of
// the wheelbase at z = 0; the front points along +z.

#include "recipes/Maker.h"

namespace bly::content {

namespace {

struct VanShape {
    std::string Style;  // "van": one shell; "box": a cab with a box body behind; "suv": a tall short 4x4
    float Length, Width, Height, Wheelbase, RearOverhang, Clearance, WheelRadius, TyreWidth;
    float BumperHeight, BonnetHeight, BonnetLength, ScreenRun, BeltHeight, RoofDrop, CabLength, BoxHeight;
    int SideWindows;
    std::string Beacons, Stripe, Stripe2, Paint;
    bool BullBar, RoofRack, SpareWheel;

    float RearZ() const { return -Wheelbase * 0.5f - RearOverhang; }
    float FrontZ() const { return Length + RearZ(); }
    float ScreenBaseZ() const { return FrontZ() - BonnetLength; }
    float ScreenBaseY() const { return BonnetHeight + 0.08f; }
    float ScreenTopZ() const { return ScreenBaseZ() - ScreenRun; }
    float CabHeight() const { return Height; }
    bool Box() const { return Style == "box"; }
    float ShellRearZ() const { return Box() ? FrontZ() - CabLength : RearZ(); }
    float BoxBottom() const { return WheelRadius * 2 + 0.12f; }
    float RoofY() const { return Box() ? BoxHeight : Height; }
};

VanShape ReadShape(Params& p) {
    VanShape s;
    s.Style = p.Text("style", "van");
    if (s.Style != "van" && s.Style != "box" && s.Style != "suv") p.Fail("style", "expected van, box or suv");
    s.Length = p.Number("length", 5.6f);
    s.Width = p.Number("width", 2.0f);
    s.Height = p.Number("height", 2.5f);
    s.Wheelbase = p.Number("wheelbase", 3.5f);
    s.RearOverhang = p.Number("rearOverhang", 1.0f);
    s.Clearance = p.Number("clearance", 0.3f);
    s.WheelRadius = p.Number("wheelRadius", 0.36f);
    s.TyreWidth = p.Number("tyreWidth", 0.24f);
    s.BumperHeight = p.Number("bumperHeight", 0.62f);
    s.BonnetHeight = p.Number("bonnetHeight", 1.05f);
    s.BonnetLength = p.Number("bonnetLength", 0.6f);
    s.ScreenRun = p.Number("screenRun", 0.75f);
    s.BeltHeight = p.Number("beltHeight", 1.25f);
    s.RoofDrop = p.Number("roofDrop", 0.0f);
    s.CabLength = p.Number("cabLength", 2.0f);
    s.BoxHeight = p.Number("boxHeight", 2.9f);
    s.SideWindows = p.Integer("sideWindows", 0);
    s.Beacons = p.Text("beacons", "bar");
    if (s.Beacons != "bar" && s.Beacons != "pods") p.Fail("beacons", "expected bar or pods");
    s.Stripe = p.Text("stripe", "LiveryRed");
    s.Stripe2 = p.Text("stripe2", "LiveryOrange");
    s.Paint = p.Text("paint", "Paint");
    s.BullBar = p.Flag("bullBar", false);
    s.RoofRack = p.Flag("roofRack", false);
    s.SpareWheel = p.Flag("spareWheel", false);
    if (s.Wheelbase + s.RearOverhang >= s.Length) p.Fail("wheelbase", "wheelbase and rear overhang exceed the length");
    return s;
}

/// The points of a wheel arch, left to right over the wheel, where it cuts a sill at `sill`.
void AddArch(Outline& out, float axleZ, float wheelRadius, float sill) {
    const float radius = wheelRadius + 0.07f;
    const float a0 = std::asin(Clamp((sill - wheelRadius) / radius, -0.95f, 0.95f)) * RadToDeg;
    const Outline arc = Arc({axleZ, wheelRadius}, radius, 180 - a0, a0, 10);
    out.insert(out.end(), arc.begin(), arc.end());
}

/// The side view of the shell (cab and, for vans, the body): counter-clockwise from the rear bottom.
Outline ShellOutline(const VanShape& s) {
    Outline out;
    const float rear = s.ShellRearZ(), front = s.FrontZ(), sill = s.Clearance;
    out.push_back({rear, sill});
    if (!s.Box()) AddArch(out, -s.Wheelbase * 0.5f, s.WheelRadius, sill);
    AddArch(out, s.Wheelbase * 0.5f, s.WheelRadius, sill);
    out.push_back({front, sill});
    out.push_back({front, s.BumperHeight});
    out.push_back({front - 0.12f, s.BonnetHeight});
    out.push_back({s.ScreenBaseZ(), s.ScreenBaseY()});
    out.push_back({s.ScreenTopZ(), s.CabHeight() - 0.04f});
    out.push_back({s.ScreenTopZ() - 0.15f, s.CabHeight()});
    const float drop = s.Box() ? 0 : s.RoofDrop;
    out.push_back({rear + 0.06f + drop, s.CabHeight()});
    out.push_back({rear, s.CabHeight() - 0.06f - drop * 0.7f});
    return out;
}

/// A flat panel (glass, livery) just outside both side walls, seen from outside only: from the cab the driver looks
/// through it, as through the shell, whose inside faces are culled.
void SidePanel(MeshBuilder& b, const Outline& outline, float halfWidth, float proud) {
    if (outline.size() < 3 || std::abs(SignedArea2(outline)) < 1e-4f) return;
    const Outline points = SignedArea2(outline) < 0 ? Outline(outline.rbegin(), outline.rend()) : outline;
    const std::vector<uint32_t> triangles = Triangulate(points);
    const size_t first = b.Size();
    const float x = halfWidth + proud;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const auto at = [&](uint32_t i) { return Vec3(x, points[i].y, points[i].x); };
        b.AddTriangleFacing(at(triangles[t]), at(triangles[t + 1]), at(triangles[t + 2]), {1, 0, 0});
    }
    b.MirrorX(first);
}

/// A flat panel (livery) on the back of the van at `z`, facing -z; the outline is in (x, y).
void BackPanel(MeshBuilder& b, const Outline& outline, float z) {
    if (outline.size() < 3 || std::abs(SignedArea2(outline)) < 1e-4f) return;
    const std::vector<uint32_t> triangles = Triangulate(outline);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const auto at = [&](uint32_t i) { return Vec3(outline[i].x, outline[i].y, z); };
        b.AddTriangleFacing(at(triangles[t]), at(triangles[t + 1]), at(triangles[t + 2]), {0, 0, -1});
    }
}

/// Diagonal stripes in two paints over the rectangle (x0, y0)-(x1, y1) of the back, leaning toward `lean` (+1 right,
/// -1 left): one half of a chevron.
void Chevrons(Maker& k, MeshBuilder& b, const std::string& first, const std::string& second, Vec2 low, Vec2 high,
              float lean, float z) {
    constexpr float Width = 0.14f;     // m, across a stripe
    const float run = high.y - low.y;  // stripes at 45 degrees
    int i = 0;
    for (float start = low.x - run - Width; start < high.x + run; start += Width, ++i) {
        const float x0 = lean > 0 ? start : start + run, x1 = lean > 0 ? start + run : start;
        const Outline stripe{{x0, low.y}, {x0 + Width, low.y}, {x1 + Width, high.y}, {x1, high.y}};
        Outline clipped = Clip(stripe, low.x, high.x, low.y, high.y);
        if (clipped.size() < 3) continue;
        if (SignedArea2(clipped) < 0) clipped = Outline(clipped.rbegin(), clipped.rend());
        k.Paint(b, i % 2 ? first : second);
        BackPanel(b, clipped, z);
    }
}

/// Two rows of squares in two paints over the rectangle (x0, y0)-(x1, y1) of the back, on a grid that runs on across
/// both doors.
void Checks(Maker& k, MeshBuilder& b, const std::string& first, const std::string& second, Vec2 low, Vec2 high,
            float z) {
    const float size = (high.y - low.y) * 0.5f;
    for (int row = 0; row < 2; ++row) {
        const float y0 = low.y + size * float(row);
        for (int column = static_cast<int>(std::floor(low.x / size)); float(column) * size < high.x; ++column) {
            const float x0 = std::max(low.x, float(column) * size), x1 = std::min(high.x, float(column + 1) * size);
            if (x1 - x0 < 0.01f) continue;
            k.Paint(b, (column + row) % 2 ? first : second);
            b.AddQuadFacing({x0, y0, z}, {x1, y0, z}, {x1, y0 + size, z}, {x0, y0 + size, z}, {0, 0, -1});
        }
    }
}

/// A flat quad facing `outward`, centred on `centre`, spanning `u` and `v` (half sizes).
void FacePanel(MeshBuilder& b, const Vec3& centre, const Vec3& u, const Vec3& v, const Vec3& outward) {
    b.AddQuadFacing(centre - u - v, centre + u - v, centre + u + v, centre - u + v, outward);
}

void Plate(MeshBuilder& b, const Vec3& centre, const Vec3& size, float bevel = 0.01f) {
    BevelBox(b, centre, size, bevel);
}

/// Opens the flat back wall (the triangles from `first` on that lie at `z` and face -z) for the rear doors: the wall
/// goes, and a frame round `opening` (x0, y0, x1, y1) in the wall's own paint takes its place, so that with the doors
/// open the bay shows, and with them shut the doors cover the hole.
void CutRearOpening(MeshBuilder& b, size_t first, float z, const Vec4& opening) {
    auto& triangles = b.EditTriangles();
    Vec2 low{1e9f}, high{-1e9f};
    int material = b.Material;
    Vec4 tint = b.Tint;
    bool found = false;
    std::vector<MeshBuilder::Triangle> kept(triangles.begin(), triangles.begin() + static_cast<long>(first));
    for (size_t i = first; i < triangles.size(); ++i) {
        const MeshBuilder::Triangle& t = triangles[i];
        const auto& c = t.Corners;
        const bool onWall = std::abs(c[0].Position.z - z) < 1e-4f && std::abs(c[1].Position.z - z) < 1e-4f &&
                            std::abs(c[2].Position.z - z) < 1e-4f;
        if (!onWall || Cross(c[1].Position - c[0].Position, c[2].Position - c[0].Position).z >= 0) {
            kept.push_back(t);
            continue;
        }
        for (const auto& corner : c) {
            low = glm::min(low, Vec2(corner.Position));
            high = glm::max(high, Vec2(corner.Position));
        }
        material = t.Material;
        tint = c[0].Tint;
        found = true;
    }
    if (!found) return;
    triangles = std::move(kept);
    const int oldMaterial = b.Material;
    const Vec4 oldTint = b.Tint;
    b.Material = material;
    b.Tint = tint;
    const float x0 = std::max(opening.x, low.x), y0 = std::max(opening.y, low.y);
    const float x1 = std::min(opening.z, high.x), y1 = std::min(opening.w, high.y);
    const auto quad = [&](float ax, float ay, float bx, float by) {
        if (bx - ax > 1e-4f && by - ay > 1e-4f)
            b.AddQuadFacing({ax, ay, z}, {bx, ay, z}, {bx, by, z}, {ax, by, z}, {0, 0, -1});
    };
    quad(low.x, low.y, high.x, y0);   // under the doors
    quad(low.x, y1, high.x, high.y);  // over them
    quad(low.x, y0, x0, y1);          // beside them
    quad(x1, y0, high.x, y1);
    b.Material = oldMaterial;
    b.Tint = oldTint;
}

/// The inside of a box, seen from within: floor, roof, side walls and the front wall, open at the back.
void Lining(MeshBuilder& b, const Vec3& low, const Vec3& high) {
    const Vec3 l = low, h = high;
    b.AddQuadFacing({l.x, l.y, l.z}, {h.x, l.y, l.z}, {h.x, l.y, h.z}, {l.x, l.y, h.z}, {0, 1, 0});
    b.AddQuadFacing({l.x, h.y, l.z}, {h.x, h.y, l.z}, {h.x, h.y, h.z}, {l.x, h.y, h.z}, {0, -1, 0});
    b.AddQuadFacing({l.x, l.y, l.z}, {l.x, h.y, l.z}, {l.x, h.y, h.z}, {l.x, l.y, h.z}, {1, 0, 0});
    b.AddQuadFacing({h.x, l.y, l.z}, {h.x, h.y, l.z}, {h.x, h.y, h.z}, {h.x, l.y, h.z}, {-1, 0, 0});
    b.AddQuadFacing({l.x, l.y, h.z}, {h.x, l.y, h.z}, {h.x, h.y, h.z}, {l.x, h.y, h.z}, {0, 0, -1});
}

}  // namespace

Model MakeVan(Params& p, const Palette& palette) {
    const VanShape s = ReadShape(p);
    Model model;
    Maker k(model, palette);
    const std::string name = p.Text("name");
    const int root = model.AddNode(name);
    const float hw = s.Width * 0.5f, rear = s.RearZ(), front = s.FrontZ();
    const float zs = s.ScreenBaseZ(), ys = s.ScreenBaseY();
    const float pillarZ = s.ScreenTopZ() - 0.95f;  // the B pillar, behind the front doors

    // The rear doors, hinged at the outer edges, and the opening they close.
    const float doorTop = s.RoofY() - 0.12f, doorBottom = s.Box() ? s.BoxBottom() + 0.05f : s.Clearance + 0.28f;
    const float doorHalf = s.Box() ? hw + 0.06f : hw;
    const float openingHalf = doorHalf - 0.15f, openingTop = doorTop - 0.03f, openingBottom = doorBottom + 0.03f;

    // Body: the shell, glass, livery, bumpers and trim, all one mesh.
    MeshBuilder body;
    k.Paint(body, s.Paint);
    const Outline shell = ShellOutline(s);
    ExtrudeX(body, shell, -hw, hw, 0.06f);
    if (!s.Box()) CutRearOpening(body, 0, rear, {-openingHalf, openingBottom, openingHalf, openingTop});
    if (s.Box()) {
        k.Paint(body, s.Paint);
        const size_t box = body.Size();
        BevelBox(body, {0, (s.BoxBottom() + s.BoxHeight) * 0.5f, (rear + s.ShellRearZ() - 0.04f) * 0.5f},
                 {s.Width + 0.12f, s.BoxHeight - s.BoxBottom(), s.ShellRearZ() - 0.04f - rear}, 0.07f);
        CutRearOpening(body, box, rear, {-openingHalf, openingBottom, openingHalf, openingTop});
        k.Paint(body, "Chassis");
        BevelBox(body, {0, (s.Clearance + s.BoxBottom()) * 0.5f + 0.05f, (rear + 0.3f + s.ShellRearZ()) * 0.5f},
                 {s.Width - 0.6f, s.BoxBottom() - s.Clearance - 0.1f, s.ShellRearZ() - rear - 0.3f}, 0.02f);
        // Side skirts between the wheels keep the box from floating.
        const float skirtFront = s.Wheelbase * 0.5f - s.WheelRadius - 0.15f,
                    skirtRear = -s.Wheelbase * 0.5f + s.WheelRadius + 0.15f;
        if (skirtFront > skirtRear)
            for (float side : {-1.f, 1.f})
                BevelBox(body, {side * (hw - 0.05f), s.BoxBottom() - 0.15f, (skirtFront + skirtRear) * 0.5f},
                         {0.06f, 0.28f, skirtFront - skirtRear}, 0.01f);
    }
    const float sideHalf = s.Box() ? hw + 0.06f : hw;  // the wall the livery sits on behind the cab

    // Glass: windscreen, door windows, side windows.
    k.Paint(body, "Glass");
    {
        const Vec2 a{zs, ys}, c{s.ScreenTopZ(), s.CabHeight() - 0.04f};
        const Vec2 along = glm::normalize(c - a), out{along.y, -along.x};
        const Vec2 a1 = a + along * 0.05f, c1 = c - along * 0.04f;
        const Vec2 mid = (a1 + c1) * 0.5f + out * 0.012f, half = (c1 - a1) * 0.5f;
        FacePanel(body, {0, mid.y, mid.x}, {hw - 0.09f, 0, 0}, {0, half.y, half.x}, {0, out.y, out.x});
    }
    const Outline doorWindow = Inset(Clip(shell, pillarZ, front, s.BeltHeight, s.CabHeight() - 0.1f), 0.07f);
    SidePanel(body, doorWindow, hw, 0.012f);
    if (!s.Box() && s.SideWindows > 0) {
        const float z0 = rear + 0.35f, z1 = pillarZ - 0.12f, gap = 0.12f;
        const float each = (z1 - z0 - gap * float(s.SideWindows - 1)) / float(s.SideWindows);
        for (int i = 0; i < s.SideWindows; ++i) {
            const float a = z0 + float(i) * (each + gap);
            SidePanel(body, Inset(Clip(shell, a, a + each, s.BeltHeight, s.Height - 0.2f - s.RoofDrop), 0.02f), hw,
                      0.012f);
        }
    }

    // Livery: a belt of red over a thinner orange one, crosses on the sides and the roof.
    const float liveryRear = s.Box() ? rear + 0.05f : rear + 0.04f;
    const float beltTop = s.Box() ? s.BoxBottom() + 0.55f : s.BeltHeight - 0.06f;
    const float beltLow = beltTop - 0.22f;
    const Outline wall = s.Box() ? Outline{{rear + 0.02f, s.BoxBottom()},
                                           {s.ShellRearZ() - 0.06f, s.BoxBottom()},
                                           {s.ShellRearZ() - 0.06f, s.BoxHeight},
                                           {rear + 0.02f, s.BoxHeight}}
                                 : shell;
    k.Paint(body, s.Stripe);
    SidePanel(body, Inset(Clip(wall, liveryRear, front, beltLow, beltTop), 0.035f), sideHalf, 0.008f);
    if (s.Box())
        SidePanel(body,
                  Inset(Clip(shell, s.ShellRearZ(), front, s.BumperHeight + 0.08f, s.BumperHeight + 0.28f), 0.04f), hw,
                  0.008f);
    k.Paint(body, s.Stripe2);
    SidePanel(body, Inset(Clip(wall, liveryRear, front, beltLow - 0.14f, beltLow - 0.03f), 0.035f), sideHalf, 0.008f);
    k.Paint(body, s.Stripe);
    const float crossSize = std::min(0.75f, (s.RoofY() - beltTop) * 0.7f);
    const float crossZ = s.Box() ? (rear + s.ShellRearZ()) * 0.5f : (rear + pillarZ) * 0.5f;
    if (s.Box() || s.SideWindows == 0)
        SidePanel(body, CrossOutline({crossZ, (beltTop + s.RoofY() - 0.1f) * 0.5f}, crossSize, crossSize * 0.34f),
                  sideHalf, 0.01f);
    {
        // The roof cross lies flat: the outline is drawn in (z, x) and pushed up along y.
        MeshBuilder roof;
        k.Paint(roof, s.Stripe);
        ExtrudeX(roof, CrossOutline({0, 0}, 0.9f, 0.3f), -0.01f, 0.012f, 0.003f);
        const float roofZ = s.Box() ? crossZ : (rear + s.ScreenTopZ()) * 0.5f - 0.2f;
        roof.Apply(glm::translate(Mat4(1), Vec3(0, s.RoofY(), roofZ)) * glm::mat4_cast(AngleAxis(90, Axis::Forward)));
        body.Append(roof);
    }

    // Bumpers, grille, plates.
    k.Paint(body, "Plastic");
    Plate(body, {0, s.Clearance + 0.12f, front + 0.02f}, {s.Width + 0.04f, 0.24f, 0.16f}, 0.04f);
    Plate(body, {0, s.Clearance + 0.12f, rear - 0.03f}, {s.Width + 0.04f, 0.24f, 0.16f}, 0.04f);
    Plate(body, {0, s.BumperHeight - 0.1f, front + 0.005f}, {s.Width * 0.38f, 0.16f, 0.04f});
    k.Paint(body, "Plate");
    Plate(body, {0, s.Clearance + 0.12f, front + 0.1f}, {0.44f, 0.12f, 0.02f}, 0.004f);
    Plate(body, {0, s.Clearance + 0.12f, rear - 0.11f}, {0.44f, 0.12f, 0.02f}, 0.004f);
    if (s.BullBar) {
        k.Paint(body, "Chrome");
        const Outline tube = Circle({0, 0}, 0.03f, 6);
        for (float side : {-1.f, 1.f}) {
            const Vec3 path[] = {{side * 0.55f, s.Clearance + 0.05f, front + 0.14f},
                                 {side * 0.55f, s.BumperHeight + 0.05f, front + 0.16f},
                                 {side * 0.3f, s.BumperHeight + 0.1f, front + 0.16f}};
            Loft(body, tube, path);
        }
        const Vec3 bar[] = {{-0.6f, s.BumperHeight - 0.1f, front + 0.16f},
                            {0.6f, s.BumperHeight - 0.1f, front + 0.16f}};
        Loft(body, tube, bar);
    }
    if (s.RoofRack) {
        k.Paint(body, "Plastic");
        for (float side : {-1.f, 1.f})
            Plate(body, {side * (hw - 0.12f), s.RoofY() + 0.06f, (rear + s.ScreenTopZ()) * 0.5f},
                  {0.05f, 0.08f, (s.ScreenTopZ() - rear) * 0.8f});
    }
    if (s.Beacons == "bar") {
        k.Paint(body, "Plastic");
        Plate(body, {0, s.CabHeight() + 0.04f, s.ScreenTopZ() - 0.3f}, {s.Width * 0.75f, 0.08f, 0.3f}, 0.02f);
    }
    {
        MeshBuilder shadow;
        k.Paint(shadow, "Shadow");
        ShadowDecal(shadow, {s.Width + 0.5f, s.Length + 0.6f}, 0.02f);
        shadow.Apply(glm::translate(Mat4(1), Vec3(0, 0, (front + rear) * 0.5f)));
        body.Append(shadow);
    }
    k.Emit("Body", body, root);

    // Rear doors.
    for (float side : {-1.f, 1.f}) {
        MeshBuilder door;
        const float inner = -side * 0.005f, outer = side * (doorHalf - 0.12f);
        const float x0 = std::min(inner, outer), x1 = std::max(inner, outer);
        k.Paint(door, s.Paint);
        Plate(door, {(x0 + x1) * 0.5f, (doorTop + doorBottom) * 0.5f, rear - 0.025f},
              {x1 - x0, doorTop - doorBottom, 0.05f}, 0.015f);
        k.Paint(door, "Glass");
        const float glassTop = doorTop - 0.12f, glassBottom = std::max(doorBottom + 0.3f, doorTop - 0.7f);
        FacePanel(door, {(x0 + x1) * 0.5f, (glassTop + glassBottom) * 0.5f, rear - 0.056f},
                  {(x1 - x0) * 0.5f - 0.07f, 0, 0}, {0, (glassTop - glassBottom) * 0.5f, 0}, {0, 0, -1});
        // Livery: a band of checks under the window, chevrons below it that meet in a point at the doors' split.
        const float bandTop = glassBottom - 0.06f, bandBottom = bandTop - 0.24f;
        Checks(k, door, s.Stripe, "LiveryYellow", {x0 + 0.015f, bandBottom}, {x1 - 0.015f, bandTop}, rear - 0.056f);
        if (bandBottom - doorBottom > 0.25f)
            Chevrons(k, door, s.Stripe, "LiveryYellow", {x0 + 0.03f, doorBottom + 0.06f},
                     {x1 - 0.03f, bandBottom - 0.06f}, -side, rear - 0.056f);
        k.Paint(door, "Chrome");
        for (float y : {doorTop - 0.25f, doorBottom + 0.25f})
            Plate(door, {outer - side * 0.02f, y, rear - 0.06f}, {0.05f, 0.12f, 0.03f}, 0.005f);
        k.Paint(door, "Chrome");
        Plate(door, {inner + side * 0.06f, (doorTop + doorBottom) * 0.5f - 0.1f, rear - 0.065f}, {0.03f, 0.14f, 0.03f},
              0.005f);
        if (s.SpareWheel && side > 0) {
            k.Paint(door, "Tyre");
            MeshBuilder spare;
            k.Paint(spare, "Tyre");
            Cylinder(spare, s.WheelRadius, 0, 0.22f, 16);
            spare.Apply(
                glm::translate(Mat4(1), Vec3((x0 + x1) * 0.5f, (doorTop + doorBottom) * 0.5f - 0.25f, rear - 0.05f)) *
                glm::mat4_cast(AngleAxis(-90, Axis::Right)));
            door.Append(spare);
        }
        k.Emit(side < 0 ? "DoorRearL" : "DoorRearR", door, root, {outer, (doorTop + doorBottom) * 0.5f, rear});
    }

    // Lamps, each its own node so the game can light it.
    const auto lamp = [&](const std::string& lampName, const std::string& material, const Vec3& at, const Vec3& size,
                          bool dome = false) {
        MeshBuilder b;
        k.Paint(b, material);
        if (dome) {
            const Vec2 profile[] = {{0, -size.y * 0.5f},
                                    {size.x * 0.5f, -size.y * 0.5f},
                                    {size.x * 0.45f, size.y * 0.2f},
                                    {size.x * 0.25f, size.y * 0.45f},
                                    {0, size.y * 0.5f}};
            MeshBuilder d;
            k.Paint(d, material);
            Lathe(d, profile, 12);
            d.Apply(glm::translate(Mat4(1), at));
            b.Append(d);
        } else {
            Plate(b, at, size, std::min(size.x, size.y) * 0.2f);
        }
        k.Emit(lampName, b, root, at);
    };
    const float lampY = s.BumperHeight - 0.09f;
    const float clusterLow = s.Box() ? s.BoxBottom() + 0.08f : s.Clearance + 0.34f;  // the foot of the rear lamps
    for (float side : {-1.f, 1.f}) {
        const char* lr = side < 0 ? "L" : "R";
        lamp(std::string("Headlight") + lr, "LampHead", {side * (hw - 0.28f), lampY, front + 0.01f},
             {0.36f, 0.14f, 0.05f});
        lamp(std::string("IndicatorF") + lr, "LampIndicator", {side * (hw - 0.05f), lampY, front - 0.01f},
             {0.1f, 0.12f, 0.06f});
        // A tall cluster on each back corner: tail lamp over indicator, in a dark surround.
        const float tailX = side * (doorHalf - 0.065f);
        lamp(std::string("TailLight") + lr, "LampTail", {tailX, clusterLow + 0.48f, rear - 0.035f},
             {0.11f, 0.36f, 0.05f});
        lamp(std::string("IndicatorR") + lr, "LampIndicator", {tailX, clusterLow + 0.17f, rear - 0.035f},
             {0.11f, 0.2f, 0.05f});
    }
    lamp("ReverseLight", "LampReverse", {0, s.Clearance + 0.3f, rear - 0.1f}, {0.3f, 0.07f, 0.04f});
    {
        MeshBuilder rearTrim;
        k.Paint(rearTrim, "Plastic");
        for (float side : {-1.f, 1.f}) {
            Plate(rearTrim, {side * (doorHalf - 0.065f), clusterLow + 0.31f, rear - 0.02f}, {0.13f, 0.68f, 0.03f},
                  0.01f);
        }
        // A step under the doors, and the bumper's reflectors.
        Plate(rearTrim, {0, s.Clearance + 0.02f, rear - 0.16f}, {s.Width * 0.62f, 0.06f, 0.3f}, 0.015f);
        k.Paint(rearTrim, "Chrome");
        for (float x = -s.Width * 0.28f; x <= s.Width * 0.28f + 1e-3f; x += s.Width * 0.08f)
            Plate(rearTrim, {x, s.Clearance + 0.055f, rear - 0.16f}, {0.03f, 0.012f, 0.26f}, 0.003f);
        k.Paint(rearTrim, "LampTail");
        for (float side : {-1.f, 1.f})
            Plate(rearTrim, {side * (hw - 0.22f), s.Clearance + 0.12f, rear - 0.115f}, {0.18f, 0.06f, 0.02f}, 0.005f);
        // The high-level brake lamp over the doors.
        Plate(rearTrim, {0, doorTop + 0.055f, rear - 0.02f}, {0.46f, 0.05f, 0.03f}, 0.01f);
        k.Emit("RearTrim", rearTrim, root, {0, s.Clearance, rear});
    }
    if (s.Beacons == "bar") {
        for (float side : {-1.f, 1.f})
            lamp(side < 0 ? "BeaconFL" : "BeaconFR", side < 0 ? "BeaconBlue" : "BeaconRed",
                 {side * s.Width * 0.2f, s.CabHeight() + 0.14f, s.ScreenTopZ() - 0.3f},
                 {s.Width * 0.32f, 0.12f, 0.26f});
    } else {
        for (float side : {-1.f, 1.f})
            lamp(side < 0 ? "BeaconFL" : "BeaconFR", "BeaconBlue",
                 {side * (hw - 0.25f), s.CabHeight() + 0.08f, s.ScreenTopZ() - 0.25f}, {0.2f, 0.16f, 0.2f}, true);
    }
    for (float side : {-1.f, 1.f})
        lamp(side < 0 ? "BeaconRL" : "BeaconRR", side < 0 ? "BeaconRed" : "BeaconBlue",
             {side * (doorHalf - 0.18f), s.RoofY() + 0.08f, rear + 0.18f}, {0.18f, 0.16f, 0.18f}, true);

    // The windscreen's plane: `up` runs up the glass, `out` leaves it forward; `glassTilt` turns a node's y and z to
    // them, so that its own x and y lie in the glass.
    const Vec2 screenAlong = glm::normalize(Vec2{s.ScreenTopZ(), s.CabHeight() - 0.04f} - Vec2{zs, ys});
    const Vec3 up{0, screenAlong.y, screenAlong.x}, out{0, -screenAlong.x, screenAlong.y};
    const Quat glassTilt = AngleAxis(std::atan2(screenAlong.x, screenAlong.y) * RadToDeg, Axis::Right);
    const auto onGlass = [&](const Vec3& local) { return glm::translate(Mat4(1), local) * glm::mat4_cast(glassTilt); };

    // Mirrors, each with a point on its glass where the game hangs the picture; wipers lying on the glass.
    for (float side : {-1.f, 1.f}) {
        MeshBuilder m;
        const Vec3 mount{side * hw, s.BeltHeight + 0.02f, zs - 0.15f};
        k.Paint(m, "Plastic");
        Plate(m, mount + Vec3(side * 0.11f, 0, 0), {0.22f, 0.04f, 0.05f}, 0.01f);
        Plate(m, mount + Vec3(side * 0.3f, 0.16f, 0), {0.22f, 0.34f, 0.12f}, 0.04f);
        k.Paint(m, "Mirror");
        Plate(m, mount + Vec3(side * 0.3f, 0.16f, -0.062f), {0.19f, 0.3f, 0.01f}, 0.004f);
        const int mirror = k.Emit(side < 0 ? "MirrorL" : "MirrorR", m, root, mount);
        k.Point(side < 0 ? "MirrorGlassL" : "MirrorGlassR", mirror, mount + Vec3(side * 0.3f, 0.16f, -0.069f));

        MeshBuilder w;
        k.Paint(w, "Plastic");
        const Vec3 pivot = Vec3{side * 0.55f, ys, zs} + up * 0.06f + out * 0.03f;
        const float blade = std::min(0.72f, hw - 0.25f);
        Plate(w, {-side * blade * 0.5f, 0, 0}, {blade, 0.02f, 0.025f}, 0.004f);
        Plate(w, {0, 0, -0.01f}, {0.05f, 0.05f, 0.04f}, 0.01f);
        w.Apply(onGlass(pivot));
        k.Emit(side < 0 ? "WiperL" : "WiperR", w, root, pivot, glassTilt);
    }

    // The cab inside: liner, dashboard, steering wheel, seats.
    const int cab = k.Point("Cab", root, {});
    const float driverX = -hw * 0.48f;
    const float seatZ = zs - 1.05f, seatTop = std::max(s.Clearance + 0.5f, ys - 0.45f);
    {
        MeshBuilder dash;
        k.Paint(dash, "Dashboard");
        Plate(dash, {0, ys - 0.14f, zs - 0.22f}, {s.Width - 0.16f, 0.26f, 0.44f}, 0.05f);
        Plate(dash, {0, ys - 0.42f, zs - 0.18f}, {0.3f, 0.4f, 0.34f}, 0.03f);
        k.Paint(dash, "Trim");
        for (float side : {-1.f, 1.f}) {
            Plate(dash, {side * (hw - 0.08f), (s.Clearance + s.BeltHeight) * 0.5f + 0.1f, (pillarZ + zs) * 0.5f},
                  {0.06f, s.BeltHeight - s.Clearance - 0.2f, zs - pillarZ - 0.1f}, 0.02f);
            // The door's frame round its window, from inside: the shell shows only its outside.
            const Outline frame = Clip(shell, pillarZ, front, s.BeltHeight, s.CabHeight() - 0.1f);
            const Outline window = Inset(frame, 0.07f);
            const float x = side * (hw - 0.075f);
            for (size_t i = 0; i < frame.size(); ++i) {
                const size_t j = (i + 1) % frame.size();
                const auto at = [x](Vec2 q) { return Vec3(x, q.y, q.x); };
                dash.AddQuadFacing(at(frame[i]), at(frame[j]), at(window[j]), at(window[i]), {-side, 0, 0});
            }
            const Vec3 pillar[] = {{side * (hw - 0.09f), ys, zs - 0.02f},
                                   {side * (hw - 0.09f), s.CabHeight() - 0.1f, s.ScreenTopZ() - 0.04f}};
            Loft(dash, CutRectangle({0, 0}, {0.08f, 0.06f}, 0.015f), pillar);
        }
        // The roof lining runs from behind the seats to the top of the windscreen.
        const float linerRear = std::min(pillarZ, zs - 1.9f);
        Plate(dash, {0, s.CabHeight() - 0.1f, (linerRear + s.ScreenTopZ()) * 0.5f},
              {s.Width - 0.14f, 0.05f, s.ScreenTopZ() - linerRear}, 0.02f);
        // The centre screen stands on the dash top just right of the instruments, leaning back toward the driver,
        // so that it reads from the driver's seat: a bezel, and a map with the route on it.
        {
            const size_t first = dash.Size();
            k.Paint(dash, "Trim");
            Plate(dash, {0, 0, 0}, {0.3f, 0.19f, 0.03f}, 0.012f);
            Plate(dash, {0, -0.1f, 0.03f}, {0.06f, 0.05f, 0.08f}, 0.01f);
            k.Paint(dash, "Screen");
            Plate(dash, {0, 0.005f, -0.012f}, {0.26f, 0.15f, 0.012f}, 0.002f);
            k.Paint(dash, "GaugeMark");
            Plate(dash, {0.06f, -0.035f, -0.019f}, {0.012f, 0.07f, 0.004f}, 0);
            Plate(dash, {-0.02f, -0.05f, -0.019f}, {0.2f, 0.01f, 0.004f}, 0);
            k.Paint(dash, "LiveryYellow");
            Plate(dash, {-0.04f, -0.02f, -0.02f}, {0.012f, 0.09f, 0.006f}, 0);
            Plate(dash, {0.03f, 0.025f, -0.02f}, {0.15f, 0.012f, 0.006f}, 0);
            k.Paint(dash, "LiveryRed");
            Plate(dash, {0.1f, 0.025f, -0.022f}, {0.025f, 0.025f, 0.006f}, 0);
            dash.Apply(glm::translate(Mat4(1), Vec3(driverX + 0.36f, ys + 0.1f, zs - 0.14f)) *
                           glm::mat4_cast(AngleAxis(18, Axis::Right)) * glm::scale(Mat4(1), Vec3(0.8f)),
                       first);
        }
        k.Emit("Dashboard", dash, cab, {0, ys - 0.14f, zs - 0.22f}, {}, {.GroundDark = 0.8f});
    }
    {
        // Just inside the windscreen, the sheet that the rain's drops are drawn on, in the glass's own plane.
        const Vec3 base{0, ys, zs};
        const float length = glm::length(Vec2{s.ScreenTopZ(), s.CabHeight() - 0.04f} - Vec2{zs, ys});
        const Vec3 middle = base + up * (length * 0.5f) - out * 0.02f;
        MeshBuilder sheet;
        k.Paint(sheet, "RainGlass");
        const float half = hw - 0.1f, tall = length * 0.5f - 0.05f;
        sheet.AddQuadFacing({-half, -tall, 0}, {half, -tall, 0}, {half, tall, 0}, {-half, tall, 0}, {0, 0, -1});
        sheet.Apply(onGlass(middle));
        k.Emit("RainGlass", sheet, cab, middle, glassTilt);
    }
    {
        // The instruments: a hood in front of the driver over a speedometer, a rev counter and a fuel gauge, their
        // faces turned up toward the driver's eye. Each needle is a node that turns about its own z; at rest it
        // points to the low end of its scale, and the game knows how far it sweeps.
        MeshBuilder hood;
        k.Paint(hood, "Dashboard");
        const Vec3 hoodAt{driverX, ys + 0.19f, zs - 0.3f};
        Plate(hood, hoodAt, {0.42f, 0.2f, 0.1f}, 0.03f);
        Plate(hood, hoodAt + Vec3(0, 0.11f, -0.05f), {0.44f, 0.025f, 0.16f}, 0.01f);
        Plate(hood, {driverX, (ys + hoodAt.y) * 0.5f - 0.02f, hoodAt.z + 0.02f}, {0.3f, hoodAt.y - ys, 0.08f}, 0.02f);
        k.Emit("InstrumentHood", hood, cab, hoodAt, {}, {.GroundDark = 0.8f});
        const Quat face = AngleAxis(30, Axis::Right);
        const struct {
            const char* Name;
            float X, Y, Radius, From, Sweep;  // dial centre beside the hood's, m; clock angles in degrees
            int Ticks;
        } dials[] = {{"NeedleSpeedo", -0.1f, 0.01f, 0.068f, 240, 240, 15},
                     {"NeedleTach", 0.1f, 0.01f, 0.068f, 240, 240, 7},
                     {"NeedleFuel", 0, -0.04f, 0.03f, 315, 90, 3}};
        for (const auto& d : dials) {
            const Vec3 centre = hoodAt + Vec3(d.X, d.Y, -0.088f);
            const auto clock = [](float degrees) {
                const float a = degrees * DegToRad;
                return Vec3{std::sin(a), std::cos(a), 0};
            };
            MeshBuilder dial;
            k.Paint(dial, "GaugeFace");
            Cylinder(dial, d.Radius, -0.004f, 0.004f, 20);
            dial.Apply(glm::mat4_cast(AngleAxis(-90, Axis::Right)));
            k.Paint(dial, "GaugeMark");
            for (int t = 0; t < d.Ticks; ++t) {
                const Vec3 dir = clock(d.From + d.Sweep * float(t) / float(d.Ticks - 1));
                const float size = d.Radius * 0.22f;
                Plate(dial, dir * (d.Radius - size * 0.7f) + Vec3(0, 0, -0.006f),
                      {0.006f + std::abs(dir.x) * size, 0.006f + std::abs(dir.y) * size, 0.002f}, 0.0005f);
            }
            dial.Apply(glm::translate(Mat4(1), centre) * glm::mat4_cast(face));
            k.Emit(std::string(d.Name) + "Dial", dial, cab, centre, face, {.GroundDark = 0.9f});

            MeshBuilder needle;
            k.Paint(needle, "GaugeNeedle");
            const Vec3 dir = clock(d.From), across{dir.y, -dir.x, 0};
            const float reach = d.Radius * 0.85f;
            needle.AddQuadFacing(across * 0.004f, dir * reach, -across * 0.004f, -dir * 0.01f, {0, 0, -1});
            needle.AddQuadFacing(across * 0.004f, dir * reach, -across * 0.004f, -dir * 0.01f, {0, 0, 1});
            Plate(needle, {0, 0, 0.002f}, {0.014f, 0.014f, 0.006f}, 0.002f);
            needle.Apply(glm::translate(Mat4(1), centre) * glm::mat4_cast(face) *
                         glm::translate(Mat4(1), Vec3(0, 0, -0.009f)));
            k.Emit(d.Name, needle, cab, centre, face, {.GroundDark = 1});
        }
        // The digital speed readout in the speedometer's face, below its hub where the needle never sweeps: three
        // digit faces, the ones on the right. Each face shows one cell of the strip of seven-segment digits,
        // whichever the game puts in its material, so its texture spans the face wherever it stands.
        const Vec3 at = hoodAt + Vec3(dials[0].X, dials[0].Y, -0.088f) + face * Vec3(0, -0.036f, 0);
        const float w = 0.0165f, h = 0.026f, pitch = 0.018f;
        for (int i = 0; i < 3; ++i) {
            const Vec3 centre = at + face * Vec3(float(1 - i) * pitch, 0, -0.0065f);
            MeshBuilder digit;
            k.Paint(digit, "Screen");
            digit.AddQuadFacing({-w / 2, -h / 2, 0}, {w / 2, -h / 2, 0}, {w / 2, h / 2, 0}, {-w / 2, h / 2, 0},
                                {0, 0, -1});
            digit.Apply(glm::translate(Mat4(1), centre) * glm::mat4_cast(face));
            const int node = k.Emit("SpeedDigit" + std::to_string(i), digit, cab, centre, face, {.GroundDark = 1});
            for (auto& v : model.Meshes[size_t(model.Nodes[size_t(node)].Mesh)].Vertices)
                v.Uv = {v.Position.x / w + 0.5f, 0.5f - v.Position.y / h};
        }
    }
    {
        // Built about its own axis (local z points along the column, toward the dashboard).
        MeshBuilder wheel;
        k.Paint(wheel, "SteeringWheel");
        const Outline rim = Circle({0.18f, 0}, 0.022f, 6);
        MeshBuilder ring;
        k.Paint(ring, "SteeringWheel");
        Lathe(ring, rim, 16, true);
        ring.Apply(glm::mat4_cast(AngleAxis(90, Axis::Right)));
        wheel.Append(ring);
        Plate(wheel, {0, 0, 0.01f}, {0.09f, 0.09f, 0.06f}, 0.02f);
        Plate(wheel, {0, -0.09f, 0.01f}, {0.04f, 0.17f, 0.02f}, 0.008f);
        Plate(wheel, {0.09f, 0, 0.01f}, {0.17f, 0.035f, 0.02f}, 0.008f);
        Plate(wheel, {-0.09f, 0, 0.01f}, {0.17f, 0.035f, 0.02f}, 0.008f);
        Plate(wheel, {0, 0, 0.18f}, {0.05f, 0.05f, 0.3f}, 0.01f);
        const Vec3 centre{driverX, ys - 0.02f, zs - 0.5f};
        const Quat tilt = AngleAxis(-28, Axis::Right);
        wheel.Apply(glm::translate(Mat4(1), centre) * glm::mat4_cast(tilt));
        k.Emit("SteeringWheel", wheel, cab, centre, tilt, {.GroundDark = 0.8f});
    }
    for (float side : {-1.f, 1.f}) {
        MeshBuilder seat;
        k.Paint(seat, "Seat");
        const Vec3 at{side * hw * 0.48f, seatTop, seatZ};
        Plate(seat, at + Vec3(0, -0.07f, 0), {0.5f, 0.14f, 0.5f}, 0.05f);
        Plate(seat, at + Vec3(0, 0.33f, -0.28f), {0.5f, 0.66f, 0.12f}, 0.05f);
        Plate(seat, at + Vec3(0, 0.76f, -0.3f), {0.26f, 0.18f, 0.1f}, 0.04f);
        k.Paint(seat, "Chassis");
        Plate(seat, at + Vec3(0, -(seatTop - s.Clearance) * 0.5f, 0), {0.3f, seatTop - s.Clearance - 0.14f, 0.3f},
              0.02f);
        k.Emit(side < 0 ? "SeatDriver" : "SeatPassenger", seat, cab, at, {}, {.GroundDark = 0.8f});
    }

    // The patient's bay: stretcher and five pieces of equipment.
    const int bay = k.Point("Bay", root, {});
    const float bayFront = s.Box() ? s.ShellRearZ() - 0.2f : seatZ - 0.45f, bayRear = rear + 0.15f;
    const float floorY = s.Box() ? s.BoxBottom() + 0.06f : s.Clearance + 0.15f;
    {
        MeshBuilder st;
        const float len = std::min(1.95f, bayFront - bayRear - 0.1f);
        const Vec3 at{0.25f, floorY + 0.55f, bayRear + 0.05f + len * 0.5f};
        k.Paint(st, "Chrome");
        Plate(st, at, {0.56f, 0.05f, len}, 0.01f);
        for (float dz : {-0.4f, 0.4f})
            for (float dx : {-0.22f, 0.22f}) Plate(st, at + Vec3(dx, -0.27f, dz * len), {0.04f, 0.5f, 0.04f}, 0.008f);
        k.Paint(st, "Mattress");
        Plate(st, at + Vec3(0, 0.07f, 0), {0.52f, 0.1f, len - 0.04f}, 0.04f);
        Plate(st, at + Vec3(0, 0.15f, len * 0.5f - 0.2f), {0.4f, 0.08f, 0.26f}, 0.035f);
        k.Emit("Stretcher", st, bay, at, {}, {.GroundY = floorY, .GroundReach = 0.6f, .GroundDark = 0.7f});
    }
    {
        // Seen through the open doors, the bay has walls: the shell shows only its outside.
        MeshBuilder lining;
        k.Paint(lining, "Trim");
        const float inside = (s.Box() ? hw + 0.06f : hw) - 0.08f;
        const float ceiling = s.Box() ? s.BoxHeight - 0.1f : s.CabHeight() - 0.12f - s.RoofDrop;
        Lining(lining, {-inside, floorY, rear + 0.005f}, {inside, ceiling, bayFront});
        // Boxes over the rear wheels, which stand higher than a van's floor.
        const float archTop = s.WheelRadius * 2 + 0.12f;
        if (archTop > floorY)
            for (float side : {-1.f, 1.f})
                BevelBox(lining, {side * (inside - 0.14f), (floorY + archTop) * 0.5f, -s.Wheelbase * 0.5f},
                         {0.28f, archTop - floorY, s.WheelRadius * 2 + 0.24f}, 0.03f);
        k.Emit("Lining", lining, bay, {0, floorY, (rear + bayFront) * 0.5f}, {},
               {.GroundY = floorY, .GroundReach = 0.8f, .GroundDark = 0.75f});
    }
    const int kit = k.Point("Equipment", bay, {});
    const float wallX = -hw + 0.22f;
    const auto item = [&](const std::string& itemName, const std::string& material, const Vec3& at, const Vec3& size,
                          bool round = false) {
        MeshBuilder b;
        k.Paint(b, material);
        if (round) {
            Cylinder(b, size.x * 0.5f, -size.y * 0.5f, size.y * 0.5f, 12);
            Lathe(b,
                  std::array<Vec2, 3>{Vec2{0, size.y * 0.5f}, Vec2{size.x * 0.2f, size.y * 0.5f},
                                      Vec2{0, size.y * 0.5f + 0.08f}},
                  8);
            b.Apply(glm::translate(Mat4(1), at));
        } else {
            Plate(b, at, size, 0.02f);
        }
        k.Emit(itemName, b, kit, at, {}, {.GroundY = floorY, .GroundReach = 0.6f, .GroundDark = 0.7f});
    };
    const float bayMid = (bayFront + bayRear) * 0.5f;
    item("Oxygen", "OxygenBottle", {wallX, floorY + 0.45f, bayFront - 0.2f}, {0.18f, 0.9f, 0.18f}, true);
    item("Defibrillator", "DeviceYellow", {wallX, floorY + 1.05f, bayMid + 0.3f}, {0.28f, 0.24f, 0.34f});
    item("MedicalBag", "BagOrange", {wallX + 0.05f, floorY + 0.14f, bayMid}, {0.34f, 0.28f, 0.5f});
    item("Monitor", "DeviceGrey", {wallX, floorY + 1.05f, bayMid - 0.25f}, {0.12f, 0.3f, 0.38f});
    item("Cabinet", "Cabinet", {wallX - 0.04f, floorY + 0.6f, bayMid - 0.1f},
         {0.3f, 0.5f, std::min(1.2f, bayFront - bayRear - 0.3f)});

    // Accessories the garage sells, all present and hidden or shown by the game: two exhausts, two bull bars, a
    // roof box and side steps, two beacon sets with their own lamps, and a sun visor.
    {
        const int accessories = k.Point("AccessoryRoot", root, {});
        const Outline tube = Circle({0, 0}, 0.035f, 8);
        const float roofZ = (rear + s.ScreenTopZ()) * 0.5f;
        for (int variant = 0; variant < 2; ++variant) {
            MeshBuilder b;
            k.Paint(b, "Chrome");
            const float radius = variant == 0 ? 0.035f : 0.05f;
            std::vector<float> pipes =
                variant == 0 ? std::vector<float>{-hw * 0.55f} : std::vector<float>{-hw * 0.6f, -hw * 0.45f};
            for (float x : pipes) {
                const Vec3 path[] = {{x, s.Clearance - 0.02f, rear + 0.6f},
                                     {x, s.Clearance - 0.02f, rear + 0.1f},
                                     {x, s.Clearance + 0.01f, rear - 0.08f}};
                Loft(b, Circle({0, 0}, radius, 10), path);
            }
            const int node = k.Emit("Exhaust" + std::to_string(variant), b, accessories, {pipes[0], s.Clearance, rear});
            k.Point("ExhaustPoint", node, {pipes[0], s.Clearance + 0.01f, rear - 0.1f});
        }
        {
            MeshBuilder b;
            k.Paint(b, "Chrome");
            for (float side : {-1.f, 1.f}) {
                const Vec3 path[] = {{side * 0.5f, s.Clearance + 0.02f, front + 0.12f},
                                     {side * 0.5f, s.BumperHeight + 0.02f, front + 0.16f},
                                     {side * 0.28f, s.BumperHeight + 0.08f, front + 0.17f},
                                     {0, s.BumperHeight + 0.08f, front + 0.17f}};
                Loft(b, tube, path);
            }
            const Vec3 bar[] = {{-0.55f, s.BumperHeight - 0.12f, front + 0.16f},
                                {0.55f, s.BumperHeight - 0.12f, front + 0.16f}};
            Loft(b, tube, bar);
            k.Emit("Bullbar0", b, accessories, {0, s.BumperHeight, front});
        }
        {
            MeshBuilder b;
            k.Paint(b, "Plastic");
            Plate(b, {0, s.Clearance + 0.2f, front + 0.17f}, {s.Width * 0.9f, 0.22f, 0.1f}, 0.03f);
            for (float side : {-1.f, 1.f})
                Plate(b, {side * 0.42f, s.BumperHeight - 0.05f, front + 0.18f},
                      {0.08f, s.BumperHeight - s.Clearance, 0.08f}, 0.02f);
            Plate(b, {0, s.BumperHeight + 0.12f, front + 0.18f}, {0.92f, 0.07f, 0.07f}, 0.02f);
            k.Paint(b, "LampHead");
            for (float side : {-1.f, 1.f})
                Plate(b, {side * 0.3f, s.BumperHeight + 0.24f, front + 0.19f}, {0.16f, 0.14f, 0.08f}, 0.03f);
            k.Emit("Bullbar1", b, accessories, {0, s.BumperHeight, front});
        }
        {
            MeshBuilder b;
            k.Paint(b, "Plastic");
            Plate(b, {0, s.RoofY() + 0.2f, roofZ},
                  {s.Width * 0.6f, 0.34f, std::min(1.8f, (s.ScreenTopZ() - rear) * 0.45f)}, 0.12f);
            k.Emit("Misc0", b, accessories, {0, s.RoofY(), roofZ});
        }
        {
            MeshBuilder b;
            k.Paint(b, "Chrome");
            const float z0 = -s.Wheelbase * 0.5f + s.WheelRadius + 0.15f,
                        z1 = s.Wheelbase * 0.5f - s.WheelRadius - 0.15f;
            for (float side : {-1.f, 1.f})
                Plate(b, {side * (hw + 0.08f), s.Clearance - 0.02f, (z0 + z1) * 0.5f}, {0.2f, 0.05f, z1 - z0}, 0.02f);
            k.Emit("Misc1", b, accessories, {0, s.Clearance, 0});
        }
        for (int variant = 0; variant < 2; ++variant) {
            MeshBuilder b;
            k.Paint(b, "Plastic");
            const Vec3 at = variant == 0 ? Vec3(0, s.CabHeight() + 0.05f, s.ScreenTopZ() - 0.35f)
                                         : Vec3(0, s.BumperHeight - 0.1f, front + 0.03f);
            if (variant == 0) Plate(b, at, {s.Width * 0.9f, 0.08f, 0.28f}, 0.03f);
            const int set = k.Emit("Beacons" + std::to_string(variant), b, accessories, at);
            for (float side : {-1.f, 1.f}) {
                MeshBuilder lampMesh;
                k.Paint(lampMesh, side < 0 ? "BeaconBlue" : "BeaconRed");
                const Vec3 lampAt =
                    variant == 0 ? at + Vec3(side * s.Width * 0.24f, 0.1f, 0) : at + Vec3(side * 0.12f, 0, 0.02f);
                const Vec3 size = variant == 0 ? Vec3(s.Width * 0.4f, 0.1f, 0.24f) : Vec3(0.14f, 0.06f, 0.04f);
                Plate(lampMesh, lampAt, size, 0.02f);
                k.Emit(side < 0 ? "BeaconL" : "BeaconR", lampMesh, set, lampAt);
            }
        }
        {
            MeshBuilder b;
            k.Paint(b, "Plastic");
            const Vec3 at{0, s.CabHeight() + 0.02f, s.ScreenTopZ() + 0.12f};
            const Outline visor{{-0.14f, -0.02f}, {0.3f, -0.12f}, {0.3f, -0.08f}, {-0.14f, 0.03f}};
            ExtrudeX(b, visor, -hw + 0.06f, hw - 0.06f, 0.01f);
            b.Apply(glm::translate(Mat4(1), at));
            k.Emit("Sunshade0", b, accessories, at);
        }
    }

    // Wheel hubs: the wheel models go here.
    for (float side : {-1.f, 1.f})
        for (float axle : {1.f, -1.f}) {
            std::string hub = std::string("Wheel") + (axle > 0 ? "F" : "R") + (side < 0 ? "L" : "R");
            k.Point(hub, root, {side * (hw - s.TyreWidth * 0.5f - 0.03f), s.WheelRadius, axle * s.Wheelbase * 0.5f});
        }

    // Camera points, in the order the game cycles them: first person, bonnet, chase, top.
    const int cams = k.Point("Cameras", root, {});
    k.Point("CameraFirstPerson", cams, {driverX, seatTop + 0.78f, seatZ - 0.05f});
    k.Point("CameraBonnet", cams, {0, s.BonnetHeight + 0.3f, zs + 0.1f});
    k.Point("CameraChase", cams, {0, s.RoofY() + 1.6f, rear - 5.5f}, LookRotation(Normalized(Vec3(0, -0.25f, 1))));
    k.Point("CameraTop", cams, {0, s.RoofY() + 14, 0}, LookRotation({0, -1, 0}, Axis::Forward));
    return model;
}

}  // namespace bly::content
