/*
 * Writes and removes the bracketed colour codes of label texts. Codes do not nest here: stripping
 * takes out each code by itself, without pairing an opening one with its "[-]".
 */
#include "platform/ui/HexColor.h"

namespace bly {

std::string ColorCode(const Color& color, bool withAlpha) {
    return "[" + color.ToHex(withAlpha) + "]";
}

std::string Colored(std::string_view text, const Color& color) {
    return ColorCode(color) + std::string(text) + "[-]";
}

std::string StripColorCodes(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[') {
            const size_t end = text.find(']', i);
            if (end != std::string_view::npos) {
                const std::string_view inside = text.substr(i + 1, end - i - 1);
                // The length is checked as well, so other bracketed text stays: "[FF0000]red[-]
                // [OK]" becomes "red [OK]".
                const bool hex = (inside.size() == 6 || inside.size() == 8) && Color::Parse(inside).has_value();
                if (inside == "-" || hex) {
                    // The loop's own step then moves past the bracket.
                    i = end;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace bly
