#pragma once

#include <map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bly {

/// One pose of one recorded object.
struct RecordSample {
    Vec3 pos;        ///< World space.
    Quat rot;        ///< World space.
    float time = 0;  ///< Game seconds.

    RecordSample() = default;
    RecordSample(const Vec3& p, const Quat& r, float t) : pos(p), rot(r), time(t) {}
};

/// Records the poses of a set of objects (and their descendants) every physics step and plays them back at a
/// normalised time. A recording may be backdated, so that a replay starts before recording was switched on.
/// The recorder's own object must be among the recorded ones: playback takes its timing from that list.
class SceneRecorder : public Component {
public:
    std::vector<Ref<SceneObject>> Objects;
    bool Recursive = true;

    static void Describe(Schema& s);

    /// Starts a recording `offset` seconds long before now (0 for none).
    void Record(float offset);
    void Stop();
    /// Places every recorded object at `time` (0..1) of the recording.
    void ShowTime(float time);

    float StartTime() const { return _startTime; }
    float EndTime() const { return _endTime; }
    bool IsRecording() const { return _record; }
    /// Each recorded object's samples, in the order they were added; built on first use.
    const std::vector<std::pair<Ref<SceneObject>, std::vector<RecordSample>>>& Samples();

protected:
    void OnStep() override;

private:
    void TakeSamples(float stamp);
    void AddBranch(SceneObject& object);

    bool _record = false;
    float _startTime = 0, _endTime = 0;
    bool _built = false;
    std::vector<std::pair<Ref<SceneObject>, std::vector<RecordSample>>> _samples;
};

}  // namespace bly
