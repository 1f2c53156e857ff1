#pragma once

#include <any>
#include <string>

#include "platform/scene/Component.h"

namespace bly {

/// A value carried by a UI item, for the handler that the item fires: a text, a whole number, a number, and any object
/// of the game (a catalogue item, a patient), which scene data cannot write.
class Tag final : public Component {
public:
    std::string StringValue;
    int IntValue = 0;
    float FloatValue = 0;
    std::any ObjectValue;

    static void Describe(Schema& schema);

    /// The object value as a `T`, or none when it holds something else.
    template <class T>
    T* ObjectAs() {
        return std::any_cast<T>(&ObjectValue);
    }
};

}  // namespace bly
