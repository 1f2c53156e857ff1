#pragma once

// What every generator uses: material picking, turning builders into named nodes, and common outline work.

#include <functional>
#include <map>

#include "Recipe.h"
#include "kit/Shapes.h"

namespace bly::content {

class Maker {
public:
    Maker(Model& model, const Palette& palette) : M(model), _palette(palette) {}

    Model& M;

    /// Sets the material (and a tint) that the builder's next triangles take.
    MeshBuilder& Paint(MeshBuilder& b, const std::string& material, const Vec4& tint = {1, 1, 1, 1}) const {
        b.Material = _palette.Use(M, material);
        b.Tint = tint;
        return b;
    }
    /// A node whose mesh is the builder's triangles, with its origin at `origin` in model space and turned by
    /// `rotation`. Parents are expected to carry no rotation.
    int Emit(const std::string& name, const MeshBuilder& b, int parent = -1, const Vec3& origin = {},
             const Quat& rotation = {}, const Bake& bake = {});
    /// A node without a mesh at a model-space point.
    int Point(const std::string& name, int parent, const Vec3& at, const Quat& rotation = {});

private:
    const Palette& _palette;
};

/// The part of an outline inside a rectangle (u0..u1, v0..v1).
Outline Clip(std::span<const Vec2> outline, float u0, float u1, float v0, float v1);
/// A flat patch on the ground, darkest in the middle: a blob shadow.
void ShadowDecal(MeshBuilder& b, const Vec2& size, float y);
/// A cross with arms of `width`, spanning `size`, centred on `centre` (u, v).
Outline CrossOutline(const Vec2& centre, float size, float width);

using ModelGenerator = std::function<Model(Params&, const Palette&)>;
const std::map<std::string, ModelGenerator>& ModelGenerators();

// The generators, by recipe type.
Model MakeVan(Params& p, const Palette& palette);
Model MakeCar(Params& p, const Palette& palette);
Model MakeWheel(Params& p, const Palette& palette);
Model MakeFigure(Params& p, const Palette& palette);
Model MakeBuilding(Params& p, const Palette& palette);
Model MakeTree(Params& p, const Palette& palette);
Model MakeStreetLamp(Params& p, const Palette& palette);
Model MakeFestiveTree(Params& p, const Palette& palette);
Model MakeFence(Params& p, const Palette& palette);
Model MakeSign(Params& p, const Palette& palette);
Model MakeFuelStation(Params& p, const Palette& palette);
Model MakeTrafficLight(Params& p, const Palette& palette);
Model MakeTollGate(Params& p, const Palette& palette);
Model MakeCarWash(Params& p, const Palette& palette);
Model MakeDepotExtension(Params& p, const Palette& palette);
Model MakeStreetItem(Params& p, const Palette& palette);

}  // namespace bly::content
