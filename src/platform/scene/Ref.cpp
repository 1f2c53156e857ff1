#include "platform/scene/Ref.h"

#include <stdexcept>

namespace bly {
namespace {

// Slots whose owner has ended, for the next `Tracked` to take. Generations count on, so an old handle stays dead.
std::vector<uint32_t> freeSlots;

}  // namespace

std::vector<uint32_t> Lifetime::_generations{0};  // Slot 0 is never handed out.

Tracked::Tracked() {
    auto& generations = Lifetime::_generations;
    if (freeSlots.empty()) {
        _life._slot = static_cast<uint32_t>(generations.size());
        generations.push_back(0);
    } else {
        _life._slot = freeSlots.back();
        freeSlots.pop_back();
    }
    uint32_t& generation = generations[_life._slot];
    if (++generation == 0) ++generation;  // 0 means "nothing".
    _life._generation = generation;
}

void Tracked::EndLife() {
    if (_life._generation == 0) return;
    uint32_t& generation = Lifetime::_generations[_life._slot];
    if (++generation == 0) ++generation;
    freeSlots.push_back(_life._slot);
    _life._generation = 0;
}

void FailEmptyRef() {
    throw std::logic_error("a reference whose target is gone, or was never set, was used");
}

}  // namespace bly
