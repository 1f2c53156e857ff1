/*
 * Builds animation clips from assets and samples their keys at a given time. Load hands names with
 * a '#' to the glTF loader and reads others through FromJson, where JsonClip and JsonChannel
 * mirror the document and are checked before being turned into tracks. Finish then completes the
 * clip, and Track::Sample interpolates between its keys.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/anim/GltfClips.h"
#include "platform/scene/Schema.h"

namespace bly {
namespace {

// The Mix and Tidy overloads let the one Sample template serve both value types: vectors blend
// linearly, rotations by slerp.
Vec3 Mix(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}
Quat Mix(const Quat& a, const Quat& b, float t) {
    return Slerp(a, b, t);
}
Vec3 Tidy(const Vec3& v) {
    return v;
}
// A Hermite sum of quaternions is not of unit length, so it is normalized before use as a
// rotation.
Quat Tidy(const Quat& q) {
    return glm::normalize(q);
}

/// The cubic Hermite curve between two keys `span` seconds apart, at `t` 0..1 of the way.
template <class T>
T Hermite(const T& from, const T& outTangent, const T& to, const T& inTangent, float span, float t) {
    // Tangents are per second, hence the factor `span`. From 0 to 4 over 2 s, with an out-tangent
    // of 2 and an in-tangent of 0, halfway gives 0.5 + 2 = 2.5.
    const float t2 = t * t, t3 = t2 * t;
    return from * (2 * t3 - 3 * t2 + 1) + outTangent * (span * (t3 - 2 * t2 + t)) + to * (-2 * t3 + 3 * t2) +
           inTangent * (span * (t3 - t2));
}

// The document of a clip written by hand.
struct JsonChannel {
    std::string Path;
    Interpolation Mode = Interpolation::Linear;
    std::vector<float> Times;
    std::vector<Vec3> Position;
    std::vector<Quat> Rotation;
    std::vector<Vec3> Scale;

    static void Describe(Schema& s) {
        s.Field("Path", &JsonChannel::Path)
            .Field("Interpolation", &JsonChannel::Mode)
            .Required("Times", &JsonChannel::Times)
            .Field("Position", &JsonChannel::Position)
            .Field("Rotation", &JsonChannel::Rotation)
            .Field("Scale", &JsonChannel::Scale)
            .AfterRead(&JsonChannel::Check);
    }
    // Runs after the fields are read. Equal neighbouring times pass, and an empty value list
    // counts as left out; with Times [0, 2] a single Position fails.
    void Check(const FieldReader& in) {
        // Cubic tracks need three values a key, which the rule of one value a time below cannot
        // hold.
        if (Mode == Interpolation::CubicSpline) in.Fail("cubic keys come only from models");
        if (Times.empty()) in.Fail("no keys");
        if (!std::is_sorted(Times.begin(), Times.end())) in.Fail("the times must rise");
        for (size_t count : {Position.size(), Rotation.size(), Scale.size()})
            if (count != 0 && count != Times.size()) in.Fail("one value a time is needed");
        if (Position.empty() && Rotation.empty() && Scale.empty()) in.Fail("moves nothing");
    }
};

struct JsonClip {
    float Length = 0;
    std::vector<JsonChannel> Channels;
    std::vector<AnimationEvent> Events;

    static void Describe(Schema& s) {
        s.Field("Length", &JsonClip::Length)
            .Required("Channels", &JsonClip::Channels)
            .Field("Events", &JsonClip::Events);
    }
};

template <class T>
Track<T> MakeTrack(const std::vector<float>& times, const std::vector<T>& values, Interpolation mode) {
    // Returns a track without times as well, since Sample takes a track with times to have values.
    if (values.empty()) return {};
    return {times, values, mode};
}

}  // namespace

template <class T>
T Track<T>::Sample(float seconds) const {
    if (Times.empty()) return T{};
    const bool cubic = Mode == Interpolation::CubicSpline;
    // Cubic keys lie in threes with the value in the middle: key 2 has its value at index 7,
    // between its tangents at 6 and 8.
    const auto value = [&](size_t key) -> const T& { return Values[cubic ? key * 3 + 1 : key]; };
    // These two returns also keep `next` below between 1 and the last key, so both indexes are
    // valid.
    if (seconds <= Times.front()) return value(0);
    if (seconds >= Times.back()) return value(Times.size() - 1);
    // Finds the first key after `seconds`: with Times {0, 1, 3} and 2 s, next is 2, key is 1 and t
    // is 0.5.
    const size_t next = std::upper_bound(Times.begin(), Times.end(), seconds) - Times.begin();
    const size_t key = next - 1;
    const float span = Times[next] - Times[key];
    const float t = span > 0 ? (seconds - Times[key]) / span : 0;
    switch (Mode) {
        case Interpolation::Step:
            return value(key);
        case Interpolation::Linear:
            return Mix(value(key), value(next), t);
        case Interpolation::CubicSpline:
            return Tidy(Hermite(value(key), Values[key * 3 + 2], value(next), Values[next * 3], span, t));
    }
    return value(key);
}

// The body of Sample is in this source file, so a track of another type needs its own line here to
// link.
template struct Track<Vec3>;
template struct Track<Quat>;

void AnimationEvent::Describe(Schema& s) {
    s.Required("Time", &AnimationEvent::Time)
        .Required("Method", &AnimationEvent::Method)
        .Field("Argument", &AnimationEvent::Argument);
}

// Splits at the first '#': "van#Open" loads animation "Open" of model "van".
std::shared_ptr<AnimationClip> AnimationClip::Load(const std::string& name) {
    if (const size_t hash = name.find('#'); hash != std::string::npos)
        return LoadGltfClip(name.substr(0, hash), name.substr(hash + 1));
    const std::string file = "animations/" + name + ".json";
    auto clip = FromJson(ReadJsonAsset(file), file);
    // Replaces the file path that FromJson put there with the asset name.
    clip->Name = name;
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& document, const std::string& file) {
    JsonClip read;
    FieldType<JsonClip>::Read(FieldReader(document, file), read);
    auto clip = std::make_shared<AnimationClip>();
    clip->Name = file;
    clip->Length = read.Length;
    for (JsonChannel& in : read.Channels) {
        ClipChannel& out = clip->Channels.emplace_back();
        out.Path = in.Path;
        out.Position = MakeTrack(in.Times, in.Position, in.Mode);
        out.Rotation = MakeTrack(in.Times, in.Rotation, in.Mode);
        out.Scale = MakeTrack(in.Times, in.Scale, in.Mode);
    }
    clip->Events = std::move(read.Events);
    // Needs the channels and events in place, as it reads the keys and sorts the events.
    clip->Finish();
    return clip;
}

const ClipChannel* AnimationClip::Find(const std::string& path) const {
    for (const ClipChannel& channel : Channels)
        if (channel.Path == path) return &channel;
    return nullptr;
}

// Times rise, so the last key of a track is its latest: tracks ending at 1.5 and 2 give a length
// of 2. The stable sort keeps events of equal time in their written order.
void AnimationClip::Finish() {
    if (Length <= 0)
        for (const ClipChannel& channel : Channels)
            for (const std::vector<float>* times :
                 {&channel.Position.Times, &channel.Rotation.Times, &channel.Scale.Times})
                if (!times->empty()) Length = std::max(Length, times->back());
    std::stable_sort(Events.begin(), Events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.Time < b.Time; });
}

}  // namespace bly
