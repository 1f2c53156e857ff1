/*
 * Picks the arrow at junctions where the same movement needs a different arrow depending on which
 * other sides are open. The overrides let MovementOf classify the entry and exit, then test the
 * open sides as seen from the entry and pass the result to ShowArrow. The roundabout ignores open
 * sides and instead turns one arrow per movement towards the entry.
 */
#include "world/ZoJunctions.h"

#include "platform/scene/Schema.h"

namespace bly {

void Zo4LineRTIntersection::Describe(Schema& s) {
    ZoCell::Describe(s);
    s.Field("RightOn", &Zo4LineRTIntersection::RightOn)
        .Field("RightOff", &Zo4LineRTIntersection::RightOff)
        .Field("LeftOn", &Zo4LineRTIntersection::LeftOn)
        .Field("LeftOff", &Zo4LineRTIntersection::LeftOff)
        .Field("StraightL", &Zo4LineRTIntersection::StraightL)
        .Field("StraightR", &Zo4LineRTIntersection::StraightR);
}

void Zo4LineRTIntersection::ShowDirectionArrow(ZoDirection entry, ZoDirection exit) {
    SceneObject* arrow = nullptr;
    switch (MovementOf(entry, exit)) {
        case Movement::Right:
            // The order settles a full crossing: with both left and ahead open the "on" arrow
            // wins. `RightOff` needs left closed and ahead open, and with neither open there is no
            // arrow.
            arrow = LeftOpen(entry) ? RightOn.Get() : AheadOpen(entry) ? RightOff.Get() : nullptr;
            break;
        case Movement::Left:
            arrow = RightOpen(entry) ? LeftOn.Get() : AheadOpen(entry) ? LeftOff.Get() : nullptr;
            break;
        case Movement::Straight:
            // When both sides are open the left variant is taken; `StraightR` appears only with
            // left closed.
            arrow = LeftOpen(entry) ? StraightL.Get() : RightOpen(entry) ? StraightR.Get() : nullptr;
            break;
        // A U-turn ends here and reaches ShowArrow as null.
        default:
            break;
    }
    ShowArrow(arrow);
}

void ZoRTIntersection::Describe(Schema& s) {
    ZoCell::Describe(s);
    s.Field("ArrowOff", &ZoRTIntersection::ArrowOff).Field("ArrowOn", &ZoRTIntersection::ArrowOn);
}

void ZoRTIntersection::ShowDirectionArrow(ZoDirection entry, ZoDirection exit) {
    switch (MovementOf(entry, exit)) {
        case Movement::Right:
            // The same rule as for the right turn in Zo4LineRTIntersection: left open decides
            // first, ahead second.
            ShowArrow(LeftOpen(entry) ? ArrowOn.Get() : AheadOpen(entry) ? ArrowOff.Get() : nullptr);
            break;
        case Movement::Left:
        case Movement::Straight:
            ZoCell::ShowDirectionArrow(entry, exit);
            break;
        // Unlike the junctions that pass null on, a U-turn here returns without calling ShowArrow,
        // so this method changes no arrow.
        default:
            break;
    }
}

void ZoOverpassIntersection::Describe(Schema& s) {
    ZoCell::Describe(s);
    s.Field("ArrowRightOff", &ZoOverpassIntersection::ArrowRightOff)
        .Field("ArrowRightOn", &ZoOverpassIntersection::ArrowRightOn)
        .Field("ArrowLeftOn", &ZoOverpassIntersection::ArrowLeftOn)
        .Field("ArrowLeftOff", &ZoOverpassIntersection::ArrowLeftOff)
        .Field("ArrowStraightL", &ZoOverpassIntersection::ArrowStraightL)
        .Field("ArrowStraightR", &ZoOverpassIntersection::ArrowStraightR);
}

void ZoOverpassIntersection::ShowDirectionArrow(ZoDirection entry, ZoDirection exit) {
    SceneObject* arrow = nullptr;
    switch (MovementOf(entry, exit)) {
        case Movement::Right:
            // Ahead is tested first here, the reverse of Zo4LineRTIntersection: with left and
            // ahead both open this gives `ArrowRightOff`, where the other gives `RightOn`. The
            // left turn below follows the same order, so the two methods cannot be merged as they
            // stand.
            arrow = AheadOpen(entry) ? ArrowRightOff.Get() : LeftOpen(entry) ? ArrowRightOn.Get() : nullptr;
            break;
        case Movement::Left:
            arrow = AheadOpen(entry) ? ArrowLeftOff.Get() : RightOpen(entry) ? ArrowLeftOn.Get() : nullptr;
            break;
        case Movement::Straight:
            arrow = LeftOpen(entry) ? ArrowStraightL.Get() : RightOpen(entry) ? ArrowStraightR.Get() : nullptr;
            break;
        default:
            break;
    }
    ShowArrow(arrow);
}

void ZoRoundabout::Describe(Schema& s) {
    ZoCell::Describe(s);
    s.Field("Arrows", &ZoRoundabout::Arrows);
}

void ZoRoundabout::ShowDirectionArrow(ZoDirection entry, ZoDirection exit) {
    int index = -1;
    switch (MovementOf(entry, exit)) {
        case Movement::Right:
            index = 0;
            break;
        case Movement::Straight:
            index = 1;
            break;
        case Movement::Left:
            index = 2;
            break;
        case Movement::UTurn:
            index = 3;
            break;
        // A pair that is no movement leaves the arrows as they are.
        default:
            return;
    }
    // The list may be shorter than four or have empty slots; such a movement returns early, before
    // ShowArrow is called.
    SceneObject* arrow = index < static_cast<int>(Arrows.size()) ? Arrows[index].Get() : nullptr;
    if (!arrow) return;
    // South is the unrotated pose, so the arrows are laid out for an entry from there. East is the
    // fallback with 270 degrees.
    const float yaw = entry == ZoDirection::ZoNorth   ? 180
                      : entry == ZoDirection::ZoSouth ? 0
                      : entry == ZoDirection::ZoWest  ? 90
                                                      : 270;
    // The parent must be set before the pose, since the local pose counts from the parent: zero
    // position then means this cell's origin and the yaw is relative to the cell.
    arrow->SetParent(&Object(), false);
    arrow->SetLocalPose(Vec3(0), FromEuler(Vec3(0, yaw, 0)));
    ShowArrow(arrow);
}

}  // namespace bly
