#pragma once

#include <array>
#include <string>

namespace bly {

/// Where the gears sit in a drivetrain's ratio array, [reverse..., 0, first, ...].
struct GearLayout {
    int FirstReverse = 0;
    int Neutral = 1;
    int FirstGear = 2;
    int ForwardGears = 5;  ///< Positive ratios.
};

/// What one gear button of the manual panel shows.
struct GearSlot {
    std::string Label;
    int IntValue = 0;  ///< The forward gear counted from 0; negative on R.
    bool Enabled = false;
    bool Highlighted = false;
};

/// The manual gearbox panel: five forward slots that scroll two gears at a time over a gearbox with more than five,
/// and R. It only decides what the buttons show; `PlayerInput` puts it on the widgets.
class GearWindow {
public:
    static constexpr int ForwardSlots = 5;
    static constexpr int ReverseSlot = 5;

    void SetLayout(const GearLayout& layout) { _layout = layout; }
    /// Shows the window from its first slot for `gear` (a drivetrain index) highlighted.
    void Fill(int gear);
    /// The drivetrain reached `gear`: scroll and move the highlight. `shown` is the gear shown before, or -1.
    void ShowGear(int gear, int shown);
    /// Back to first gear at the first slot.
    void Restart() {
        _start = 0;
        Fill(_layout.FirstGear);
    }

    const std::array<GearSlot, 6>& Slots() const { return _slots; }
    /// The forward gear (from 0) in slot 0.
    int Start() const { return _start; }
    /// The manual slot of a drivetrain gear, or -1 when it is not in the window.
    int SlotOf(int gear) const;

private:
    void Highlight(int slot, bool on) {
        if (slot >= 0 && slot < 6) _slots[slot].Highlighted = on;
    }

    GearLayout _layout;
    int _start = 0;
    std::array<GearSlot, 6> _slots{};
};

}  // namespace bly
