/*
 * Keeps the state of six gear buttons as a window over the gear list. `_start` is the forward gear
 * in slot 0, so a drivetrain index becomes a slot by taking away `FirstGear` and `_start`. `Fill`
 * rewrites every slot from `_start`, while `ShowGear` scrolls if needed and then moves the
 * highlight.
 */
#include "vehicle/GearWindow.h"

namespace bly {

void GearWindow::Fill(int gear) {
    for (int i = 0; i < ForwardSlots; ++i) {
        GearSlot& slot = _slots[i];
        const int forward = i + _start;
        const bool used = forward < _layout.ForwardGears;
        slot.Label = used ? std::to_string(forward + 1) : std::string();
        slot.IntValue = used ? forward : 0;
        slot.Enabled = used;
        slot.Highlighted = used && gear - _start - _layout.FirstGear == i;
    }
    GearSlot& reverse = _slots[ReverseSlot];
    reverse.Label = std::string(1, 'R');
    reverse.IntValue = -1;
    reverse.Enabled = true;
    reverse.Highlighted = gear == _layout.FirstReverse;
}

int GearWindow::SlotOf(int gear) const {
    if (gear == _layout.FirstReverse) return ReverseSlot;
    const int slot = gear - _layout.FirstGear - _start;
    return gear >= _layout.FirstGear && slot >= 0 && slot < ForwardSlots ? slot : -1;
}

void GearWindow::ShowGear(int gear, int shown) {
    if (gear == _layout.FirstReverse) {
        if (shown >= _layout.FirstGear) Highlight(SlotOf(shown), false);
        _start = 0;
        Fill(_layout.FirstGear);
        // `Fill` has just lit slot 0 for first gear; it goes dark again so that only R is lit.
        Highlight(0, false);
        Highlight(ReverseSlot, true);
        return;
    }
    const int index = gear - _layout.FirstGear;
    if (index < 0) return;
    if (index < _start) {
        _start = 0;
        Fill(gear);
    }
    if (shown >= 0) Highlight(shown == _layout.FirstReverse ? ReverseSlot : SlotOf(shown), false);
    // Two gears at a time: on reaching the window's last pair it moves on, on reaching its first pair it moves back.
    if (index / 2 == _start / 2 + 2 && index < _layout.ForwardGears && _start + ForwardSlots < _layout.ForwardGears) {
        // With seven gears, index 4 moves the start from 0 to 2 and lands in slot 2. Index 6 then
        // stays in slot 4, as 2 + 5 is not below 7.
        _start += 2;
        Fill(gear);
    } else if (index > 0 && index / 2 == _start / 2 && _start > 0) {
        _start -= 2;
        Fill(gear);
    }
    Highlight(index - _start, true);
}

}  // namespace bly
