#include "town/TownModels.h"

#include <stdexcept>

#include "kit/Shapes.h"

namespace bly::town {

using content::BevelBox;
using content::MeshBuilder;

const std::vector<std::string>& TownModelNames() {
    static const std::vector<std::string> names{"accident_site", "car_wash", "toll_gate",
                                                "container",     "crane",    "haystack"};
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
    } else if (name == "car_wash") {
        paint("Paint");
        for (float x : {-3.2f, 3.2f}) BevelBox(b, {x, 2.4f, 0}, {0.6f, 4.8f, 12}, 0.1f);
        BevelBox(b, {0, 4.9f, 0}, {7.2f, 0.4f, 12}, 0.1f);
        paint("LiveryBlue");
        BevelBox(b, {0, 5.4f, 6.05f}, {7.2f, 0.9f, 0.2f}, 0.05f);
        paint("BagOrange");
        for (float z : {-3.f, 0.f, 3.f})
            for (float x : {-2.3f, 2.3f}) {
                b.SetTransform(glm::translate(Mat4(1), Vec3{x, 0, z}));
                content::Cylinder(b, 0.5f, 0.3f, 4.4f, 10);
            }
        b.SetTransform(Mat4(1));
    } else if (name == "toll_gate") {
        paint("Paint");
        BevelBox(b, {-3.8f, 1.3f, 0}, {1.6f, 2.6f, 2.2f}, 0.1f);
        paint("Window");
        BevelBox(b, {-3.8f, 1.7f, 0}, {1.7f, 0.9f, 1.6f}, 0.05f);
        paint("SignRed");
        BevelBox(b, {-0.2f, 1.0f, 0}, {6.2f, 0.14f, 0.14f}, 0.03f);
        paint("SignWhite");
        for (float x : {-2.4f, 0.f, 2.2f}) BevelBox(b, {x, 1.0f, 0}, {0.8f, 0.15f, 0.15f}, 0.03f);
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
