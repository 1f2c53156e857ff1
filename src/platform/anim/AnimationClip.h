#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Math.h"
#include "platform/scene/EnumNames.h"

namespace bly {

class Schema;

enum class Interpolation { Step, Linear, CubicSpline };
inline EnumNames<Interpolation> NamesOf(Interpolation) {
    return {
        {"Step", Interpolation::Step}, {"Linear", Interpolation::Linear}, {"CubicSpline", Interpolation::CubicSpline}};
}

/// The keys of one property of one target.
template <class T>
struct Track {
    std::vector<float> Times;  ///< Seconds, rising.
    /// One value a key; for `CubicSpline` three: in-tangent, value, out-tangent (tangents per second).
    std::vector<T> Values;
    Interpolation Mode = Interpolation::Linear;

    bool IsEmpty() const { return Times.empty(); }
    /// Holds the first and last values outside the keys.
    T Sample(float seconds) const;
};

/// What a clip does to one object.
struct ClipChannel {
    std::string Path;  ///< From the animated object, "Hips/Spine"; empty for the object itself.
    Track<Vec3> Position;
    Track<Quat> Rotation;
    Track<Vec3> Scale;
};

/// Calls the bindable method of that name on the animated object's components when playback passes `Time`.
struct AnimationEvent {
    float Time = 0;  ///< s from the start of the clip
    std::string Method;
    std::string Argument;

    static void Describe(Schema&);
};

/// Keyframed poses of a set of objects, in our left-handed space. An asset:
/// - "<model>#<animation>" is the animation of that name in "models/<model>.gltf";
/// - any other name is "animations/<name>.json", written as
///
///       {"Length": 2,                                   // s; the last key when left out
///        "Channels": [{"Path": "Door", "Interpolation": "Linear", "Times": [0, 2],
///                      "Position": [[0, 0, 0], [0, 0, 1]], "Rotation": [[0, 0, 0], [0, 90, 0]]}],
///        "Events": [{"Time": 2, "Method": "OnDoorOpen"}]}
///
///   with one value a time in each of "Position", "Rotation" (Euler degrees) and "Scale" that it gives.
class AnimationClip {
public:
    static std::shared_ptr<AnimationClip> Load(const std::string& name);
    /// `file` is what errors call it. Throws `AssetError`.
    static std::shared_ptr<AnimationClip> FromJson(const Json& document, const std::string& file);

    std::string Name;
    float Length = 0;  ///< s
    std::vector<ClipChannel> Channels;
    std::vector<AnimationEvent> Events;  ///< By time.

    /// None when the clip does not move that path.
    const ClipChannel* Find(const std::string& path) const;
    /// Sets `Length` to the last key when it is 0, and sorts the events.
    void Finish();
};

}  // namespace bly
