#pragma once

#include <memory>
#include <vector>

#include "world/ZoAsset.h"

namespace bly {

class Material;
class MeshRenderer;

/// A placed street lamp: the lights below it shine at night and are off by day. It follows the climate while it is
/// placed, so a lamp in view lights up at dusk, not only when its cell next streams in.
class ZoStreetLight : public ZoAsset {
public:
    static void Describe(Schema& s) { ZoAsset::Describe(s); }
    bool IsLit() const { return _lit; }

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    void Light(bool on);
    bool _lit = false;
};

/// A decorative tree whose string of lights steps through its materials, one every `CycleTime` seconds.
class ZoXmasTree : public ZoAsset {
public:
    Ref<MeshRenderer> LightsRenderer;
    std::vector<std::shared_ptr<Material>> Mats;
    int MaterialSlot = 0;
    float CycleTime = 1;  ///< s

    static void Describe(Schema& s);
    int MaterialIndex() const { return _midx; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    int _midx = 0;
    double _changeTime = 0;
};

}  // namespace bly
