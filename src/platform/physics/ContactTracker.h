#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Ref.h"

class btDispatcher;

namespace bly {

class Collider;

/// Which pairs of colliders touch after each step, and the hooks for what changed since the step before.
class ContactTracker {
public:
    /// Reads the touching pairs from the contact points of the step just taken.
    void Gather(btDispatcher& dispatcher);
    /// Sends the exits, then the entries, each in the order of the colliders' creation.
    void Dispatch();
    /// The collider has left the world: its pairs end without an exit.
    void Forget(const Collider& collider);

    /// Pairs touching after the last step; for tests.
    size_t TouchingCount() const { return _touching.size(); }

private:
    struct Pair {
        uint64_t First = 0, Second = 0;  ///< Serials, lower first.
        Ref<Collider> A, B;              ///< In the same order.
        bool Trigger = false;
        Vec3 Point{0};
        Vec3 NormalOnA{0};  ///< From B towards A.
        float Impulse = 0;

        bool operator<(const Pair& other) const {
            return First != other.First ? First < other.First : Second < other.Second;
        }
        bool SameAs(const Pair& other) const { return First == other.First && Second == other.Second; }
    };

    static void SendTrigger(const Pair& pair, bool entering);
    static void SendCollision(const Pair& pair);

    std::vector<Pair> _touching;  ///< Sorted.
    std::vector<Pair> _gathered;
};

}  // namespace bly
