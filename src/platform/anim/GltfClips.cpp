/*
 * Loads a glTF model through tinygltf and turns its animations into clips, found by animation
 * name. Load parses the bytes, with callbacks that send the library's file reads to ReadAsset,
 * then works out a path for each node. ReadClip uses those paths to gather the channels of a node
 * into one ClipChannel, taking keys and values from ReadFloats and mirroring them into our space.
 * LoadGltfClip fetches the loaded set and picks one clip from it.
 */
#include "platform/anim/GltfClips.h"

#include <tiny_gltf.h>

#include <cstring>

#include "platform/core/Assets.h"

namespace bly {
namespace {

// The model's buffers are read through the asset folder, and its images are skipped: only animations are wanted.
bool SkipImage(tinygltf::Image*, int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // True tells the library the image is dealt with; false would make the whole load fail for a
    // textured model.
    return true;
}
bool AssetExists(const std::string& file, void*) {
    try {
        // There is no separate existence test here: the file is read and its bytes dropped, and an
        // AssetError means it is absent.
        ReadAsset(file);
        return true;
    } catch (const AssetError&) {
        return false;
    }
}
std::string SamePath(const std::string& file, void*) {
    // The library's path expansion is bypassed, since ReadAsset takes asset names as they are.
    return file;
}
bool ReadWhole(std::vector<unsigned char>* out, std::string* error, const std::string& file, void*) {
    try {
        const std::string bytes = ReadAsset(file);
        out->assign(bytes.begin(), bytes.end());
        return true;
    } catch (const AssetError& failure) {
        *error = failure.what();
        return false;
    }
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    // Loading writes nothing, so a write is refused.
    return false;
}

/// The accessor's elements as floats, `width` to an element; normalised integers are scaled to -1..1 or 0..1.
std::vector<float> ReadFloats(const tinygltf::Model& model, int index, int width, const std::string& file) {
    if (index < 0 || index >= static_cast<int>(model.accessors.size())) throw AssetError(file + ": bad accessor");
    const tinygltf::Accessor& accessor = model.accessors[index];
    // In glTF an accessor without a buffer view stands for zeros.
    if (accessor.bufferView < 0) return std::vector<float>(accessor.count * width, 0.f);
    const tinygltf::BufferView& view = model.bufferViews.at(accessor.bufferView);
    const tinygltf::Buffer& buffer = model.buffers.at(view.buffer);
    const int componentSize = tinygltf::GetComponentSizeInBytes(accessor.componentType);
    if (componentSize <= 0) throw AssetError(file + ": bad accessor type");
    // A stride of 0 means tightly packed: three floats to an element give 12 bytes.
    const size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(componentSize) * width;
    const size_t start = view.byteOffset + accessor.byteOffset;
    // The last element needs only its own bytes, not a full stride: three elements of 12 bytes at
    // stride 16 need 2 * 16 + 12 = 44. The test for a count of 0 comes first because count - 1
    // would wrap round.
    if (accessor.count && start + stride * (accessor.count - 1) + componentSize * width > buffer.data.size())
        throw AssetError(file + ": an accessor runs past its buffer");
    std::vector<float> values;
    values.reserve(accessor.count * width);
    for (size_t i = 0; i < accessor.count; ++i) {
        const unsigned char* element = buffer.data.data() + start + stride * i;
        for (int c = 0; c < width; ++c) {
            const unsigned char* at = element + c * componentSize;
            float value = 0;
            switch (accessor.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    // Copied rather than cast, as the bytes need not be aligned for a float; the
                    // 16-bit cases do the same.
                    std::memcpy(&value, at, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_BYTE:
                    // The signed range has one value more below zero: -128 / 127 is about -1.008,
                    // so it is held at -1. The 16-bit case does the same for -32768.
                    value = std::max(*reinterpret_cast<const int8_t*>(at) / 127.f, -1.f);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    value = *at / 255.f;
                    break;
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    int16_t raw;
                    std::memcpy(&raw, at, 2);
                    value = std::max(raw / 32767.f, -1.f);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t raw;
                    std::memcpy(&raw, at, 2);
                    value = raw / 65535.f;
                    break;
                }
                default:
                    throw AssetError(file + ": unsupported accessor type");
            }
            values.push_back(value);
        }
    }
    return values;
}

/// "Armature/Hips/Spine": the names from the scene's top node down to this one.
std::vector<std::string> NodePaths(const tinygltf::Model& model) {
    // glTF lists children only, so the links are turned round first; -1 marks a node without a
    // parent.
    std::vector<int> parents(model.nodes.size(), -1);
    for (size_t i = 0; i < model.nodes.size(); ++i)
        for (int child : model.nodes[i].children)
            if (child >= 0 && child < static_cast<int>(parents.size())) parents[child] = static_cast<int>(i);
    std::vector<std::string> paths(model.nodes.size());
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        std::string path = model.nodes[i].name;
        // The guard ends the climb after 1000 steps, so a file whose nodes form a loop cannot hang
        // the load. Siblings with the same name get the same path.
        for (int up = parents[i], guard = 0; up >= 0 && guard < 1000; up = parents[up], ++guard)
            path = model.nodes[up].name + "/" + path;
        paths[i] = path;
    }
    return paths;
}

Interpolation ModeOf(const std::string& name) {
    if (name == "STEP") return Interpolation::Step;
    if (name == "CUBICSPLINE") return Interpolation::CubicSpline;
    // "LINEAR", glTF's default, and unknown names end here.
    return Interpolation::Linear;
}

std::shared_ptr<AnimationClip> ReadClip(const tinygltf::Model& model, const tinygltf::Animation& animation,
                                        const std::vector<std::string>& paths, const std::string& file) {
    auto clip = std::make_shared<AnimationClip>();
    clip->Name = animation.name;
    for (const tinygltf::AnimationChannel& channel : animation.channels) {
        // A channel without a usable target node is passed over, while one without a sampler fails
        // the load.
        if (channel.target_node < 0 || channel.target_node >= static_cast<int>(paths.size())) continue;
        if (channel.sampler < 0 || channel.sampler >= static_cast<int>(animation.samplers.size()))
            throw AssetError(file + ": a channel of \"" + animation.name + "\" has no sampler");
        const tinygltf::AnimationSampler& sampler = animation.samplers[channel.sampler];
        const bool isRotation = channel.target_path == "rotation";
        // Other targets, such as the "weights" of morph shapes, have no track here.
        if (!isRotation && channel.target_path != "translation" && channel.target_path != "scale") continue;

        const std::string& path = paths[channel.target_node];
        // glTF has a channel for each property, so a node's position, rotation and scale arrive
        // separately and join under one path. The clip was made above and is not const, so the
        // cast is allowed.
        ClipChannel* target = const_cast<ClipChannel*>(clip->Find(path));
        if (!target) {
            target = &clip->Channels.emplace_back();
            target->Path = path;
        }
        const std::vector<float> times = ReadFloats(model, sampler.input, 1, file);
        const int width = isRotation ? 4 : 3;
        const std::vector<float> raw = ReadFloats(model, sampler.output, width, file);
        const Interpolation mode = ModeOf(sampler.interpolation);
        // A cubic key stores an in-tangent, a value and an out-tangent.
        const size_t perKey = mode == Interpolation::CubicSpline ? 3 : 1;
        // Five cubic rotation keys need 5 * 3 * 4 = 60 floats. An exact match also keeps the loops
        // below from reading past the end, since they step by whole elements.
        if (raw.size() != times.size() * perKey * width)
            throw AssetError(file + ": \"" + animation.name + "\" has keys without values");
        if (isRotation) {
            Track<Quat>& track = target->Rotation;
            track = {times, {}, mode};
            for (size_t i = 0; i < raw.size(); i += 4) {
                // glTF writes x, y, z, w.
                const Quat q(raw[i + 3], raw[i], raw[i + 1], raw[i + 2]);
                // Cubic data mixes tangents with values, and tangents are not unit quaternions:
                // normalising would change the curve, so the entries stay as written.
                track.Values.push_back(FromGltfRotation(perKey == 1 ? glm::normalize(q) : q));
            }
        } else {
            Track<Vec3>& track = channel.target_path == "scale" ? target->Scale : target->Position;
            track = {times, {}, mode};
            for (size_t i = 0; i < raw.size(); i += 3) {
                const Vec3 v(raw[i], raw[i + 1], raw[i + 2]);
                // Mirroring x flips a position but not a size along an axis, so scale is kept. The
                // mirror is linear, so position tangents convert just as values do.
                track.Values.push_back(&track == &target->Scale ? v : FromGltfPosition(v));
            }
        }
    }
    clip->Finish();
    return clip;
}

}  // namespace

std::shared_ptr<GltfAnimations> GltfAnimations::Load(const std::string& name) {
    const std::string file = "models/" + name + ".gltf";
    const std::string bytes = ReadAsset(file);
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&SkipImage, nullptr);
    // Both hooks must be set before the parse, which is when the library asks for buffers and
    // images.
    loader.SetFsCallbacks({&AssetExists, &SamePath, &ReadWhole, &NoWrite, nullptr});
    tinygltf::Model model;
    std::string error, warning;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // The name ends in .gltf either way, so the content decides: a binary file begins with these
    // four characters. With position 0, rfind tests only the start instead of searching the file.
    const bool binary = bytes.rfind("glTF", 0) == 0;
    // "models" is the folder from which the library resolves separate buffer files.
    const bool read = binary ? loader.LoadBinaryFromMemory(&model, &error, &warning, data,
                                                           static_cast<unsigned>(bytes.size()), "models")
                             : loader.LoadASCIIFromString(&model, &error, &warning, bytes.data(),
                                                          static_cast<unsigned>(bytes.size()), "models");
    if (!read) throw AssetError(file + ": " + error);

    auto animations = std::make_shared<GltfAnimations>();
    const std::vector<std::string> paths = NodePaths(model);
    for (const tinygltf::Animation& animation : model.animations) {
        auto clip = ReadClip(model, animation, paths, file);
        // Replaces the bare name from ReadClip, so equal names in different models stay apart:
        // "Walk" in "guard" becomes "guard#Walk".
        clip->Name = name + "#" + animation.name;
        // emplace keeps the first clip when two animations share a name.
        animations->Clips.emplace(animation.name, std::move(clip));
    }
    return animations;
}

std::shared_ptr<AnimationClip> LoadGltfClip(const std::string& model, const std::string& animation) {
    const auto animations = LoadAsset<GltfAnimations>(model);
    const auto found = animations->Clips.find(animation);
    if (found == animations->Clips.end())
        throw AssetError("models/" + model + ".gltf: no animation \"" + animation + "\"");
    // The shared pointer keeps the clip alive even if the rest of the set is released.
    return found->second;
}

}  // namespace bly
