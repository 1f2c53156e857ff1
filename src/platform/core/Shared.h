#pragma once

#include <memory>
#include <type_traits>
#include <vector>

namespace bly {

/// Holds the one-a-game objects: services, the player's record, counters and first-show flags. `Runtime` owns it, so
/// no game state lives in a static and a test can start a fresh game in the same process.
/// Objects end in the reverse order of their construction.
class SharedStore {
public:
    SharedStore();
    ~SharedStore();
    SharedStore(const SharedStore&) = delete;

    template <class T>
    static T* Find() {
        const size_t slot = SlotOf<T>();
        return _current && slot < _current->_slots.size() ? static_cast<T*>(_current->_slots[slot]) : nullptr;
    }
    /// Makes `object` the answer to `Shared<T>()`.
    template <class T>
    static T& Install(std::unique_ptr<T> object) {
        T& installed = *object;
        Adopt(SlotOf<T>(), std::move(object));
        return installed;
    }
    [[noreturn]] static void FailMissing(const char* type);

private:
    template <class T>
    static size_t SlotOf() {
        static const size_t slot = _slotCount++;
        return slot;
    }
    static void Adopt(size_t slot, std::shared_ptr<void> object);

    inline static SharedStore* _current = nullptr;
    inline static size_t _slotCount = 0;
    std::vector<void*> _slots;
    std::vector<std::pair<size_t, std::shared_ptr<void>>> _owned;
};

/// The running game's one `T`, made on first use unless it was installed.
template <class T>
T& Shared() {
    if (T* found = SharedStore::Find<T>()) return *found;
    if constexpr (std::is_default_constructible_v<T>) {
        return SharedStore::Install(std::make_unique<T>());
    } else {
        SharedStore::FailMissing(typeid(T).name());
    }
}

}  // namespace bly
