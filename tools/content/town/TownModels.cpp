#include "town/TownModels.h"

#include <stdexcept>

#include "kit/Shapes.h"

namespace bly::town {

using content::BevelBox;
using content::MeshBuilder;

const std::vector<std::string>& TownModelNames() {
    static const std::vector<std::string> names{"accident_site", "toll_gate",  "toll_barrier", "container",
                                                "crane",         "haystack",   "garage_shell", "garage_door",
                                                "garage_inside", "garage_hook"};
    return names;
}

content::Model BuildTownModel(const std::string& name, const content::Palette& palette) {
    content::Model model;
    MeshBuilder b;
    const auto paint = [&](const char* material) { b.Material = palette.Use(model, material); };
    if (name == "accident_site") {
        // Two cars that met, glass on the road, a warning triangle; the patient figure is the session's.
        paint("LiveryBlue");
        BevelBox(b, {-1.6f, 0.75f, 0.6f}, {1.8f, 1.1f, 4.3f}, 0.25f);
        paint("Glass");
        BevelBox(b, {-1.6f, 1.5f, 0.3f}, {1.6f, 0.6f, 2.0f}, 0.2f);
        paint("LiveryRed");
        b.SetTransform(glm::rotate(Mat4(1), glm::radians(35.f), Vec3(0, 1, 0)));
        BevelBox(b, {1.8f, 0.75f, -1.2f}, {1.8f, 1.1f, 4.1f}, 0.25f);
        paint("Glass");
        BevelBox(b, {1.8f, 1.5f, -1.4f}, {1.6f, 0.6f, 1.9f}, 0.2f);
        b.SetTransform(Mat4(1));
        paint("Tyre");
        for (float x : {-2.5f, -0.7f})
            for (float z : {-0.8f, 2.0f}) BevelBox(b, {x, 0.35f, z}, {0.3f, 0.7f, 0.7f}, 0.1f);
        paint("SignRed");
        BevelBox(b, {0, 0.3f, 4.2f}, {0.7f, 0.6f, 0.08f}, 0.02f);
        paint("BeaconBlue");
        BevelBox(b, {-3.4f, 0.4f, -2.6f}, {0.4f, 0.8f, 0.4f}, 0.1f);
    } else if (name == "toll_gate") {
        paint("Paint");
        BevelBox(b, {-3.8f, 1.3f, 0}, {1.6f, 2.6f, 2.2f}, 0.1f);
        paint("Window");
        BevelBox(b, {-3.8f, 1.7f, 0}, {1.7f, 0.9f, 1.6f}, 0.05f);
        // The post the barrier turns on; the barrier is its own model, so that the gate can swing it.
        paint("Metal");
        BevelBox(b, {-3.0f, 0.55f, 0}, {0.3f, 1.1f, 0.3f}, 0.05f);
    } else if (name == "toll_barrier") {
        // Origin on the pivot, reaching along +x across the lane; it lifts about z.
        paint("SignRed");
        BevelBox(b, {3.0f, 0, 0}, {6.0f, 0.14f, 0.14f}, 0.03f);
        paint("SignWhite");
        for (float x : {0.8f, 2.6f, 4.4f}) BevelBox(b, {x, 0, 0}, {0.8f, 0.15f, 0.15f}, 0.03f);
    } else if (name == "garage_shell") {
        // The hospital's garage: 16 m wide, 14 m deep, walls of slabs so that it reads from inside as from outside,
        // and a doorway 5 m wide and 4.2 m high in the front (+z).
        paint("WallPlaster");
        BevelBox(b, {0, 3.6f, -6.85f}, {16, 7.2f, 0.3f}, 0.04f);
        for (float x : {-7.85f, 7.85f}) BevelBox(b, {x, 3.6f, 0}, {0.3f, 7.2f, 14}, 0.04f);
        for (float x : {-5.25f, 5.25f}) BevelBox(b, {x, 3.6f, 6.85f}, {5.5f, 7.2f, 0.3f}, 0.04f);
        BevelBox(b, {0, 5.7f, 6.85f}, {5, 3, 0.3f}, 0.04f);
        paint("RoofFlat");
        BevelBox(b, {0, 7.35f, 0}, {16.4f, 0.3f, 14.4f}, 0.06f);
        paint("Window");
        for (float x : {-5.5f, -3.5f, 3.5f, 5.5f}) BevelBox(b, {x, 5.6f, 7.02f}, {1.2f, 1.1f, 0.06f}, 0.02f);
        for (float side : {-8.02f, 8.02f})
            for (float z : {-4.5f, -1.5f, 1.5f, 4.5f}) BevelBox(b, {side, 5.6f, z}, {0.06f, 1.1f, 1.4f}, 0.02f);
        paint("LiveryRed");
        BevelBox(b, {0, 4.6f, 7.05f}, {6, 0.5f, 0.1f}, 0.02f);
        paint("Concrete");
        BevelBox(b, {0, 0.01f, 0}, {15.4f, 0.02f, 13.4f}, 0);
    } else if (name == "garage_door") {
        // A roller door, origin at the foot of its middle; it rolls up into the lintel.
        paint("RollerDoor");
        BevelBox(b, {0, 2.1f, 0}, {5.1f, 4.2f, 0.12f}, 0.02f);
        paint("Metal");
        for (float y = 0.3f; y < 4.1f; y += 0.45f) BevelBox(b, {0, y, 0}, {5.0f, 0.05f, 0.16f}, 0.01f);
    } else if (name == "garage_inside") {
        // What the garage holds: lamps under the roof, bay lines, a bench, shelves and the crane's rails and bridge.
        paint("TunnelLight");
        for (float x : {-4.f, 4.f})
            for (float z : {-4.f, 0.f, 4.f}) BevelBox(b, {x, 7.1f, z}, {0.3f, 0.1f, 2.4f}, 0.02f);
        paint("LineYellow");
        for (float x : {-3.2f, 3.2f}) BevelBox(b, {x, 0.03f, 0}, {0.15f, 0.02f, 12}, 0);
        paint("Cabinet");
        BevelBox(b, {-7.2f, 0.5f, -3}, {1, 1, 5}, 0.05f);
        for (float y : {0.6f, 1.5f, 2.4f}) BevelBox(b, {7.3f, y, -2}, {0.8f, 0.06f, 6}, 0.02f);
        paint("Metal");
        for (float z : {-4.9f, 0.9f}) BevelBox(b, {7.3f, 1.5f, z}, {0.8f, 3, 0.08f}, 0.02f);
        paint("LiveryYellow");
        for (float x : {-7.4f, 7.4f}) BevelBox(b, {x, 6.0f, 0}, {0.3f, 0.4f, 13.4f}, 0.04f);
        BevelBox(b, {0, 6.3f, -3}, {15.2f, 0.4f, 0.5f}, 0.04f);
    } else if (name == "garage_hook") {
        // The crane's trolley, cable and hook, hung from its origin on the bridge.
        paint("LiveryYellow");
        BevelBox(b, {0, -0.1f, 0}, {0.8f, 0.5f, 0.8f}, 0.05f);
        paint("Metal");
        BevelBox(b, {0, -1.4f, 0}, {0.05f, 2.2f, 0.05f}, 0);
        BevelBox(b, {0, -2.6f, 0}, {0.5f, 0.25f, 0.3f}, 0.05f);
    } else if (name == "container") {
        paint("LiveryOrange");
        BevelBox(b, {0, 1.3f, 0}, {2.5f, 2.6f, 6}, 0.05f);
        paint("Metal");
        for (float z = -2.6f; z <= 2.61f; z += 0.65f) BevelBox(b, {0, 1.3f, z}, {2.56f, 2.4f, 0.08f}, 0.02f);
    } else if (name == "crane") {
        paint("LiveryYellow");
        for (float x : {-2.5f, 2.5f})
            for (float z : {-2.5f, 2.5f}) BevelBox(b, {x, 9, z}, {0.5f, 18, 0.5f}, 0.05f);
        BevelBox(b, {0, 18.5f, 4}, {1.5f, 1.5f, 22}, 0.1f);
        paint("Plastic");
        BevelBox(b, {0, 20, -1}, {3, 2, 3}, 0.1f);
        paint("Metal");
        BevelBox(b, {0, 12, 12}, {0.1f, 13, 0.1f}, 0.02f);
    } else if (name == "haystack") {
        paint("LiveryYellow");
        content::Cylinder(b, 1.2f, 0, 1.6f, 12);
        BevelBox(b, {2.4f, 0.6f, 0}, {1.2f, 1.2f, 2.4f}, 0.2f);
    } else {
        throw std::invalid_argument("no town model " + name);
    }
    content::Bake bake;
    const int node = model.AddNode(name);
    model.SetMesh(node, b.Finish(bake));
    return model;
}

}  // namespace bly::town
