/*
 * Samples the world poses of the listed objects at each step while recording, and later places
 * them at a chosen fraction of the recording. The sample lists are set up once, on the first
 * Record, ShowTime or Samples call, so later changes to Objects have no effect. Stop must come
 * before ShowTime, which maps its time onto the span between _startTime and _endTime, and the end
 * is set only by Stop.
 */
#include "vehicle/SceneRecorder.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"

namespace bly {

void SceneRecorder::Describe(Schema& s) {
    s.Field("Objects", &SceneRecorder::Objects).Field("Recursive", &SceneRecorder::Recursive);
    s.Method("Stop", &SceneRecorder::Stop);
}

// An object goes in before its children, so playback poses the parent first and each child's own
// world pose is applied after it.
void SceneRecorder::AddBranch(SceneObject& object) {
    _samples.emplace_back(Ref<SceneObject>(&object), std::vector<RecordSample>{});
    if (!Recursive) return;
    for (SceneObject* child : object.Children()) AddBranch(*child);
}

const std::vector<std::pair<Ref<SceneObject>, std::vector<RecordSample>>>& SceneRecorder::Samples() {
    if (!_built) {
        _built = true;
        for (const Ref<SceneObject>& object : Objects)
            if (object) AddBranch(*object);
    }
    return _samples;
}

void SceneRecorder::TakeSamples(float stamp) {
    for (auto& [object, list] : _samples)
        if (object) list.emplace_back(object->Position(), object->Rotation(), stamp);
}

void SceneRecorder::Record(float offset) {
    Samples();
    const float now = static_cast<float>(Time().Now);
    _record = true;
    // A negative offset moves the start into the past. With a Step of .02, an offset of -1 puts it
    // 1.02 s before now and gives 50 equal samples.
    _startTime = now - GameTime::Step + offset;
    for (auto& entry : _samples) entry.second.clear();
    if (offset != 0) {
        // The stretch before now repeats the present pose. Its samples carry the start time, so that the stamps of
        // every list rise from the start to the end of the recording.
        TakeSamples(_startTime);
        const size_t count = static_cast<size_t>(std::lround(std::fabs(offset / GameTime::Step)));
        for (auto& entry : _samples) {
            std::vector<RecordSample>& list = entry.second;
            if (list.empty()) continue;
            const RecordSample first = list.front();
            list.resize(std::max<size_t>(count, 1), first);
        }
    }
    TakeSamples(now - GameTime::Step);
    SetEnabled(true);
}

void SceneRecorder::Stop() {
    _record = false;
    _endTime = static_cast<float>(Time().Now);
    SetEnabled(false);
}

void SceneRecorder::OnStep() {
    if (_record) TakeSamples(static_cast<float>(Time().Now));
}

void SceneRecorder::ShowTime(float time) {
    const auto& samples = Samples();
    if (samples.empty()) return;
    const std::vector<RecordSample>* timing = nullptr;
    for (const auto& [object, list] : samples)
        if (object.Get() == &Object()) timing = &list;
    if (!timing || timing->empty()) return;

    const int count = static_cast<int>(timing->size());
    // With 100 samples a time of .5 gives index 49, blended with 50; a time of 0 gives the first
    // sample and 1 the last.
    const int i = std::max(static_cast<int>(std::floor(count * time)) - 1, 0);
    const int last = count - 1;
    const int ii = std::min(i, last);
    const int j = ii < last ? ii + 1 : ii;
    const float stampI = (*timing)[ii].time, stampJ = (*timing)[j].time;
    const float wanted = _startTime + (_endTime - _startTime) * time;
    // Backdated samples share one stamp; a difference of 0 then selects the earlier pose instead
    // of dividing by zero.
    const float f = stampJ - stampI > 0 ? Clamp01((wanted - stampI) / (stampJ - stampI)) : 0;

    for (const auto& [object, list] : samples) {
        if (!object || list.empty()) continue;
        const RecordSample& a = list[std::min<size_t>(ii, list.size() - 1)];
        const RecordSample& b = list[std::min<size_t>(j, list.size() - 1)];
        object->SetPose(a.pos + (b.pos - a.pos) * f, glm::slerp(a.rot, b.rot, f));
    }
}

}  // namespace bly
