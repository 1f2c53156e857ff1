/*
 * Lists a tag's text and two numbers as authored fields; `ObjectValue` has no entry.
 */
#include "platform/ui/Tag.h"

#include "platform/scene/Schema.h"

namespace bly {

void Tag::Describe(Schema& s) {
    s.Field("StringValue", &Tag::StringValue).Field("IntValue", &Tag::IntValue).Field("FloatValue", &Tag::FloatValue);
}

}  // namespace bly
