#pragma once

namespace bly {

/// What the car's sound needs of the vehicle's beacons: whether the alarm is on. The game's beacons implement it.
class SirenSwitch {
public:
    virtual bool IsActive() const = 0;

protected:
    ~SirenSwitch() = default;
};

}  // namespace bly
