/*
 * Plays a timed flight: each frame moves the stored time by the clock's step, forwards or
 * backwards, then the curve is evaluated there and the target posed. Play, JumpToEnd and the frame
 * update go through Seek, which clamps the time and sets the pose. Evaluate only reads the points
 * and needs their times in rising order, which Check enforces when the fields are read.
 */
#include "platform/anim/CameraPath.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/scene/Schema.h"

namespace bly {
namespace {

// Logarithm and exponential of unit quaternions, as turn vectors of half the angle.
Vec3 Log(const Quat& q) {
    const Vec3 v(q.x, q.y, q.z);
    const float s = Length(v);
    // atan2 gives half the turn's angle. A quarter turn about y (w and y both .707) gives (0,
    // .785, 0). Close to no turn the axis is undefined, so zero avoids dividing by nothing.
    return s < 1e-7f ? Vec3{0} : v / s * std::atan2(s, q.w);
}
Quat Exp(const Vec3& u) {
    const float angle = Length(u);
    if (angle < 1e-7f) return {};
    const Vec3 v = u / angle * std::sin(angle);
    return {std::cos(angle), v.x, v.y, v.z};
}

/// The inner control of a smooth spherical curve at `at`, between its neighbours.
Quat Inner(const Quat& before, const Quat& at, const Quat& after) {
    const Quat inverse = Inverse(at);
    // With neighbours turned 0 and 40 degrees around 10, the half angles are -5 and 15; their sum
    // times -.25 is -2.5, so the control lies at 5 degrees. Evenly spaced neighbours cancel and
    // leave `at` itself.
    return glm::normalize(at * Exp(-(Log(inverse * after) + Log(inverse * before)) * .25f));
}

Quat Nearer(const Quat& q, const Quat& reference) {
    // q and -q are the same rotation, but a blend between opposite signs would go the long way
    // round.
    return glm::dot(q, reference) < 0 ? -q : q;
}

}  // namespace

void CameraPathPoint::Describe(Schema& s) {
    s.Field("Position", &CameraPathPoint::Position)
        .Field("Rotation", &CameraPathPoint::Rotation)
        .Required("Time", &CameraPathPoint::Time);
}

void CameraPath::Describe(Schema& s) {
    Component::Describe(s);
    s.Required("Points", &CameraPath::Points)
        .Field("Target", &CameraPath::Target)
        .Field("PlayOnStart", &CameraPath::PlayOnStart)
        .Field("Loop", &CameraPath::Loop)
        .Field("OnFinished", &CameraPath::OnFinished)
        .Method("Play", &CameraPath::Play)
        .Method("PlayBackwards", &CameraPath::PlayBackwards)
        .Method("Stop", &CameraPath::Stop)
        .Method("JumpToEnd", &CameraPath::JumpToEnd)
        .AfterRead(&CameraPath::Check);
}

void CameraPath::Check(const FieldReader& in) {
    if (Points.empty()) in.Fail("a path needs a point");
    // Equal times pass and act as a cut: at that moment Evaluate takes the later point.
    for (size_t i = 1; i < Points.size(); ++i)
        if (Points[i].Time < Points[i - 1].Time) in.Fail("the times of the points must rise");
}

float CameraPath::Duration() const {
    return Points.empty() ? 0.f : Points.back().Time;
}

void CameraPath::Start(bool backwards) {
    _backwards = backwards;
    _playing = true;
    Seek(backwards ? Duration() : 0.f);
}

void CameraPath::Seek(float seconds) {
    _time = Clamp(seconds, 0, Duration());
    // Evaluate leaves its outputs unset without points, so no pose may be written.
    if (Points.empty()) return;
    Vec3 position;
    Quat rotation;
    Evaluate(_time, position, rotation);
    SceneObject& target = Target ? *Target : Object();
    target.SetPose(position, rotation);
}

void CameraPath::OnStart() {
    if (PlayOnStart) Play();
}

void CameraPath::OnUpdate() {
    if (!_playing) return;
    const float duration = Duration();
    float next = _time + (_backwards ? -Time().Delta : Time().Delta);
    const bool ended = _backwards ? next <= 0 : next >= duration;
    // Wrapping keeps the overshoot: with 10 s, 9.9 plus .25 goes on at .15, and backwards .1 less
    // .25 at 9.85.
    if (ended && Loop && duration > 0) next = _backwards ? next + duration : next - duration;
    Seek(next);
    if (ended && !Loop) {
        // Cleared before the signal, so that a handler can start another play without it being
        // switched off here.
        _playing = false;
        OnFinished.Fire();
    }
}

void CameraPath::Evaluate(float seconds, Vec3& position, Quat& rotation) const {
    const size_t count = Points.size();
    if (count == 0) return;
    const auto at = std::upper_bound(Points.begin(), Points.end(), seconds,
                                     [](float t, const CameraPathPoint& point) { return t < point.Time; });
    // The last point not later than `seconds` begins the segment: times 0, 2, 5 at 3 give index 1.
    // Before the first point it is 0, and t then clamps to 0.
    size_t i = at == Points.begin() ? 0 : static_cast<size_t>(at - Points.begin()) - 1;
    Vec3 local = Points[i].Position;
    Quat turn = Points[i].Rotation;
    if (i + 1 < count && Points[i + 1].Time > Points[i].Time) {
        const CameraPathPoint &a = Points[i], &b = Points[i + 1];
        const CameraPathPoint& before = Points[i > 0 ? i - 1 : i];
        const CameraPathPoint& after = Points[i + 2 < count ? i + 2 : i + 1];
        const float span = b.Time - a.Time;
        const float t = Clamp01((seconds - a.Time) / span);
        // Tangents in metres per second from the neighbours, so that unequal spacing in time keeps the speed smooth.
        const auto slope = [](const CameraPathPoint& p, const CameraPathPoint& q) {
            return q.Time > p.Time ? (q.Position - p.Position) / (q.Time - p.Time) : Vec3{0};
        };
        const Vec3 ta = slope(before, b), tb = slope(a, after);
        const float t2 = t * t, t3 = t2 * t;
        // Cubic Hermite weights. The slopes are per second while t runs 0..1, hence the factor
        // `span`.
        local = a.Position * (2 * t3 - 3 * t2 + 1) + ta * (span * (t3 - 2 * t2 + t)) + b.Position * (3 * t2 - 2 * t3) +
                tb * (span * (t3 - t2));

        const Quat qa = a.Rotation, qb = Nearer(b.Rotation, qa);
        const Quat qBefore = Nearer(before.Rotation, qa), qAfter = Nearer(after.Rotation, qb);
        const Quat sa = Inner(qBefore, qa, qb), sb = Inner(qa, qb, qAfter);
        // The weight 2t(1-t) is 0 at both ends, so the curve meets qa and qb exactly, and .5
        // halfway, where the inner controls pull most.
        turn = glm::normalize(glm::slerp(glm::slerp(qa, qb, t), glm::slerp(sa, sb, t), 2 * t * (1 - t)));
    }
    position = Object().TransformPoint(local);
    rotation = glm::normalize(Object().Rotation() * turn);
}

}  // namespace bly
