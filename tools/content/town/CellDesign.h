#pragma once

// The description of one road cell template. Everything a template holds (its road and collider, its lanes and
// their triggers, right of way, arrows and destination markers) is made from one of these, so they cannot disagree.

#include <array>
#include <string>

#include "town/TownTypes.h"

namespace bly::town {

enum class Kind {
    Road,      ///< Two open sides: a straight, a bend, or a four-lane road narrowing to two.
    Signals,   ///< A junction with traffic lights.
    Priority,  ///< A junction where the side roads give way to the through road.
    Roundabout,
    Overpass,  ///< The north-south road crosses on a bridge; slip roads make the right turns.
    Tunnel,
    Slope,
    Hospital,
    Fuel,
    CarWash,
    Toll,
    Ferry,
};

/// How a district looks: its ground, its kerbs, its closing walls.
enum class Look { Centre, Suburbs, Industry, Harbour, Farmland, Hills };

const char* KindName(Kind kind);
const char* LookName(Look look);

struct CellDesign {
    Kind Type = Kind::Road;
    Look Style = Look::Suburbs;
    std::array<int, 4> Lanes{};  ///< Per side (game order): lanes each way, 0 for a closed side.
    Side High = Side::N;         ///< A slope climbs towards this side.
    Side Facility = Side::N;     ///< The closed side a hospital, fuel station or car wash stands on.
    bool Site = false;           ///< A patient can lie beside the road.
    bool Home = false;           ///< The home hospital, with the garage.

    bool Open(Side s) const { return Lanes[Index(s)] > 0; }
    int LanesOn(Side s) const { return Lanes[Index(s)]; }
    int OpenCount() const;
    /// The game's flags of the open sides.
    int ExitFlags() const;
    /// Both open sides face each other.
    bool Straight() const;
    /// The road's height at a plan point, relative to the cell's altitude.
    float Height(const Vec2& p) const;
    /// The road's height where it leaves by side `s`.
    float SideHeight(Side s) const;

    /// Unique among all designs: the template's file name.
    std::string Name() const;
    /// The cell component's class.
    std::string ClassName() const;
    bool operator<(const CellDesign& other) const { return Name() < other.Name(); }
};

}  // namespace bly::town
