/*
 * Lets game code read and drive one Bullet body, whose presence in the world is decided elsewhere.
 * `Live` is the gate: it flushes pending changes, then tells whether `_state->Body` may be used.
 * Setters for mass, kind, centre of mass and inertia only raise a dirty flag and queue the body,
 * so Bullet takes them up later, at a flush. Out of the world, velocities are read from and
 * written to the state, while forces and torques are dropped. A live kinematic body ignores both
 * and moves by a target pose or a teleport.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Schema.h"

namespace bly {
// `InWorld` is read after the flush because pending changes can alter it. Even const getters that
// call this may therefore update the world.
bool Rigidbody::Live() const {
    if (!_state->Registered) return false;
    Shared<Physics>().World().Flush();
    return _state->InWorld;
}

Rigidbody::Rigidbody() : _state(std::make_unique<BodyState>()) {}

// The world lists bodies by raw pointer, so one that is still registered must be taken out before
// its memory goes. `WorldIfAny` may give null, in which case there is nothing to leave.
Rigidbody::~Rigidbody() {
    if (_state->Registered)
        if (PhysicsWorld* world = Physics::WorldIfAny()) world->Remove(*this);
}

void Rigidbody::Describe(Schema& s) {
    Component::Describe(s);
    s.Field("Mass", &Rigidbody::_mass)
        .Field("Drag", &Rigidbody::Drag)
        .Field("AngularDrag", &Rigidbody::AngularDrag)
        .Field("MaxAngularVelocity", &Rigidbody::MaxAngularVelocity)
        .Field("UseGravity", &Rigidbody::UseGravity)
        .Field("IsKinematic", &Rigidbody::_kinematic)
        .Field("Interpolate", &Rigidbody::Interpolate)
        .Field("Constraints", &Rigidbody::Constraints)
        .Field("CenterOfMass", &Rigidbody::_centerOfMass)
        .Field("InertiaTensor", &Rigidbody::_inertia);
}

void Rigidbody::OnEnable() {
    Shared<Physics>().World().Add(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = Physics::WorldIfAny()) world->Remove(*this);
}

void Rigidbody::OnMoved() {
    if (_state->Registered)
        if (PhysicsWorld* world = Physics::WorldIfAny()) world->Queue(*this);
}

// Settings that reshape the body

void Rigidbody::SetMass(float kilograms) {
    // Bullet treats zero mass as a static body, so the floor keeps it movable: 0 becomes .0001 kg.
    _mass = std::max(kilograms, 1e-4f);
    _state->ShapeDirty = true;
    if (PhysicsWorld* world = Physics::WorldIfAny()) world->Queue(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == _kinematic) return;
    _kinematic = kinematic;
    // The flag is set before queueing and stays in the state even when there is no world to queue
    // in.
    _state->KindDirty = true;
    if (PhysicsWorld* world = Physics::WorldIfAny()) world->Queue(*this);
}

Vec3 Rigidbody::CenterOfMass() const {
    // Out of the world the colliders' middle is not worked out here, so an unset centre reads as
    // zero.
    if (!Live()) return _centerOfMass.value_or(Vec3{0});
    // `ComOffset` has the scale applied; dividing brings it back to the object's units. An offset
    // of 1 m under a scale of 2 gives .5.
    return _state->ComOffset / _state->Scale;
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
    _centerOfMass = local;
    _state->ShapeDirty = true;
    if (PhysicsWorld* world = Physics::WorldIfAny()) world->Queue(*this);
}

void Rigidbody::ResetCenterOfMass() {
    _centerOfMass.reset();
    _state->ShapeDirty = true;
    if (PhysicsWorld* world = Physics::WorldIfAny()) world->Queue(*this);
}

Vec3 Rigidbody::WorldCenterOfMass() const {
    if (!Live()) return Object().TransformPoint(CenterOfMass());
    return FromBullet(_state->Body->getCenterOfMassPosition());
}

Vec3 Rigidbody::InertiaTensor() const {
    if (!Live()) return _inertia.value_or(Vec3{0});
    const btVector3 inverse = _state->Body->getInvInertiaDiagLocal();
    // Bullet stores inverse inertia, where 0 means the axis cannot be turned. That is reported as
    // 0 instead of dividing by it; an inverse of .5 gives 2.
    const auto invert = [](float value) { return value > 0 ? 1 / value : 0.f; };
    return {invert(inverse.x()), invert(inverse.y()), invert(inverse.z())};
}

void Rigidbody::SetInertiaTensor(const Vec3& diagonal) {
    _inertia = diagonal;
    _state->ShapeDirty = true;
    if (PhysicsWorld* world = Physics::WorldIfAny()) world->Queue(*this);
}

// Motion

Vec3 Rigidbody::Velocity() const {
    return Live() ? FromBullet(_state->Body->getLinearVelocity()) : _state->Velocity;
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
    if (!Live()) {
        _state->Velocity = velocity;
        return;
    }
    // Checked only for a live body: out of the world, even a kinematic body's velocity is stored.
    if (_kinematic) return;
    _state->Body->setLinearVelocity(ToBullet(velocity));
    // Setting a velocity does not wake a Bullet body, so a sleeping one would stay put. Zero is
    // left out so that stopping a sleeping body does not wake it.
    if (velocity != Vec3{0}) _state->Body->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const {
    return Live() ? FromBullet(_state->Body->getAngularVelocity()) : _state->AngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& radiansPerSecond) {
    if (!Live()) {
        _state->AngularVelocity = radiansPerSecond;
        return;
    }
    if (_kinematic) return;
    _state->Body->setAngularVelocity(ToBullet(radiansPerSecond));
    if (radiansPerSecond != Vec3{0}) _state->Body->activate(true);
}

Vec3 Rigidbody::PointVelocity(const Vec3& worldPoint) const {
    if (!Live()) return _state->Velocity + Cross(_state->AngularVelocity, worldPoint - Object().Position());
    const btRigidBody& body = *_state->Body;
    // Bullet expects the arm from the centre of mass in world axes and adds ω × arm. Turning at
    // (0, 0, 2) with an arm of (1, 0, 0) adds (0, 2, 0).
    return FromBullet(body.getVelocityInLocalPoint(ToBullet(worldPoint) - body.getCenterOfMassPosition()));
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!Live() || _kinematic) return;
    btRigidBody& body = *_state->Body;
    switch (mode) {
        case ForceMode::Force:
            // Forces add up in Bullet until the step, while the impulse and velocity cases below
            // change the velocity at once.
            body.applyCentralForce(ToBullet(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again, so 10 m/s² on a 2 kg body goes in as 20 N.
            body.applyCentralForce(ToBullet(force * _mass));
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(ToBullet(force));
            break;
        case ForceMode::VelocityChange:
            body.setLinearVelocity(body.getLinearVelocity() + ToBullet(force));
            break;
    }
    body.activate(true);
}

void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) {
    // Uses the physics rotation, not the interpolated one that the transform may be showing.
    AddForce(Rotation() * localForce, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (!Live() || _kinematic) return;
    btRigidBody& body = *_state->Body;
    // The arm decides the turning: a force whose line runs through the centre of mass gives no
    // torque.
    const btVector3 arm = ToBullet(worldPoint) - body.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body.applyForce(ToBullet(force), arm);
            break;
        case ForceMode::Acceleration:
            body.applyForce(ToBullet(force * _mass), arm);
            break;
        case ForceMode::Impulse:
            body.applyImpulse(ToBullet(force), arm);
            break;
        case ForceMode::VelocityChange:
            // Scaling by mass makes the centre's velocity change by exactly `force`; how much the
            // body turns still depends on its inertia.
            body.applyImpulse(ToBullet(force * _mass), arm);
            break;
    }
    body.activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!Live() || _kinematic) return;
    btRigidBody& body = *_state->Body;
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(ToBullet(torque));
            break;
        case ForceMode::Acceleration:
            // Turning this into a torque would need the inertia, so it is summed in the state for
            // the next step instead of going to Bullet here.
            _state->AngularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(ToBullet(torque));
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + ToBullet(torque));
            break;
    }
    body.activate(true);
}

void Rigidbody::AddRelativeTorque(const Vec3& localTorque, ForceMode mode) {
    AddTorque(Rotation() * localTorque, mode);
}

// Pose

Vec3 Rigidbody::Position() const {
    return Live() ? _state->Current.Position : Object().Position();
}

Quat Rigidbody::Rotation() const {
    return Live() ? _state->Current.Rotation : Object().Rotation();
}

void Rigidbody::SetPosition(const Vec3& position) {
    // Only the transform is changed; the body follows once the world handles the move.
    Object().SetPosition(position);
}

void Rigidbody::SetRotation(const Quat& rotation) {
    Object().SetRotation(rotation);
}

void Rigidbody::MovePosition(const Vec3& position) {
    if (!Live() || !_kinematic) return SetPosition(position);
    // Starts from a target already set, so `MovePosition` and `MoveRotation` combine in either
    // order. Without one, the untouched half keeps the current pose; a repeated call replaces its
    // own half.
    RigidPose target = _state->Target.value_or(_state->Current);
    target.Position = position;
    _state->Target = target;
}

void Rigidbody::MoveRotation(const Quat& rotation) {
    if (!Live() || !_kinematic) return SetRotation(rotation);
    RigidPose target = _state->Target.value_or(_state->Current);
    target.Rotation = rotation;
    _state->Target = target;
}

// Sleep

bool Rigidbody::IsSleeping() const {
    // A kinematic body or one out of the world never counts as asleep.
    return Live() && !_kinematic && !_state->Body->isActive();
}

void Rigidbody::Sleep() {
    if (!Live() || _kinematic) return;
    // Velocities are cleared first so that the body does not resume its old motion when woken.
    _state->Body->setLinearVelocity(btVector3(0, 0, 0));
    _state->Body->setAngularVelocity(btVector3(0, 0, 0));
    _state->Body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    // Unlike `Sleep`, this also acts on kinematic bodies; `true` makes Bullet activate those as
    // well.
    if (Live()) _state->Body->activate(true);
}

}  // namespace bly
