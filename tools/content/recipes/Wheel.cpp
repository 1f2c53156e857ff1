// Wheel sets: tyre and rim turned on a lathe, spokes as boxes. The axle is x; the outer face looks along +x.

#include "recipes/Maker.h"

namespace bly::content {

// Everything is first built around the y axis, with profile points given as radius and height, and
// tipped onto the x axle only at the end. Each Paint call sets the material for the parts added
// after it, so the order of the sections matters.
Model MakeWheel(Params& p, const Palette& palette) {
    Model model;
    Maker k(model, palette);
    const std::string name = p.Text("name");
    const float radius = p.Number("radius", 0.36f), width = p.Number("width", 0.24f);
    const float rimRadius = radius * p.Number("rimRatio", 0.62f);
    const int spokes = p.Integer("spokes", 5);
    const float spokeWidth = p.Number("spokeWidth", 0.05f), dish = p.Number("dish", 0.03f);
    const std::string rim = p.Text("rim", "RimSilver"), tyre = p.Text("tyre", "Tyre");
    const bool hubcap = p.Flag("hubcap", false);
    const int segments = p.Integer("segments", 24);
    if (segments < 8) p.Fail("segments", "at least 8");
    // With the defaults rimRadius is 0.36 * 0.62 = 0.2232, well under the limit of 0.33.
    if (rimRadius >= radius - 0.03f) p.Fail("rimRatio", "leaves no tyre");

    MeshBuilder b;
    b.Crease = 40;
    k.Paint(b, tyre);
    // The two rounded shoulders together take at most 40% of the width, so a flat tread is left
    // between them however narrow the tyre is. A width of 0.24 hits the 0.04 cap; 0.15 gives 0.03.
    const float h = width * 0.5f, round = std::min(0.04f, width * 0.2f);
    const Vec2 tread[] = {{rimRadius - 0.01f, -h + 0.01f},
                          {radius - round, -h},
                          {radius, -h + round},
                          {radius, h - round},
                          {radius - round, h},
                          {rimRadius - 0.01f, h - 0.01f}};
    Lathe(b, tread, segments, true);

    k.Paint(b, rim);
    const float face = h - dish;
    // The profile starts and ends at radius 0, which closes the rim at the back and at the face.
    // The lip stands proud of the face by dish less 0.005.
    const Vec2 barrel[] = {{0, -h + 0.03f},
                           {rimRadius, -h + 0.03f},
                           {rimRadius, h - 0.005f},
                           {rimRadius - 0.025f, h - 0.005f},
                           {rimRadius - 0.035f, face},
                           {0, face}};
    Lathe(b, barrel, segments);
    if (hubcap) {
        // The cap starts 0.01 behind the face and stays inside the lip's foot, so no gap shows
        // around its edge.
        const Vec2 cap[] = {
            {0, face - 0.01f}, {rimRadius - 0.04f, face - 0.01f}, {rimRadius * 0.5f, face + 0.02f}, {0, face + 0.03f}};
        Lathe(b, cap, segments);
    } else {
        for (int i = 0; i < spokes; ++i) {
            const Quat turn = AngleAxis(360.f * float(i) / float(std::max(1, spokes)), Axis::Up);
            // Remembers where this spoke begins, so that the turn below leaves the tyre, the rim
            // and the earlier spokes where they are.
            const size_t first = b.Size();
            BevelBox(b, {0, face + 0.012f, (rimRadius - 0.03f) * 0.5f + 0.02f}, {spokeWidth, 0.025f, rimRadius - 0.05f},
                     0.008f);
            b.Apply(glm::mat4_cast(turn), first);
        }
    }
    k.Paint(b, "Hub");
    Cylinder(b, rimRadius * 0.22f, face - 0.01f, face + 0.035f, 10);

    // This has to follow the spokes, which are spaced by turning about the upright axis; it
    // carries the outer face from +y to +x.
    b.Apply(glm::mat4_cast(AngleAxis(-90, Axis::Forward)));
    // Wheels turn: the bake keeps only the sky term so the shading does not spin with them.
    k.Emit(name, b, -1, {}, {}, {.GroundDark = 1});
    return model;
}

}  // namespace bly::content
