/*
 * Holds animators sorted by serial and evaluates the running ones with scaled or unscaled frame
 * time.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Clock.h"

namespace bly {

void AnimationSystem::Add(Animator& animator) {
    // Prevents a double entry and drops dead references, so the search below meets none.
    Remove(animator);
    const auto at =
        std::upper_bound(_animators.begin(), _animators.end(), animator.Serial(),
                         [](uint64_t serial, const Ref<Animator>& other) { return other && serial < other->Serial(); });
    _animators.insert(at, Ref<Animator>(&animator));
}

void AnimationSystem::Remove(Animator& animator) {
    std::erase_if(_animators, [&](const Ref<Animator>& other) { return !other || other.Get() == &animator; });
}

void AnimationSystem::OnAnimate() {
    // An animation event may add or remove animators: work on a copy.
    const std::vector<Ref<Animator>> animators = _animators;
    // Checked again at each turn, because an event of an earlier animator may have stopped or
    // destroyed this one.
    for (const Ref<Animator>& animator : animators)
        if (Animator* running = animator.Get(); running && running->IsRunning())
            running->Evaluate(running->UnscaledTime ? Time().UnscaledDelta : Time().Delta);
}

}  // namespace bly
