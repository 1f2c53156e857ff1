/*
 * Works out what follows from a cell's description: which sides are open, how high the road runs,
 * and what the template and its component class are called. Nothing is cached, so each answer
 * reflects the fields as they stand. Openness comes from the lane counts alone, and the name is
 * assembled from the kind, the open sides and the look. Since designs are ordered by that name,
 * changing a piece of it also changes how they sort and which ones count as equal.
 */
#include "town/CellDesign.h"

namespace bly::town {

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Road:
            return "road";
        case Kind::Signals:
            return "signals";
        case Kind::Priority:
            return "priority";
        case Kind::Roundabout:
            return "roundabout";
        case Kind::Overpass:
            return "overpass";
        case Kind::Tunnel:
            return "tunnel";
        case Kind::Slope:
            return "slope";
        case Kind::Hospital:
            return "hospital";
        case Kind::Fuel:
            return "fuel";
        case Kind::CarWash:
            return "carwash";
        case Kind::Toll:
            return "toll";
        case Kind::Ferry:
            return "ferry";
    }
    // Reached only by a value outside the enumeration, as every kind returns above.
    return "road";
}

const char* LookName(Look look) {
    switch (look) {
        case Look::Centre:
            return "centre";
        case Look::Suburbs:
            return "suburbs";
        case Look::Industry:
            return "industry";
        case Look::Harbour:
            return "harbour";
        case Look::Farmland:
            return "farmland";
        case Look::Hills:
            return "hills";
    }
    return "suburbs";
}

int CellDesign::OpenCount() const {
    int count = 0;
    for (Side s : AllSides) count += Open(s);
    return count;
}

// Combining with OR relies on each Side value being its own bit, unlike Index(s), which gives a
// position in Lanes.
int CellDesign::ExitFlags() const {
    int flags = 0;
    for (Side s : AllSides)
        if (Open(s)) flags |= static_cast<int>(s);
    return flags;
}

// The count rules out junctions, which can also have a facing pair open.
bool CellDesign::Straight() const {
    return OpenCount() == 2 && ((Open(Side::N) && Open(Side::S)) || (Open(Side::W) && Open(Side::E)));
}

// Points are measured from the cell's centre. On an overpass the answer depends on x alone, so a
// point of the west-east road under the bridge also gets the deck's height.
float CellDesign::Height(const Vec2& p) const {
    if (Type == Kind::Overpass) return std::abs(p.x) < 7 ? DeckHeight : 0;
    if (Type != Kind::Slope) return 0;
    // Along the climb from -Half to +Half, eased at both ends so the neighbours meet it level.
    const float along = glm::dot(p, Out(High));
    // Without the clamp, a point beyond the rim would follow the cubic back off its end value.
    const float t = glm::clamp((along + Half) / CellSize, 0.f, 1.f);
    // A quarter of the way along gives about 0.16 of the rise, the middle exactly half.
    return SlopeRise * t * t * (3 - 2 * t);
}

float CellDesign::SideHeight(Side s) const {
    if (Type == Kind::Overpass) return s == Side::N || s == Side::S ? DeckHeight : 0;
    // On a slope the High side gets the full rise, the opposite side 0, and the two flanks half.
    return Height(Out(s) * Half);
}

std::string CellDesign::Name() const {
    std::string name = KindName(Type);
    name += '_';
    for (Side s : AllSides)
        if (Open(s)) name += Letter(s) + std::to_string(LanesOn(s));
    // High and Facility enter the name only for the kinds that use them, so two plain roads
    // differing only there share one name.
    if (Type == Kind::Slope) name += std::string("_up") + Letter(High);
    if (Type == Kind::Hospital || Type == Kind::Fuel || Type == Kind::CarWash)
        name += std::string("_at") + Letter(Facility);
    if (Home) name += "_home";
    if (Site) name += "_site";
    return name + "_" + LookName(Style);
}

std::string CellDesign::ClassName() const {
    bool wide = false;
    // One side with more than one lane is enough, and only the Signals case looks at the result.
    for (int lanes : Lanes) wide = wide || lanes > 1;
    switch (Type) {
        case Kind::Signals:
            return wide ? "Zo4LineRTIntersection" : "ZoIntersection";
        case Kind::Priority:
            return "ZoRTIntersection";
        case Kind::Roundabout:
            return "ZoRoundabout";
        case Kind::Overpass:
            return "ZoOverpassIntersection";
        case Kind::Hospital:
            return "ZoHospitalCell";
        case Kind::Fuel:
            return "ZoFuelStationCell";
        default:
            return "ZoCell";
    }
}

}  // namespace bly::town
