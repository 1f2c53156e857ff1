#pragma once

#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/System.h"

namespace bly {

class Animator;

/// Runs the running animators after the per-frame hooks, in the order they were created: `Shared<AnimationSystem>()`.
class AnimationSystem final : public System {
public:
    AnimationSystem() : System(SystemOrder::Animation) {}

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void OnAnimate() override;

private:
    std::vector<Ref<Animator>> _animators;  ///< By creation order.
};

}  // namespace bly
