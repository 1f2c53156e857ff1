#pragma once

#include "platform/scene/EnumNames.h"

namespace bly {

/// Each group has its own volume setting.
enum class AudioGroup { Effects, Music };

inline EnumNames<AudioGroup> NamesOf(AudioGroup) {
    return {{"Effects", AudioGroup::Effects}, {"Music", AudioGroup::Music}};
}

}  // namespace bly
