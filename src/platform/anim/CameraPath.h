#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Signal.h"

namespace bly {

class FieldReader;

struct CameraPathPoint {
    Vec3 Position{0};  ///< In the path object's space.
    Quat Rotation;     ///< Likewise; written as Euler degrees.
    float Time = 0;    ///< s from the start, rising.

    static void Describe(Schema&);
};

/// A flight through points with times, for a camera or anything else. Positions follow a curve through the points
/// whose tangents come from the neighbours (Catmull-Rom, spaced by time), so it passes each point at its time without
/// stopping; rotations follow the matching smooth spherical curve. It runs on the per-frame hook.
class CameraPath : public Component {
public:
    std::vector<CameraPathPoint> Points;
    Ref<SceneObject> Target;  ///< What flies; none flies this object.
    bool PlayOnStart = false;
    bool Loop = false;
    Signal<> OnFinished;  ///< Called at the end of a play that does not loop, either way.

    static void Describe(Schema&);

    /// The time of the last point, s.
    float Duration() const;
    /// From the start.
    void Play() { Start(false); }
    /// From the end back to the start.
    void PlayBackwards() { Start(true); }
    void Stop() { _playing = false; }
    /// Puts the target at that time of the flight, playing or not.
    void Seek(float seconds);
    void JumpToEnd() { Seek(Duration()); }
    bool IsPlaying() const { return _playing; }
    float CurrentTime() const { return _time; }

    /// The pose in the world at that time.
    void Evaluate(float seconds, Vec3& position, Quat& rotation) const;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Start(bool backwards);
    void Check(const FieldReader& in);

    float _time = 0;
    bool _playing = false;
    bool _backwards = false;
};

}  // namespace bly
