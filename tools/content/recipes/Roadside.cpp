// Placed objects that work: traffic lights, toll gates, the car wash, the depot's extensions, and small street items.

#include "recipes/Maker.h"

namespace bly::content {

namespace {

// Turns and then shifts the triangles added since `first`, leaving earlier ones where they are.
// The turn is about the origin, so a piece has to be modelled round (0, 0, 0) first. The caller
// notes `b.Size()` before adding the piece and passes that number here.
void Move(MeshBuilder& b, size_t first, const Vec3& at, const Quat& turn = {}) {
    b.Apply(glm::translate(Mat4(1), at) * glm::mat4_cast(turn), first);
}

}  // namespace

// Builds the post with its head as one node and the three lamps as separate nodes beside it under
// the root. `height` is the middle of the head when it sits on the post; `reach` above zero adds
// an arm along +x, and the head moves out with it.
Model MakeTrafficLight(Params& p, const Palette& palette) {
    Model model;
    Maker k(model, palette);
    const std::string name = p.Text("name");
    const float height = p.Number("height", 3.2f), reach = p.Number("reach", 0.0f);
    const int root = model.AddNode(name);
    MeshBuilder post;
    k.Paint(post, "LampPost");
    Cylinder(post, 0.07f, 0, height + 0.5f, 10);
    if (reach > 0) {
        const Vec3 arm[] = {{0, height + 0.4f, 0}, {reach, height + 0.4f, 0}};
        Loft(post, Circle({0, 0}, 0.06f, 8), arm);
    }
    // The head hangs at the end of the arm, or sits on the post; it faces +z, toward oncoming traffic.
    const Vec3 head{reach, reach > 0 ? height - 0.2f : height, 0.15f};
    k.Paint(post, "Plastic");
    BevelBox(post, head, {0.34f, 0.95f, 0.22f}, 0.05f);
    // A small hood over each lamp. Its middle is 0.08 above the lamp's, and it runs from 0.09 to
    // 0.19 in front of the head's middle, so it stands 0.08 out from the face at 0.11.
    for (int i = 0; i < 3; ++i)
        BevelBox(post, head + Vec3(0, 0.3f - 0.3f * float(i) + 0.08f, 0.14f), {0.26f, 0.04f, 0.1f}, 0.01f);
    k.Emit("Post", post, root);
    const char* lamps[] = {"Red", "Amber", "Green"};
    const char* materials[] = {"SignalRed", "SignalAmber", "SignalGreen"};
    for (int i = 0; i < 3; ++i) {
        MeshBuilder lamp;
        k.Paint(lamp, materials[i]);
        // Red at +0.3, amber at 0 and green at -0.3 from the head's middle, the same spacing the
        // hoods use, so the two must change together. The 0.11 is half the head's depth of 0.22:
        // the disc is centred on the front face and shows 0.02 of its thickness.
        const Vec3 at = head + Vec3(0, 0.3f - 0.3f * float(i), 0.11f);
        const size_t first = lamp.Size();
        Cylinder(lamp, 0.1f, -0.02f, 0.02f, 12);
        // A cylinder is made standing along y; the quarter turn about x lays its axis along z so
        // that the flat end faces the traffic.
        Move(lamp, first, at, AngleAxis(90, Axis::Right));
        k.Emit(lamps[i], lamp, root, at);
    }
    return model;
}

// The lane is centred on x = 0 and runs along z, with the island, booth and boom pivot on its -x
// side. Positions are measured from the lane's edge at -lane / 2, so a wider lane pushes them
// outward. Without `booth` the canopy and its posts go too, while the island, the boom's cabinet,
// the boom and the signal stay.
Model MakeTollGate(Params& p, const Palette& palette) {
    Model model;
    Maker k(model, palette);
    const std::string name = p.Text("name");
    const float lane = p.Number("laneWidth", 3.6f);
    const bool booth = p.Flag("booth", true);
    const int root = model.AddNode(name);
    MeshBuilder base;
    k.Paint(base, "Kerb");
    BevelBox(base, {-lane * 0.5f - 0.6f, 0.1f, 0}, {1.2f, 0.2f, 6}, 0.05f);
    if (booth) {
        k.Paint(base, "WallPlaster");
        BevelBox(base, {-lane * 0.5f - 0.6f, 1.4f, 0}, {1.0f, 2.4f, 1.8f}, 0.05f);
        k.Paint(base, "Window");
        // The booth's lane-side wall is at -lane / 2 - 0.1, so this thin pane stands 0.03 proud of
        // it.
        BevelBox(base, {-lane * 0.5f - 0.09f, 1.6f, 0}, {0.04f, 1.0f, 1.4f}, 0.01f);
        k.Paint(base, "SignRed");
        BevelBox(base, {-lane * 0.5f - 0.6f, 2.75f, 0}, {1.3f, 0.3f, 2.1f}, 0.04f);
        // The canopy over the lane.
        k.Paint(base, "SignWhite");
        BevelBox(base, {0, 5.2f, 0}, {lane + 3, 0.5f, 4}, 0.06f);
        k.Paint(base, "Metal");
        for (float side : {-1.f, 1.f})
            BevelBox(base, {side * (lane * 0.5f + 1.3f), 2.6f, 0}, {0.3f, 5.2f, 0.3f}, 0.04f);
    }
    k.Paint(base, "SignYellow");
    BevelBox(base, {-lane * 0.5f - 0.2f, 0.6f, 1.2f}, {0.3f, 1.0f, 0.3f}, 0.04f);
    k.Emit("Base", base, root);
    // The boom lifts about z at its pivot.
    MeshBuilder boom;
    const Vec3 pivot{-lane * 0.5f - 0.2f, 1.0f, 1.2f};
    // The boom starts 0.2 outside the lane's near edge and ends 0.1 short of the far one. For a
    // lane of 3.6 it runs from x = -2.0 to 1.7.
    const float length = lane + 0.1f;
    const int stripes = 6;
    for (int i = 0; i < stripes; ++i) {
        k.Paint(boom, i % 2 ? "SignWhite" : "SignRed");
        // Both ends come from the same formula, so one stripe's x1 is the next one's x0 and no gap
        // opens between them. `length * float(i)` is a float before the division, which keeps it
        // from being a whole-number division.
        const float x0 = pivot.x + length * float(i) / stripes, x1 = pivot.x + length * float(i + 1) / stripes;
        BevelBox(boom, {(x0 + x1) * 0.5f, pivot.y, pivot.z}, {x1 - x0, 0.1f, 0.08f}, 0.015f);
    }
    // The boom is modelled where it lies when closed, and its pivot is handed over separately. The
    // pivot is at the stripes' starting end, inside the yellow cabinet, so turning the node swings
    // the far end up.
    k.Emit("Barrier", boom, root, pivot);
    MeshBuilder light;
    k.Paint(light, "SignalGreen");
    BevelBox(light, {-lane * 0.5f - 0.2f, 1.3f, 1.36f}, {0.14f, 0.14f, 0.04f}, 0.02f);
    k.Emit("Signal", light, root, {-lane * 0.5f - 0.2f, 1.3f, 1.36f});
    return model;
}

Model MakeCarWash(Params& p, const Palette& palette) {
    // A drive-through wash hall along z, open at both ends: walls with a blue band and high windows, a flat roof
    // with the sign, and inside a gantry that carries two upright brushes and one across the top. The gantry
    // ("Gantry") runs along the bay and the brushes ("Brush...") turn about their own y axes while a vehicle is
    // washed; the car wash's component moves them.
    Model model;
    Maker k(model, palette);
    const std::string name = p.Text("name");
    const float width = p.Number("width", 6.8f), length = p.Number("length", 11.6f), height = p.Number("height", 4.6f);
    // `inner` is the distance from the middle of the bay to a wall's inside face, 3.1 for a width
    // of 6.8. The gantry and brushes are laid out from it and so follow the hall's width.
    const float wall = 0.3f, inner = width * 0.5f - wall;
    const int root = model.AddNode(name);
    MeshBuilder hall;
    hall.UvScale = 0.5f;
    k.Paint(hall, "Kerb");
    BevelBox(hall, {0, 0.03f, 0}, {width + 0.6f, 0.06f, length + 1.2f}, 0.02f);
    // The drain down the middle and the wheel guides either side of it.
    k.Paint(hall, "Metal");
    BevelBox(hall, {0, 0.065f, 0}, {0.4f, 0.02f, length - 1}, 0);
    for (float sx : {-1.f, 1.f}) BevelBox(hall, {sx * 1.35f, 0.1f, 0}, {0.12f, 0.1f, length - 2}, 0.03f);
    for (float sx : {-1.f, 1.f}) {
        const float x = sx * (width * 0.5f - wall * 0.5f);
        k.Paint(hall, "WallPlaster", LinearFromHex("#EEF3F7"));
        BevelBox(hall, {x, height * 0.5f, 0}, {wall, height, length}, 0.05f);
        k.Paint(hall, "BrandBlue");
        // The band is 0.04 thicker than the wall and so stands 0.02 proud on both faces; at equal
        // thickness the surfaces would coincide and flicker. The windows below use the same
        // margin.
        BevelBox(hall, {x, 1.1f, 0}, {wall + 0.04f, 0.5f, length + 0.02f}, 0.02f);
        k.Paint(hall, "Window");
        // Four windows, one in the middle of each quarter of the wall. With a length of 11.6 their
        // middles are at -4.35, -1.45, 1.45 and 4.35, and each is about 2.09 long.
        for (int i = 0; i < 4; ++i)
            BevelBox(hall, {x, height - 1.1f, -length * 0.375f + length * 0.25f * float(i)},
                     {wall + 0.04f, 0.8f, length * 0.18f}, 0.02f);
    }
    k.Paint(hall, "RoofFlat");
    BevelBox(hall, {0, height + 0.15f, 0}, {width + 0.4f, 0.3f, length + 0.4f}, 0.05f);
    for (float sz : {-1.f, 1.f}) {
        // The portal: a blue fascia with a lit strip under it, and a chevron over the way in.
        k.Paint(hall, "BrandBlue");
        // The fascia's outer face is 0.15 beyond the end of the hall. The chevron bars, 0.04 thick
        // and centred at 0.17, rest exactly on it.
        BevelBox(hall, {0, height - 0.25f, sz * (length * 0.5f + 0.05f)}, {width + 0.4f, 0.8f, 0.2f}, 0.04f);
        k.Paint(hall, "CanopyLight");
        BevelBox(hall, {0, height - 0.7f, sz * (length * 0.5f - 0.2f)}, {width - 2 * wall - 0.4f, 0.08f, 0.3f}, 0.02f);
        k.Paint(hall, "SignWhite");
        for (float side : {-1.f, 1.f}) {
            const size_t first = hall.Size();
            BevelBox(hall, {0, 0, 0}, {1.0f, 0.16f, 0.04f}, 0.02f);
            // The two bars lean opposite ways and meet in the middle: half a bar at 25 degrees
            // spans 0.453 across, a little more than the 0.42 offset. Multiplying by `sz` reverses
            // the lean, so the chevron points up at one end of the hall and down at the other.
            Move(hall, first, {side * 0.42f, height - 0.25f, sz * (length * 0.5f + 0.17f)},
                 AngleAxis(side * sz * 25, Axis::Forward));
        }
    }
    // The sign on the roof: a board with drops of water on it.
    k.Paint(hall, "Metal");
    for (float sx : {-1.f, 1.f})
        BevelBox(hall, {sx * 1.6f, height + 0.55f, length * 0.5f - 0.6f}, {0.12f, 0.5f, 0.12f}, 0.02f);
    k.Paint(hall, "SignWhite");
    BevelBox(hall, {0, height + 1.2f, length * 0.5f - 0.6f}, {4.2f, 1.0f, 0.16f}, 0.05f);
    k.Paint(hall, "BrandBlue");
    BevelBox(hall, {0, height + 0.76f, length * 0.5f - 0.5f}, {4.2f, 0.12f, 0.04f}, 0.01f);
    k.Paint(hall, "SignBlue");
    for (int i = 0; i < 3; ++i) {
        const float x = -1.2f + 1.2f * float(i);
        // Points are (radius, height). The profile starts and ends at radius 0, which closes the
        // drop at its bottom and its tip.
        const Vec2 drop[] = {{0, 0}, {0.16f, 0.02f}, {0.22f, 0.16f}, {0.15f, 0.34f}, {0, 0.58f}};
        const size_t first = hall.Size();
        Lathe(hall, drop, 10);
        Move(hall, first, {x, height + 0.95f, length * 0.5f - 0.48f});
    }
    k.Paint(hall, "Shadow");
    ShadowDecal(hall, {width + 1.5f, length + 2}, 0.07f);
    k.Emit("Hall", hall, root);

    // The gantry rides on rails under the roof; its brushes hang from it.
    const float beam = height - 0.55f;
    MeshBuilder gantry;
    k.Paint(gantry, "Metal");
    for (float sx : {-1.f, 1.f}) {
        // The legs run from 0.2 up to the beam's middle, their lower ends sunk in the feet. Their
        // outer faces are 0.04 from the wall, which leaves 0.02 to the band and windows that stand
        // out from it; a thicker leg or band uses that up as the gantry travels.
        BevelBox(gantry, {sx * (inner - 0.15f), beam * 0.5f + 0.1f, 0}, {0.22f, beam - 0.2f, 0.5f}, 0.04f);
        BevelBox(gantry, {sx * (inner - 0.15f), 0.12f, 0}, {0.3f, 0.24f, 0.9f}, 0.04f);
    }
    k.Paint(gantry, "BrandBlue");
    // The beam's top, at height - 0.375, is above the underside of the lit strips at height -
    // 0.74. The gantry therefore has to stop short of them: with a length of 11.6 its middle can
    // go about 5.15 either way.
    BevelBox(gantry, {0, beam, 0}, {2 * inner - 0.1f, 0.35f, 0.6f}, 0.05f);
    k.Paint(gantry, "SignYellow");
    for (float sx : {-1.f, 1.f})
        BevelBox(gantry, {sx * (inner - 0.15f), beam - 0.3f, 0.27f}, {0.16f, 0.16f, 0.04f}, 0.02f);
    // Emitted before the brushes because its node is their parent: whatever moves the gantry
    // carries them along.
    const int frame = k.Emit("Gantry", gantry, root, {0, 0, 0});
    // A brush is a hub with bristle fins in two colours, so that its turning shows.
    const auto brush = [&](const char* part, const Vec3& at, float reach, float radius, const Quat& turn) {
        // The brush is built upright round the origin, `reach` being half the length of its
        // bristles, and the hub sticks out 0.15 further at both ends.
        MeshBuilder b;
        k.Paint(b, "Metal");
        Cylinder(b, 0.07f, -reach - 0.15f, reach + 0.15f, 8);
        constexpr int Fins = 10;
        // An even number of fins keeps the two colours alternating all the way round; with an odd
        // one the last and the first would match.
        for (int i = 0; i < Fins; ++i) {
            k.Paint(b, i % 2 ? "Brush" : "SignWhite");
            const size_t first = b.Size();
            // A fin runs from 0.06 from the axis, just inside the hub's 0.07, to `radius` + 0.04.
            // A brush of radius 0.5 thus sweeps 0.54, which is the figure to use for clearances.
            BevelBox(b, {radius * 0.5f + 0.05f, 0, 0}, {radius - 0.02f, 2 * reach, 0.09f}, 0.03f);
            Move(b, first, {}, AngleAxis(360.f * float(i) / Fins, Axis::Up));
        }
        // The whole brush goes to its place, and the node gets the same position and turn, so the
        // node's y axis lies along the hub even for the brush that lies across. The gantry's node
        // is at the origin, so `at` means the same under it as under the root.
        Move(b, 0, at, turn);
        k.Emit(part, b, frame, at, turn);
    };
    // Half the span from 0.3 above the ground to 0.25 below the beam's middle: 1.75 when `beam` is
    // 4.05. The hub's extra 0.15 then ends inside the beam, so the brush looks hung from it.
    const float sideReach = (beam - 0.55f) * 0.5f, brushRadius = 0.5f;
    for (const auto& [part, sx] : {std::pair{"BrushLeft", -1.f}, std::pair{"BrushRight", 1.f}})
        brush(part, {sx * (inner - 0.95f), 0.3f + sideReach, 0}, sideReach, brushRadius, Quat{});
    // The quarter turn lays the hub across the bay. Its fins end at inner - 1.55, while the side
    // brushes' fins come in to inner - 1.49, so 0.06 stays free at any width. The width has to be
    // above 3.7 for the reach to stay positive.
    brush("BrushTop", {0, beam - 0.6f, 0}, inner - 1.55f, 0.42f, AngleAxis(90, Axis::Forward));
    return model;
}

// One branch per kind fills a single builder, which then gets a shadow sized to what was built and
// goes out as one node. Model a new kind round the origin and standing on y = 0, as the shadow
// takes its size from the shape but no position.
Model MakeDepotExtension(Params& p, const Palette& palette) {
    // Extensions stand beside the garage building; each is one piece, placed by the depot's template.
    Model model;
    Maker k(model, palette);
    const std::string name = p.Text("name"), kind = p.Text("kind");
    const int root = model.AddNode(name);
    MeshBuilder b;
    b.UvScale = 0.5f;
    if (kind == "workshop") {
        k.Paint(b, "WallPlaster", LinearFromHex("#DCE3E8"));
        BevelBox(b, {0, 2, 0}, {7, 4, 9}, 0.06f);
        k.Paint(b, "RoofTiles");
        // The outline is (z, y), pushed along x. The top falls from 4.9 at the back to 4.1 over
        // the door, and the underside at 3.9 dips 0.1 into the walls so that no slit shows under
        // the eaves.
        const Outline roof{{-4.9f, 3.9f}, {4.9f, 3.9f}, {4.9f, 4.1f}, {-4.9f, 4.9f}};
        ExtrudeX(b, roof, -3.8f, 3.8f, 0.04f);
        k.Paint(b, "RollerDoor");
        BevelBox(b, {0, 1.6f, 4.53f}, {4.5f, 3.2f, 0.06f}, 0.01f);
        k.Paint(b, "Trim");
        // Six thin strips divide the 3.2 high door into seven equal panels. Starting at 1 leaves
        // out a strip on the ground.
        for (int i = 1; i < 7; ++i) BevelBox(b, {0, 3.2f * float(i) / 7, 4.57f}, {4.5f, 0.03f, 0.02f}, 0.005f);
    } else if (kind == "helipad") {
        k.Paint(b, "Kerb");
        // The discs are stacked, each smaller and 0.02 higher than the last, so the lower ones
        // show as rings: the white one is 6.2 - 5.6 = 0.6 wide. The bars on top form an H.
        Cylinder(b, 7, 0, 0.25f, 24);
        k.Paint(b, "SignWhite");
        Cylinder(b, 6.2f, 0.25f, 0.27f, 24);
        k.Paint(b, "SignRed");
        Cylinder(b, 5.6f, 0.27f, 0.29f, 24);
        k.Paint(b, "SignWhite");
        for (float x : {-1.2f, 1.2f}) BevelBox(b, {x, 0.3f, 0}, {0.7f, 0.04f, 4.2f}, 0.01f);
        BevelBox(b, {0, 0.3f, 0}, {2.4f, 0.04f, 0.7f}, 0.01f);
    } else if (kind == "solar") {
        k.Paint(b, "Metal");
        for (int i = 0; i < 4; ++i) BevelBox(b, {-4.5f + 3 * float(i), 1.0f, 0}, {0.15f, 2.0f, 0.15f}, 0.03f);
        k.Paint(b, "Solar");
        for (int i = 0; i < 4; ++i) {
            const size_t first = b.Size();
            BevelBox(b, {0, 0, 0}, {2.8f, 0.06f, 1.8f}, 0.02f);
            // Each panel tilts about its own middle, which sits over a post. Panels 2.8 wide at a
            // spacing of 3 leave gaps of 0.2.
            Move(b, first, {-4.5f + 3 * float(i), 2.1f, 0}, AngleAxis(-25, Axis::Right));
        }
    } else if (kind == "washbay") {
        k.Paint(b, "Kerb");
        BevelBox(b, {0, 0.04f, 0}, {5, 0.08f, 8}, 0.02f);
        k.Paint(b, "Metal");
        for (float sx : {-1.f, 1.f})
            for (float sz : {-1.f, 1.f}) BevelBox(b, {sx * 2.3f, 1.8f, sz * 3.7f}, {0.2f, 3.6f, 0.2f}, 0.03f);
        k.Paint(b, "BrandBlue");
        BevelBox(b, {0, 3.7f, 0}, {5, 0.2f, 8}, 0.04f);
        k.Paint(b, "Brush");
        for (float sx : {-1.f, 1.f}) {
            const size_t first = b.Size();
            Cylinder(b, 0.35f, 0.3f, 3.3f, 10);
            Move(b, first, {sx * 1.7f, 0, 0});
        }
    } else if (kind == "tank") {
        k.Paint(b, "Kerb");
        BevelBox(b, {0, 0.1f, 0}, {4, 0.2f, 3}, 0.04f);
        k.Paint(b, "SignWhite");
        const size_t first = b.Size();
        Cylinder(b, 0.9f, -1.6f, 1.6f, 16);
        // The cylinder's range is even about 0, so the turn lays it along x without shifting it
        // sideways.
        Move(b, first, {0, 1.2f, 0}, AngleAxis(90, Axis::Forward));
        k.Paint(b, "BrandGreen");
        BevelBox(b, {1.8f, 1.0f, 0}, {0.6f, 1.8f, 0.5f}, 0.05f);
    } else {
        p.Fail("kind", "expected workshop, helipad, solar, washbay or tank");
    }
    k.Paint(b, "Shadow");
    // Measured before the decal is added, so the shadow takes its size from the extension alone.
    // The extra 1.0 is half a metre on each side: the 5 by 8 wash bay gets a shadow of 6 by 9.
    const Bounds box = b.Finish().Box();
    ShadowDecal(b, Vec2(box.Size().x, box.Size().z) + Vec2(1.0f), 0.012f);
    k.Emit("Extension", b, root);
    return model;
}

// Every kind goes into one builder and leaves as the single node "Item", so none has parts that
// can move by themselves. Items have fixed sizes; apart from the name and kind, the container's
// colour is the one thing read from the parameters.
Model MakeStreetItem(Params& p, const Palette& palette) {
    Model model;
    Maker k(model, palette);
    const std::string name = p.Text("name"), kind = p.Text("kind");
    const int root = model.AddNode(name);
    MeshBuilder b;
    if (kind == "bench") {
        k.Paint(b, "Door");
        // Slats 0.12 deep at a spacing of 0.15 leave gaps of 0.03. The back rest is at -z, so a
        // sitter faces +z.
        for (int i = 0; i < 3; ++i) BevelBox(b, {0, 0.45f, -0.15f + 0.15f * float(i)}, {1.8f, 0.05f, 0.12f}, 0.015f);
        for (int i = 0; i < 2; ++i) BevelBox(b, {0, 0.7f + 0.15f * float(i), -0.3f}, {1.8f, 0.1f, 0.04f}, 0.015f);
        k.Paint(b, "LampPost");
        for (float x : {-0.75f, 0.75f}) {
            BevelBox(b, {x, 0.22f, 0}, {0.06f, 0.44f, 0.4f}, 0.01f);
            BevelBox(b, {x, 0.65f, -0.32f}, {0.06f, 0.5f, 0.05f}, 0.01f);
        }
    } else if (kind == "bin") {
        k.Paint(b, "FenceGreen");
        const Vec2 shape[] = {{0, 0}, {0.22f, 0}, {0.26f, 0.9f}, {0.28f, 0.95f}, {0, 0.97f}};
        Lathe(b, shape, 12);
    } else if (kind == "hydrant") {
        k.Paint(b, "SignRed");
        const Vec2 shape[] = {{0, 0},       {0.14f, 0},     {0.14f, 0.08f}, {0.1f, 0.1f},
                              {0.1f, 0.6f}, {0.13f, 0.62f}, {0.08f, 0.78f}, {0, 0.82f}};
        Lathe(b, shape, 10);
        for (float x : {-1.f, 1.f}) BevelBox(b, {x * 0.14f, 0.45f, 0}, {0.1f, 0.09f, 0.09f}, 0.02f);
    } else if (kind == "busStop") {
        k.Paint(b, "Metal");
        for (float x : {-1.6f, 1.6f}) BevelBox(b, {x, 1.25f, -0.6f}, {0.08f, 2.5f, 0.08f}, 0.02f);
        k.Paint(b, "Glass");
        BevelBox(b, {0, 1.3f, -0.62f}, {3.1f, 1.9f, 0.03f}, 0.01f);
        k.Paint(b, "BrandBlue");
        BevelBox(b, {0, 2.55f, -0.2f}, {3.6f, 0.1f, 1.2f}, 0.03f);
        k.Paint(b, "Door");
        BevelBox(b, {0, 0.45f, -0.4f}, {2.4f, 0.05f, 0.35f}, 0.015f);
        k.Paint(b, "SignYellow");
        BevelBox(b, {2.0f, 2.2f, 0.3f}, {0.5f, 0.5f, 0.04f}, 0.04f);
        k.Paint(b, "LampPost");
        const size_t first = b.Size();
        Cylinder(b, 0.04f, 0, 2.0f, 8);
        Move(b, first, {2.0f, 0, 0.3f});
    } else if (kind == "cone") {
        k.Paint(b, "BagOrange");
        const Vec2 shape[] = {{0, 0}, {0.2f, 0}, {0.2f, 0.04f}, {0.04f, 0.7f}, {0, 0.72f}};
        Lathe(b, shape, 10);
    } else if (kind == "barrier") {
        // Five boards of 0.4 fill x from -1 to 1, and the odd count makes both ends red.
        for (int i = 0; i < 5; ++i) {
            k.Paint(b, i % 2 ? "SignWhite" : "SignRed");
            BevelBox(b, {-1 + 0.4f * float(i) + 0.2f, 0.9f, 0}, {0.4f, 0.25f, 0.06f}, 0.01f);
        }
        k.Paint(b, "Metal");
        for (float x : {-0.95f, 0.95f}) BevelBox(b, {x, 0.5f, 0}, {0.06f, 1.0f, 0.5f}, 0.01f);
    } else if (kind == "rock") {
        k.Paint(b, "Rock");
        const Vec2 shape[] = {{0, -0.1f}, {0.7f, -0.1f}, {0.8f, 0.25f}, {0.55f, 0.6f}, {0.2f, 0.75f}, {0, 0.78f}};
        Lathe(b, shape, 7);
        // Stretches the round shape so that it doesn't look turned: its widest radius of 0.8
        // becomes 1.04 along x and 0.72 along z. The profile begins at y = -0.1, which sinks the
        // flat bottom into the ground.
        b.Apply(glm::scale(Mat4(1), Vec3(1.3f, 1, 0.9f)));
    } else if (kind == "silo") {
        k.Paint(b, "Metal");
        const Vec2 shape[] = {{0, 0}, {2.2f, 0}, {2.2f, 11}, {1.6f, 12.4f}, {0.3f, 13}, {0, 13.05f}};
        Lathe(b, shape, 16);
        k.Paint(b, "Chassis");
        for (int i = 1; i < 5; ++i) {
            const size_t first = b.Size();
            // The hoop is 0.04 outside the wall and has the same 16 sides. Keep the two counts
            // equal: the middle of a hoop's side is about 2.197 from the axis, less than the
            // wall's 2.2 at its corners.
            Cylinder(b, 2.24f, 0, 0.12f, 16);
            Move(b, first, {0, 2.2f * float(i), 0});
        }
    } else if (kind == "container") {
        const std::string colour = p.Text("color", "#2F6DB5");
        k.Paint(b, "Paint", LinearFromHex(colour));
        BevelBox(b, {0, 1.3f, 0}, {2.44f, 2.6f, 6.06f}, 0.04f);
        for (int i = 0; i < 14; ++i) {
            // Dividing by 13 for 14 ribs puts the first at -2.8 and the last at exactly 2.8.
            const float z = -2.8f + 5.6f * float(i) / 13;
            for (float x : {-1.23f, 1.23f}) BevelBox(b, {x, 1.3f, z}, {0.04f, 2.4f, 0.12f}, 0);
        }
        k.Paint(b, "Chassis");
        for (float z : {-3.02f, 3.02f}) BevelBox(b, {0, 1.3f, z}, {2.3f, 2.5f, 0.04f}, 0);
    } else if (kind == "chimney") {
        k.Paint(b, "WallBrick", LinearFromHex("#B4614A"));
        const Vec2 shape[] = {{0, 0}, {1.6f, 0}, {0.9f, 24}, {1.0f, 24.6f}, {0, 24.6f}};
        Lathe(b, shape, 12);
        k.Paint(b, "SignRed");
        // A band is a straight cylinder on a tapering stack, with its radius taken at its top edge
        // plus 0.05. For y = 18 that is about 1.102, still outside the wall's 1.075 at the band's
        // lower edge. A much taller band would sink into the brick there.
        for (float y : {18.f, 21.f}) {
            const size_t first = b.Size();
            Cylinder(b, 1.6f - 0.7f * (y + 0.8f) / 24 + 0.05f, 0, 0.8f, 12);  // just outside the taper
            Move(b, first, {0, y, 0});
        }
    } else if (kind == "crane") {
        // A harbour gantry crane: four legs, a beam out over the water (+z), a cabin.
        k.Paint(b, "SignYellow");
        for (float x : {-4.f, 4.f})
            for (float z : {-3.f, 3.f}) BevelBox(b, {x, 9, z}, {0.6f, 18, 0.6f}, 0.05f);
        // The long beams run from z = -7 to 23, so they reach 20 beyond the front legs' middles at
        // z = 3. Their undersides overlap the leg tops by 0.05.
        for (float x : {-4.f, 4.f}) BevelBox(b, {x, 18.4f, 8}, {0.7f, 0.9f, 30}, 0.05f);
        for (float z : {-3.f, 3.f}) BevelBox(b, {0, 18.4f, z}, {8.6f, 0.9f, 0.7f}, 0.05f);
        k.Paint(b, "SignWhite");
        BevelBox(b, {0, 17.2f, 3.5f}, {2.2f, 1.8f, 2.2f}, 0.08f);
    } else if (kind == "haybale") {
        k.Paint(b, "Hay");
        const size_t first = b.Size();
        Cylinder(b, 0.75f, -0.6f, 0.6f, 14);
        // Laid on its side along x and raised by its own radius, so that it rests on the ground.
        Move(b, first, {0, 0.75f, 0}, AngleAxis(90, Axis::Forward));
    } else {
        p.Fail(
            "kind",
            "expected bench, bin, hydrant, busStop, cone, barrier, rock, silo, container, chimney, crane or haybale");
    }
    k.Emit("Item", b, root);
    return model;
}

}  // namespace bly::content
