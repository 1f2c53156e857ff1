#pragma once

#include <functional>

namespace bly {

class Component;

/// The drive dialogs' shared entrance and exit: the alpha tween on the dialog's object fades it in from 0 and out
/// again, and the object is switched off at the end of the fade.
namespace DialogFade {

/// From alpha 0, with the tween's earlier finish handlers dropped.
void In(Component& dialog);
/// `closed` runs once the object is off.
void Out(Component& dialog, std::function<void()> closed = {});

}  // namespace DialogFade

}  // namespace bly
