#pragma once

#include <string>
#include <string_view>

#include "platform/core/Color.h"

namespace bly {

// Colours written into label texts, as the labels read them: "[FF0000]red[-]".

/// "[RRGGBB]", or "[RRGGBBAA]" with alpha.
std::string ColorCode(const Color& color, bool withAlpha = false);
/// The text in that colour, closed with "[-]".
std::string Colored(std::string_view text, const Color& color);
/// The text without its colour codes, as a player reads it.
std::string StripColorCodes(std::string_view text);

}  // namespace bly
