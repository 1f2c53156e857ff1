#pragma once

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Component.h"
#include "traffic/TrafficWaypoint.h"

namespace bly {

class Material;
class MeshRenderer;
class Rigidbody;

/// What the two traffic drivers share: following the road graph from node to node, choosing a speed from the lane
/// limit, the car ahead, right of way, red lights, walkers and the player's beacons, and showing it on the lamps.
/// `SimpleTraffic` puts the chosen speed straight into its body's velocity; `TrafficLogic` turns it into pedals for
/// the vehicle physics. What differs between them is in `Tuning` and in the few virtual steps.
///
/// A car is registered on exactly the node it is heading for, and nowhere once it is back in the pool.
class TrafficCar : public Component {
public:
    /// The number a car has before its first node; the deadlock rule draws a real one below it.
    static constexpr int UnsetPriority = 2147483647;
    static constexpr int MaxNextDraws = 101;
    /// Beacons within this distance make traffic pull over, m.
    static constexpr float FreeRoadDistance = 50;
    /// A car slower than this counts as standing, km/h (and m/s for the physics car's own test).
    static constexpr float StandingSpeed = .1f;
    /// The deadlock crawl, m/s.
    static constexpr float CrawlSpeed = 3;
    static constexpr float TurnBlinkInterval = .4f;  ///< s
    /// Look-ahead re-test while something is ahead and while the road is clear, s.
    static constexpr float HitRetest = .04f, ClearRetest = .08f;
    /// A node this near that the car is already past counts as passed, trigger or not, m.
    static constexpr float PassedBesideReach = 8;
    /// A car coming the other way whose middle is this far from the car's way on keeps to its own lane, m: the
    /// look-ahead catches it as the car turns across its lane (leaving a roundabout beside the cars waiting to come
    /// on), and there is nothing to wait for.
    static constexpr float OncomingBeside = 2.2f;

    // Authored.
    float GroundOffset = 1;          ///< m from the ground to the car's origin.
    LayerMask Ground = 0;            ///< What the car stands on.
    LayerMask Traffic = 0;           ///< What the look-ahead sees.
    Ref<SceneObject> RaycastOrigin;  ///< Front of the car; its own object when unset.
    Ref<MeshRenderer> Body;
    int BodyColorSlot = 1;  ///< Negative: the spawner keeps the model's paint.
    Ref<MeshRenderer> BrakeLight, TurnLeftLight, TurnRightLight;

    /// Summed node-to-node distance, m.
    float TravelDistance = 0;
    int Priority = UnsetPriority;

    static void Describe(Schema& s);

    TrafficWaypoint* Next() const { return _next.Get(); }
    TrafficWaypoint* Forward() const { return _forward.Get(); }
    TrafficWaypoint* Last() const { return _last.Get(); }
    /// The spawner's placement: the node the car starts on (and is registered on).
    void SetNext(TrafficWaypoint* node);
    /// The desired speed at the start of the step, km/h.
    float Speed() const { return _speed; }
    float DesiredSpeed() const { return _desiredSpeed; }  ///< m/s
    void SetDesiredSpeed(float metresPerSecond) { _desiredSpeed = metresPerSecond; }
    float SpeedLimit() const { return _speedLimit; }  ///< km/h
    TurnDirection TurnSignal() const { return _turn; }
    bool BrakeLightOn() const { return _brakeIntensity > 0; }
    bool IsForcedDrive() const { return _forcedDrive; }
    /// Cause of the braking episode: 0 none, 1 red light, 2 right of way here, 3 right of way ahead, 4 walkers.
    int BrakeCause() const { return _brakeType; }
    /// Whether the look-ahead sees something, and what.
    bool SeesObstacle() const { return _hit; }
    const RaycastHit& LastHit() const { return _lastHit; }
    /// Where the look-ahead starts and the distance to the next node is measured from: the car's nose.
    Vec3 OriginPosition() const;
    /// The traffic car the look-ahead sees, if what it sees is one.
    const TrafficCar* CarHit() const;
    /// `other` comes the other way in a lane of its own, beside this car's way on to its next and look-ahead nodes.
    bool IsOncomingBeside(const TrafficCar& other) const;
    /// The player's vehicle ran into the car within the last `seconds`, or it has stayed by the car since and left
    /// it that long ago.
    bool KnockedByPlayer(double seconds) const;
    /// m from the car's box: the player's vehicle that ran into the car and stays this near still hems it in (a car
    /// knocked askew cannot find its lane with the van across its nose).
    static constexpr float LeanReach = 1.5f;
    /// s: a knock noted longer ago than this has ended, and a van seen close after it is a new meeting.
    static constexpr float LeanGap = .5f;

    /// Driven through the vehicle physics: the spawner sets it down on the ground and gives it its first node.
    virtual bool IsPhysical() const { return false; }
    /// Called by the spawner before it places a physics car.
    virtual void PrepareSpawn() {}
    /// Stopped: no more steps, body kinematic.
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    /// The car leaves the road: unregistered from its next node, which is forgotten with the look-ahead node.
    void Reset();
    /// Its next or its look-ahead node lies under `root`.
    bool IsDepending(const SceneObject& root) const;
    /// This car must give way to `other`: an approach of its next node has `other` heading for it.
    bool Depends(const TrafficCar& other) const;
    /// Cars in a chain of waiting that the deadlock rule follows.
    static constexpr int WaitChain = 6;
    /// This car stands and waits for `other`: it gives way to it, or it gives way to or queues behind a standing car
    /// that waits for it, down a chain of at most `depth` cars.
    bool WaitsFor(const TrafficCar& other, int depth = WaitChain) const;
    /// A draw from `node` that avoids closed nodes, with at most `MaxNextDraws` draws.
    static TrafficWaypoint* GetNextWaypoint(const TrafficWaypoint& node);
    /// The object with a rigid body at or above `object`.
    static SceneObject* GetRigidbodyGameObject(SceneObject& object);
    /// A car with right of way counts at a give-way line while it is this near the node it heads for, however slow,
    /// m, or while it would reach that node within `GiveWayGap` at its speed, s. One standing farther back, in a
    /// queue or just set down, leaves a gap to go in.
    static constexpr float GiveWayNear = 8, GiveWayGap = 4;
    /// `car`, heading for `approach`, is coming up to it soon enough to be given way to.
    static bool IsComing(const TrafficCar& car, const TrafficWaypoint& approach);
    /// A car of either kind heading for this node is coming up to it.
    static bool HasCarsComing(const TrafficWaypoint& node);

    // Braking helpers, over this step.
    static float GetTimeToImpact(float speed, float distance);
    float StopVehicleImpact(float timeToImpact, int cause);
    float StopVehicleTime(float brakeTime, int cause);

    /// The differences between the drivers, as numbers.
    struct Tuning {
        float MaxCheckDistance;   ///< m: the look-ahead reaches clamp(speed km/h × 0.5, 5, this)
        float FarBand, MidBand;   ///< m: hit bands [Far..) slow to a third, [Mid..Far) to a quarter, [3..Mid) stop
        float FreeRoadShift;      ///< m to the right of the node while pulling over
        bool AdoptsFirstNode;     ///< A car without a next node takes the first it enters
        bool BlendsLimitForward;  ///< The free-road limit blends toward the look-ahead node's
        /// m beside a node it is past that the car must be for the node to count as passed without its trigger
        float PassedBesideOffset;
    };

    /// The node entry: `node` is the trigger just entered.
    void EnterNode(TrafficWaypoint& node);

protected:
    explicit TrafficCar(const Tuning& tuning) : _tuning(tuning) {}

    virtual void Register(TrafficWaypoint& node) = 0;
    virtual void Unregister(TrafficWaypoint& node) = 0;
    virtual bool IsRegisteredOn(const TrafficWaypoint& node) const = 0;
    /// Standing still, for the deadlock rule.
    virtual bool IsStanding() const = 0;
    /// The car's look-ahead test against `Traffic`; fills `hit` and says whether something is there.
    virtual bool LookAhead(const Vec3& direction, RaycastHit& hit) = 0;
    /// The speed at a red light at `_next`, m/s; `_distance` is set.
    virtual float RedLightSpeed() = 0;
    /// Pooled at the end of the loaded road.
    void ReturnToPool();

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnDisable() override;

    /// The shared part of a step: the aim point and the desired speed. `limitFirst` approaches the lane limit before
    /// the look-ahead (simple car) instead of only while the road is clear (physics car).
    void ChooseSpeed(const Vec3& driveDirection, bool limitFirst);
    /// −1 when the road is free, else a speed in m/s.
    float UpdateTrafficObstacles();
    /// A contact is heard once, as it begins: a van that stays against or just by the car it ran into is still its
    /// knock.
    void NoteLeaning();
    /// Stops the body dead, at a line.
    void HoldStill();
    /// Brake and turn lamps.
    void UpdateLamps(bool braking);

    Ref<TrafficWaypoint> _next, _forward, _last;
    /// Node triggers the car is inside now. Nodes closer together than a car's length overlap it at once, and the
    /// entry of the later one comes before it is the next: the car takes it when it becomes the next.
    std::vector<Ref<TrafficWaypoint>> _inside;
    Ref<Rigidbody> _body;
    Vec3 _aim{0};
    float _totalDistance = 0;
    float _speedLimit = 0;
    float _trafficCheckDistance = 0;
    float _speed = 0;
    float _distance = 0;
    float _fwddistance = 0;
    float _desiredSpeed = 0;
    bool _forcedDrive = false;
    float _brakeAmount = -1;
    int _brakeType = 0;
    double _nextRay = 0;
    RaycastHit _lastHit;
    bool _hit = false;
    Material* _brakeMat = nullptr;
    Material* _turnLeftMat = nullptr;
    Material* _turnRightMat = nullptr;
    Color _brakeGlow = Color::Black, _turnGlow = Color::Black;  ///< The lamps' emission when lit.
    float _brakeIntensity = 0, _turnIntensity = 0;
    double _turnBlinkTime = 0;
    TurnDirection _turn = TurnDirection::None;
    /// Game time the player's vehicle last ran into the car, or was last seen by it after that, s.
    double _knockedAt = -1e9;

private:
    void Advance(TrafficWaypoint& node);
    void PassBeside();
    /// Why the road ahead is not free at an approach list, or −1.
    float GiveWay(const TrafficWaypoint& node, float brakeTime, int cause);
    /// m/s² that stop the desired speed in `seconds`; the first of a braking episode, or of a new cause, is kept.
    float BrakingRate(float seconds, int cause);

    Tuning _tuning;
};

}  // namespace bly
