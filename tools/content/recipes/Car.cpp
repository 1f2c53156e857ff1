// Traffic and parked cars: a lower body with wheel arches, a narrower glass cabin, a roof and pillars.

#include "recipes/Maker.h"

namespace bly::content {

// Builds almost the whole car into one builder, `body`, switching its material with Paint as it
// goes, and emits it as a single mesh near the end. The `parked` flag decides whether lamps and
// wheels join that mesh or become nodes of their own.
Model MakeCar(Params& p, const Palette& palette) {
    Model model;
    Maker k(model, palette);
    const std::string name = p.Text("name");
    const float length = p.Number("length", 4.3f), width = p.Number("width", 1.78f);
    const float wheelbase = p.Number("wheelbase", 2.6f), rearOverhang = p.Number("rearOverhang", 0.85f);
    const float clearance = p.Number("clearance", 0.2f), wheelRadius = p.Number("wheelRadius", 0.31f);
    const float belt = p.Number("beltHeight", 0.95f), roof = p.Number("roofHeight", 1.45f);
    const float bumper = p.Number("bumperHeight", 0.6f);
    // Cabin, measured from the front: windscreen base, windscreen top, rear of the roof, rear glass base.
    const float screenBase = p.Number("screenBase", 1.45f), screenTop = p.Number("screenTop", 2.2f);
    const float roofEnd = p.Number("roofEnd", 3.4f), rearBase = p.Number("rearBase", 3.85f);
    const bool pickup = p.Flag("pickupBed", false), taxi = p.Flag("taxiSign", false), parked = p.Flag("parked", false);
    const std::string paint = p.Text("paint", "Paint");
    // A default colour for the body's material, keeping its name, so the game can still repaint it.
    const std::string paintColor = p.Text("paintColor", "");
    const float tyreWidth = 0.2f;

    const int root = model.AddNode(name);
    // z = 0 lies midway between the axles and the front faces +z. With the defaults rear is -1.3 -
    // 0.85 = -2.15 and front is 2.15. The front overhang is whatever length leaves over: 4.3 - 2.6
    // - 0.85 = 0.85.
    const float rear = -wheelbase * 0.5f - rearOverhang, front = rear + length, hw = width * 0.5f;
    const auto fromFront = [&](float d) { return front - d; };

    MeshBuilder body;
    k.Paint(body, paint);
    // Points are (z, y). The outline starts at the lower rear corner, runs forward along the
    // underside through both arches, then up the front and back over the top. The rear axle must
    // come first, or the outline would cross itself.
    Outline lower{{rear, clearance}};
    for (float axle : {-wheelbase * 0.5f, wheelbase * 0.5f}) {
        const float r = wheelRadius + 0.06f;
        // The angle at which the arch circle meets the underside. With the defaults asin(-0.11 /
        // 0.37) is about -17 degrees, so the arc runs from 197 over the top to -17 and both ends
        // lie at the clearance height, 0.2. The clamp keeps asin within its domain when clearance
        // and wheel radius are far apart.
        const float a0 = std::asin(Clamp((clearance - wheelRadius) / r, -0.95f, 0.95f)) * RadToDeg;
        const Outline arc = Arc({axle, wheelRadius}, r, 180 - a0, a0, 9);
        lower.insert(lower.end(), arc.begin(), arc.end());
    }
    lower.insert(lower.end(), {{front, clearance + 0.05f},
                               {front, bumper},
                               {front - 0.18f, belt - 0.08f},
                               {fromFront(screenBase) + 0.2f, belt},
                               {rear + 0.12f, belt},
                               {rear, belt - 0.1f}});
    ExtrudeX(body, lower, -hw, hw, 0.07f);

    const float cabinHalf = hw - 0.08f;
    // The order of these four points matters: the pillars below read them by index and the pickup
    // bed starts from the last one. The base sits 0.02 under the belt so that the glass sinks into
    // the lower body.
    Outline cabin{{fromFront(screenBase), belt - 0.02f},
                  {fromFront(screenTop), roof - 0.05f},
                  {fromFront(roofEnd), roof - 0.05f},
                  {fromFront(rearBase), belt - 0.02f}};
    // A pickup ignores rearBase and gets an almost upright rear window. This has to happen before
    // the extrusion, the rear pillars and the bed, which all use the moved point.
    if (pickup) cabin.back().x = fromFront(roofEnd) - 0.05f;
    k.Paint(body, "Glass");
    ExtrudeX(body, cabin, -cabinHalf, cabinHalf, 0.04f);
    k.Paint(body, paint);
    // The slab spans y from roof - 0.065 to roof + 0.005, so it overlaps the top of the glass,
    // which ends at roof - 0.05.
    BevelBox(body, {0, roof - 0.03f, fromFront((screenTop + roofEnd) * 0.5f)},
             {cabinHalf * 2 + 0.02f, 0.07f, roofEnd - screenTop + 0.08f}, 0.03f);
    const Outline post = CutRectangle({0, 0}, {0.09f, 0.07f}, 0.015f);
    for (float side : {-1.f, 1.f}) {
        // Set 4 mm outside the glass, so that the pillars stand proud of it.
        const float x = side * (cabinHalf + 0.004f);
        const Vec3 a[] = {{x, belt - 0.02f, cabin[0].x}, {x, roof - 0.05f, cabin[1].x}};
        const Vec3 c[] = {{x, belt - 0.02f, cabin[3].x}, {x, roof - 0.05f, cabin[2].x}};
        Loft(body, post, a);
        Loft(body, post, c);
        // Distances count back from the front, so adding 0.1 puts the middle pillar behind the
        // centre of the roof: z = 2.15 - 2.9 = -0.75 with the defaults.
        const float middle = fromFront((screenTop + roofEnd) * 0.5f + 0.1f);
        BevelBox(body, {x, (belt + roof) * 0.5f - 0.03f, middle}, {0.03f, roof - belt, 0.12f}, 0.01f);
    }
    if (pickup) {
        k.Paint(body, "Chassis");
        const float bedFront = cabin.back().x - 0.08f;
        // The lower body is closed at belt height, so the bed is a thin floor laid on top of it,
        // with its surface at belt + 0.015. The side walls and tailboard rise from the belt around
        // it.
        BevelBox(body, {0, belt + 0.005f, (rear + bedFront) * 0.5f + 0.03f},
                 {width - 0.22f, 0.02f, bedFront - rear - 0.14f}, 0.005f);
        k.Paint(body, paint);
        for (float side : {-1.f, 1.f})
            BevelBox(body, {side * (hw - 0.05f), belt + 0.09f, (rear + bedFront) * 0.5f},
                     {0.08f, 0.18f, bedFront - rear}, 0.02f);
        BevelBox(body, {0, belt + 0.09f, rear + 0.05f}, {width - 0.04f, 0.18f, 0.08f}, 0.02f);
    }
    if (taxi) {
        k.Paint(body, "TaxiSign");
        BevelBox(body, {0, roof + 0.1f, fromFront((screenTop + roofEnd) * 0.5f)}, {0.5f, 0.16f, 0.2f}, 0.04f);
    }
    k.Paint(body, "Plastic");
    // The bumpers reach 0.08 past front and rear, so a car with length 4.3 measures 4.46 overall.
    BevelBox(body, {0, clearance + 0.12f, front + 0.02f}, {width + 0.02f, 0.2f, 0.12f}, 0.04f);
    BevelBox(body, {0, clearance + 0.12f, rear - 0.02f}, {width + 0.02f, 0.2f, 0.12f}, 0.04f);
    BevelBox(body, {0, bumper - 0.12f, front + 0.005f}, {width * 0.4f, 0.12f, 0.04f}, 0.01f);
    for (float side : {-1.f, 1.f}) {
        BevelBox(body, {side * (hw + 0.08f), belt + 0.08f, fromFront(screenBase) - 0.1f}, {0.14f, 0.1f, 0.06f}, 0.02f);
    }
    {
        // A builder of its own, because the decal is made around the origin and then moved to the
        // middle of the car. That middle is off z = 0 as soon as the two overhangs differ.
        MeshBuilder shadow;
        k.Paint(shadow, "Shadow");
        ShadowDecal(shadow, {width + 0.4f, length + 0.4f}, 0.02f);
        shadow.Apply(glm::translate(Mat4(1), Vec3(0, 0, (front + rear) * 0.5f)));
        body.Append(shadow);
    }

    // `at` is in model space. Parked lamps are merged into `body`; otherwise each becomes a node
    // under root with its origin at `at`. The lambda may append to `body`, so it has to be called
    // before Body is emitted.
    const auto lamp = [&](const std::string& lampName, const std::string& material, const Vec3& at, const Vec3& size) {
        MeshBuilder b;
        k.Paint(b, material);
        BevelBox(b, at, size, std::min(size.x, size.y) * 0.2f);
        if (parked)
            body.Append(b);
        else
            k.Emit(lampName, b, root, at);
    };
    const float lampY = bumper - 0.1f;
    for (float side : {-1.f, 1.f}) {
        const char* lr = side < 0 ? "L" : "R";
        lamp(std::string("Headlight") + lr, "LampHead", {side * (hw - 0.25f), lampY + 0.04f, front - 0.03f},
             {0.34f, 0.1f, 0.08f});
        lamp(std::string("TailLight") + lr, "LampTail", {side * (hw - 0.2f), belt - 0.14f, rear - 0.005f},
             {0.3f, 0.1f, 0.05f});
        lamp(std::string("IndicatorF") + lr, "LampIndicator", {side * (hw - 0.04f), lampY + 0.04f, front - 0.06f},
             {0.06f, 0.08f, 0.08f});
        lamp(std::string("IndicatorR") + lr, "LampIndicator", {side * (hw - 0.4f), belt - 0.14f, rear - 0.005f},
             {0.1f, 0.1f, 0.05f});
    }

    for (float side : {-1.f, 1.f})
        for (float axle : {1.f, -1.f}) {
            // The tyre's outer face ends up 0.02 inside the body side, and its lowest point
            // touches y = 0.
            const Vec3 hub{side * (hw - tyreWidth * 0.5f - 0.02f), wheelRadius, axle * wheelbase * 0.5f};
            if (parked) {
                // A parked car has no moving parts: simple wheels join the body.
                MeshBuilder w;
                k.Paint(w, "Tyre");
                Cylinder(w, wheelRadius, -tyreWidth * 0.5f, tyreWidth * 0.5f, 14);
                k.Paint(w, "RimSilver");
                Cylinder(w, wheelRadius * 0.6f, tyreWidth * 0.5f - 0.02f, tyreWidth * 0.5f + 0.005f, 10);
                // The turn applies first, then the shift to the hub. About z, +90 degrees takes +y
                // to -x and -90 takes it to +x, so the rim, which stands 5 mm proud of one tyre
                // face, looks outward on both sides.
                w.Apply(glm::translate(Mat4(1), hub) *
                        glm::mat4_cast(AngleAxis(side < 0 ? 90.f : -90.f, Axis::Forward)));
                body.Append(w);
            } else {
                // No wheel triangles are made in this case, just an empty node at each hub:
                // WheelFL, WheelFR, WheelRL and WheelRR.
                k.Point(std::string("Wheel") + (axle > 0 ? "F" : "R") + (side < 0 ? "L" : "R"), root, hub);
            }
        }
    // Has to follow every append to `body`, since the mesh is built from the triangles present at
    // this call.
    k.Emit("Body", body, root);
    // Materials are matched by name, so this recolours every part painted with `paint`: lower
    // body, roof, pillars, and the walls of a pickup bed.
    if (!paintColor.empty())
        for (auto& m : model.Materials)
            if (m.Name == paint) m.Color = LinearFromHex(paintColor);
    return model;
}

}  // namespace bly::content
