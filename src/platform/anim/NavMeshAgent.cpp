/*
 * Keeps one agent of the Detour crowd in step with its scene object. `Join` enters the crowd at
 * the mesh point nearest the object. In each frame `BeforeCrowd` pushes the settings and decides
 * whether to hold, the crowd update then steers, and `AfterCrowd` writes position and heading back
 * to the object. `_index` means something only together with `_generation`: a rebuild makes a new
 * crowd, where the old number could be another agent's.
 */
#include "platform/anim/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "platform/anim/Navigation.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"

namespace bly {
namespace {

constexpr float CollisionRangeInRadii = 12;  ///< How far an agent looks for others to avoid.
constexpr float OptimizeRangeInRadii = 30;   ///< How far ahead it straightens its path.
constexpr float SeparationWeight = 2;
constexpr int MaxCorners = 256;
constexpr float MinTurnSpeed = .1f;  ///< m/s below which the object keeps its heading.

// A request passes through these three states before its path is usable, so together they mean
// that the search is not finished.
bool Pending(const dtCrowdAgent& agent) {
    return agent.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

Vec3 AsVec(const float* v) {
    return {v[0], v[1], v[2]};
}

}  // namespace

void NavMeshAgent::Describe(Schema& s) {
    Component::Describe(s);
    s.Field("Speed", &NavMeshAgent::Speed)
        .Field("AngularSpeed", &NavMeshAgent::AngularSpeed)
        .Field("Acceleration", &NavMeshAgent::Acceleration)
        .Field("StoppingDistance", &NavMeshAgent::StoppingDistance)
        .Field("Radius", &NavMeshAgent::Radius)
        .Field("Height", &NavMeshAgent::Height)
        .Field("BaseOffset", &NavMeshAgent::BaseOffset)
        .Field("UpdatePosition", &NavMeshAgent::UpdatePosition)
        .Field("UpdateRotation", &NavMeshAgent::UpdateRotation)
        .Field("Avoidance", &NavMeshAgent::Avoidance)
        .Method("ResetPath", &NavMeshAgent::ResetPath)
        .Method("Stop", &NavMeshAgent::Stop)
        .Method("Resume", &NavMeshAgent::Resume);
}

void NavMeshAgent::OnEnable() {
    Shared<Navigation>().Add(*this);
}

// The destination is forgotten here but `_stopped` is not, so an agent stopped before it was
// disabled is still stopped when enabled again.
void NavMeshAgent::OnDisable() {
    LeaveCrowd();
    _hasDestination = false;
    Shared<Navigation>().Remove(*this);
}

void NavMeshAgent::LeaveCrowd() {
    Navigation& navigation = Shared<Navigation>();
    // After a rebuild the crowd that held this index is gone, so removal is tried only when the
    // generations match; otherwise forgetting the index is enough.
    if (_index >= 0 && _generation == navigation.Generation() && navigation.Crowd())
        navigation.Crowd()->removeAgent(_index);
    _index = -1;
}

bool NavMeshAgent::Join() {
    Navigation& navigation = Shared<Navigation>();
    const NavMesh* mesh = navigation.Mesh();
    if (!mesh || !navigation.Crowd()) return false;
    // The search starts at the foot of the object, with `BaseOffset` taken off, and reaches
    // `Height` + 2 metres: 4 m at the default height of 2.
    const std::optional<Vec3> at = mesh->SamplePosition(Object().Position() - Object().Up() * BaseOffset, Height + 2);
    if (!at) return false;
    // Radius and height are enough to enter; `PushParameters` supplies the rest once there is an
    // index.
    dtCrowdAgentParams params{};
    params.radius = Radius;
    params.height = Height;
    _index = navigation.Crowd()->addAgent(&at->x, &params);
    _generation = navigation.Generation();
    if (_index < 0) return false;
    PushParameters(Speed);
    // A destination set before there was a mesh, or kept through a rebuild, is asked for again
    // here, since the new crowd knows nothing of it.
    if (_hasDestination) RequestDestination();
    return true;
}

void NavMeshAgent::PushParameters(float speed) {
    // `updateAgentParameters` replaces the whole set, so every value is filled in again, even when
    // only the speed changes.
    dtCrowdAgentParams params{};
    params.radius = Radius;
    params.height = Height;
    params.maxAcceleration = Acceleration;
    params.maxSpeed = speed;
    // With the default radius of .5 the agent looks 6 m around for others and straightens its path
    // up to 15 m ahead.
    params.collisionQueryRange = Radius * CollisionRangeInRadii;
    params.pathOptimizationRange = Radius * OptimizeRangeInRadii;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (Avoidance != ObstacleAvoidance::None) {
        params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        // The crowd's grades count from 0 and `None` has none: Low is 1 and takes slot 0, Medium
        // slot 1, High slot 2. The slots are filled by `Navigation` when it makes the crowd.
        params.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(Avoidance) - 1);
    }
    params.separationWeight = SeparationWeight;
    Shared<Navigation>().Crowd()->updateAgentParameters(_index, &params);
}

// Needs a mesh and a current `_index`. The wanted point is first moved onto the mesh, because the
// crowd takes a polygon and a point on it; `polygon` stays 0 when nothing lies within the crowd's
// search extents.
bool NavMeshAgent::RequestDestination() {
    Navigation& navigation = Shared<Navigation>();
    dtCrowd& crowd = *navigation.Crowd();
    dtPolyRef polygon = 0;
    Vec3 nearest;
    navigation.Mesh()->Query().findNearestPoly(&_destination.x, crowd.getQueryExtents(), &navigation.Mesh()->Filter(),
                                               &polygon, &nearest.x);
    if (!polygon) return false;
    return crowd.requestMoveTarget(_index, polygon, &nearest.x);
}

bool NavMeshAgent::SetDestination(const Vec3& destination) {
    _destination = destination;
    _hasDestination = true;
    _arrived = false;
    // Out of the crowd, or with an index from an earlier one, the agent has to join first. `Join`
    // reads `_hasDestination` and makes the request itself, which is why the fields are set above.
    // If joining fails, `_index` is still negative and the destination is dropped below.
    if (_index < 0 || _generation != Shared<Navigation>().Generation()) {
        _index = -1;
        if (!Shared<Navigation>().Mesh()) return true;  // Kept for the mesh to come.
        if (!IsRunning() || Join()) return true;
    }
    if (_index >= 0 && RequestDestination()) return true;
    _hasDestination = false;
    return false;
}

void NavMeshAgent::ResetPath() {
    _hasDestination = false;
    _arrived = false;
    if (_index >= 0 && _generation == Shared<Navigation>().Generation())
        Shared<Navigation>().Crowd()->resetMoveTarget(_index);
}

// Only sets a flag; `BeforeCrowd` turns it into a top speed of 0 at the next frame, so the agent
// brakes rather than freezing.
void NavMeshAgent::Stop() {
    _stopped = true;
}

void NavMeshAgent::Resume() {
    _stopped = false;
}

bool NavMeshAgent::Warp(const Vec3& position) {
    const NavMesh* mesh = Shared<Navigation>().Mesh();
    const std::optional<Vec3> at = mesh ? mesh->SamplePosition(position, Height + 2) : std::nullopt;
    // With a mesh but no point near, nothing has been changed yet: the agent keeps its place and
    // its path. Without a mesh the position is taken as given.
    if (mesh && !at) return false;
    // The agent leaves and joins again instead of being moved within the crowd. The object must be
    // placed before `Join`, which samples the mesh from the object's position.
    LeaveCrowd();
    _hasDestination = false;
    Object().SetPosition((at ? *at : position) + Object().Up() * BaseOffset);
    if (IsRunning()) Join();
    return true;
}

bool NavMeshAgent::HasPath() const {
    if (_index < 0 || !_hasDestination) return false;
    return Shared<Navigation>().Crowd()->getAgent(_index)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavMeshAgent::PathPending() const {
    if (!_hasDestination) return false;
    // Out of the crowd a destination counts as pending, since it is requested on joining.
    return _index < 0 || Pending(*Shared<Navigation>().Crowd()->getAgent(_index));
}

PathStatus NavMeshAgent::Status() const {
    if (_index < 0 || !_hasDestination) return PathStatus::Invalid;
    const dtCrowdAgent& agent = *Shared<Navigation>().Crowd()->getAgent(_index);
    if (agent.targetState != DT_CROWDAGENT_TARGET_VALID && !Pending(agent)) return PathStatus::Invalid;
    return agent.partial ? PathStatus::Partial : PathStatus::Complete;
}

float NavMeshAgent::RemainingDistance() const {
    if (!_hasDestination) return 0;
    if (!HasPath()) return std::numeric_limits<float>::infinity();
    Navigation& navigation = Shared<Navigation>();
    const dtCrowdAgent& agent = *navigation.Crowd()->getAgent(_index);
    // `findStraightPath` writes plain floats, three a corner, straight into the vector. A path
    // with more corners than `MaxCorners` is measured up to the last one that fits.
    std::vector<Vec3> corners(MaxCorners);
    int count = 0;
    navigation.Mesh()->Query().findStraightPath(agent.npos, agent.corridor.getTarget(), agent.corridor.getPath(),
                                                agent.corridor.getPathCount(), &corners.front().x, nullptr, nullptr,
                                                &count, MaxCorners);
    float distance = 0;
    Vec3 from = AsVec(agent.npos);
    // The first corner is the agent's own position, so it adds 0 and the sum is that of the legs
    // after it.
    for (int i = 0; i < count; ++i) {
        distance += Distance(from, corners[i]);
        from = corners[i];
    }
    return distance;
}

Vec3 NavMeshAgent::DesiredVelocity() const {
    if (_index < 0 || _holding) return Vec3{0};
    return AsVec(Shared<Navigation>().Crowd()->getAgent(_index)->nvel);
}

Vec3 NavMeshAgent::Velocity() const {
    return _index < 0 ? Vec3{0} : AsVec(Shared<Navigation>().Crowd()->getAgent(_index)->vel);
}

void NavMeshAgent::SetVelocity(const Vec3& velocity) {
    _velocityOverride = velocity;
    _overrideVelocity = true;
}

// In the crowd this is the point on the mesh, without `BaseOffset`; out of it, the object's own
// position.
Vec3 NavMeshAgent::NextPosition() const {
    return _index < 0 ? Object().Position() : AsVec(Shared<Navigation>().Crowd()->getAgent(_index)->npos);
}

void NavMeshAgent::BeforeCrowd() {
    if (_index >= 0 && _generation != Shared<Navigation>().Generation()) _index = -1;
    // Joining is tried again in every frame until it succeeds, so an agent enabled before the mesh
    // exists enters once there is one.
    if (_index < 0 && !Join()) return;
    // Told to, or once it is within the stopping distance (and what it takes to brake), it keeps its path and
    // lets its speed run down to nothing.
    if (!_arrived && StoppingDistance > 0 && HasPath()) {
        const float speed = Length(Velocity());
        // Braking from speed v at a takes v²/2a: 3.5 m/s at 8 m/s² needs about .77 m, so with a
        // stopping distance of 1 the agent starts to brake 1.77 m away. The floor of .1 keeps an
        // acceleration of 0 from dividing by zero.
        const float braking = speed * speed / (2 * std::max(Acceleration, .1f));
        // Once true it stays so until `SetDestination` or `ResetPath` clears it; the falling speed
        // shortens `braking`, and testing anew each frame could let the agent set off again.
        _arrived = RemainingDistance() <= StoppingDistance + braking;
    }
    _holding = _stopped || _arrived;
    PushParameters(_holding ? 0.f : Speed);
    // The place before the update, from which `AfterCrowd` measures an overriding velocity.
    _before = AsVec(Shared<Navigation>().Crowd()->getAgent(_index)->npos);
}

void NavMeshAgent::AfterCrowd(float seconds) {
    if (_index < 0) return;
    Navigation& navigation = Shared<Navigation>();
    dtCrowdAgent& agent = *navigation.Crowd()->getEditableAgent(_index);
    if (_overrideVelocity) {
        // The crowd has already moved the agent, so the override starts from `_before` and
        // replaces that move instead of adding to it: 2 m/s over .02 s ends .04 m from there.
        // `movePosition` keeps the result on the mesh, and `npos` is copied from the corridor so
        // that the two agree.
        const Vec3 wanted = _before + _velocityOverride * seconds;
        agent.corridor.movePosition(&wanted.x, &navigation.Mesh()->Query(), &navigation.Mesh()->Filter());
        dtVcopy(agent.npos, agent.corridor.getPos());
        dtVcopy(agent.vel, &_velocityOverride.x);
        // An override lasts one frame; whoever drives the agent sets it again for the next.
        _overrideVelocity = false;
    }
    if (UpdatePosition) Object().SetPosition(AsVec(agent.npos) + Object().Up() * BaseOffset);
    const Vec3 heading = Flat(AsVec(agent.vel));
    // Near standstill the velocity gives no dependable direction, so the heading is left alone. At
    // 120°/s and 60 frames a second the object turns at most 2° a frame.
    if (UpdateRotation && Length(heading) > MinTurnSpeed)
        Object().SetRotation(RotateTowards(Object().Rotation(), LookRotation(heading), AngularSpeed * seconds));
}

}  // namespace bly
