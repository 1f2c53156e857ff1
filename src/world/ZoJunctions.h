#pragma once

#include "world/ZoCell.h"

namespace bly {

// Junction kinds whose arrows depend on which other sides of the cell are open. "Left open" means the side on the
// left of the movement is open, and so on.

/// Four lanes, right turns.
class Zo4LineRTIntersection : public ZoCell {
public:
    Ref<SceneObject> RightOn, RightOff, LeftOn, LeftOff, StraightL, StraightR;

    static void Describe(Schema& s);
    void ShowDirectionArrow(ZoDirection cellentry, ZoDirection cellexit) override;
};

/// Right turns only have arrows of their own; the rest are the plain cell's.
class ZoRTIntersection : public ZoCell {
public:
    Ref<SceneObject> ArrowOff, ArrowOn;

    static void Describe(Schema& s);
    void ShowDirectionArrow(ZoDirection cellentry, ZoDirection cellexit) override;
};

class ZoOverpassIntersection : public ZoCell {
public:
    Ref<SceneObject> ArrowRightOff, ArrowRightOn, ArrowLeftOn, ArrowLeftOff, ArrowStraightL, ArrowStraightR;

    static void Describe(Schema& s);
    void ShowDirectionArrow(ZoDirection cellentry, ZoDirection cellexit) override;
};

/// One arrow per kind of movement, turned to the entry side: 0 right turn, 1 straight, 2 left turn, 3 U-turn.
class ZoRoundabout : public ZoCell {
public:
    std::vector<Ref<SceneObject>> Arrows;

    static void Describe(Schema& s);
    void ShowDirectionArrow(ZoDirection cellentry, ZoDirection cellexit) override;
};

}  // namespace bly
