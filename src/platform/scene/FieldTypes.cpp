/*
 * Reads rotations and colours into a local first, so that a document that fails leaves the field
 * as it was.
 */
#include "platform/scene/FieldTypes.h"

#include <nlohmann/json.hpp>

namespace bly {

void FieldType<Quat>::Read(const FieldReader& in, Quat& value) {
    Vec3 degrees;
    FieldType<Vec3>::Read(in, degrees);
    value = FromEuler(degrees);
}

void FieldType<Color>::Read(const FieldReader& in, Color& value) {
    if (in.IsText()) {
        const std::optional<Color> parsed = Color::Parse(in.Text());
        // A text without the `#` is refused even if `Color::Parse` can read it.
        if (!parsed || !in.Text().starts_with('#')) in.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        value = *parsed;
        return;
    }
    if (!in.IsList() || (in.Count() != 3 && in.Count() != 4))
        in.Fail("expected a colour \"#RRGGBB\", \"#RRGGBBAA\", [r, g, b] or [r, g, b, a]");
    // Alpha keeps its 1 when the list has three numbers: [1, 0, 0] becomes opaque red.
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < in.Count(); ++i) channels[i] = static_cast<float>(in.At(i).Number());
    value = {channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace bly
