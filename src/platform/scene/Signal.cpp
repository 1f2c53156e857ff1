/*
 * Calls a binding by looking its method name up in the target's schema; an unknown name does
 * nothing.
 */
#include "platform/scene/Signal.h"

#include "platform/scene/Component.h"
#include "platform/scene/Schema.h"

namespace bly {

void Binding::Call() const {
    Component* target = Target.Get();
    if (!target) return;
    if (const Schema::Invoker* invoke = target->Type().Fields().FindMethod(Method)) (*invoke)(*target, {});
}

}  // namespace bly
