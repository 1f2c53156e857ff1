#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/anim/AnimationClip.h"

namespace bly {

// glTF is right-handed, our space left-handed: a mirror in x turns one into the other. These are the only place
// where animation data crosses over.
inline Vec3 FromGltfPosition(const Vec3& p) {
    return {-p.x, p.y, p.z};
}
inline Quat FromGltfRotation(const Quat& q) {
    return Quat(q.w, q.x, -q.y, -q.z);  // w first
}

/// Every animation of "models/<name>.gltf" (or a binary glTF under that name), by name. An asset.
class GltfAnimations {
public:
    static std::shared_ptr<GltfAnimations> Load(const std::string& model);

    std::map<std::string, std::shared_ptr<AnimationClip>> Clips;
};

/// Throws `AssetError` when the model has no animation of that name.
std::shared_ptr<AnimationClip> LoadGltfClip(const std::string& model, const std::string& animation);

}  // namespace bly
