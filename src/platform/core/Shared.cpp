#include "platform/core/Shared.h"

#include <stdexcept>
#include <string>

namespace bly {

SharedStore::SharedStore() {
    if (_current) throw std::logic_error("only one game can run at a time");
    _current = this;
}

SharedStore::~SharedStore() {
    // Last made, first ended; an object may still ask for one made before it while it ends.
    while (!_owned.empty()) {
        auto [slot, object] = std::move(_owned.back());
        _owned.pop_back();
        object.reset();
        if (slot < _slots.size()) _slots[slot] = nullptr;
    }
    _current = nullptr;
}

void SharedStore::Adopt(size_t slot, std::shared_ptr<void> object) {
    if (!_current) throw std::logic_error("no game is running");
    auto& slots = _current->_slots;
    if (slot >= slots.size()) slots.resize(slot + 1, nullptr);
    slots[slot] = object.get();
    _current->_owned.emplace_back(slot, std::move(object));
}

void SharedStore::FailMissing(const char* type) {
    throw std::logic_error(std::string("no shared ") + type + " was installed");
}

}  // namespace bly
