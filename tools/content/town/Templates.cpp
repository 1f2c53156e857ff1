/*
 * Builds the JSON templates of the town: cells with their lane nodes, arrows, signals and
 * colliders, the placed objects, the arrows and the manager that lists them. CellTemplate does the
 * main work, filling a cell component and a list of child objects side by side; the component
 * points at the children by name, so a name and its reference must change together. Components
 * decides whether models and colliders are written, while the named objects of a cell stay mostly
 * the same either way. Nothing is stored between calls, and the results are returned for the
 * caller to save.
 */
#include "town/Templates.h"

#include <algorithm>
#include <cmath>

#include "data/GameLayers.h"
#include "town/TownPlan.h"

namespace bly::town {

using Json = nlohmann::ordered_json;

namespace {

constexpr float ArrowHeight = 2.9f;    ///< Where the plain cell shows its arrows.
constexpr float SignalKerbGap = 0.4f;  ///< A signal post stands this far onto the pavement, clear of the walkers.
constexpr float SignalCycleTime = 12;  ///< s of green a phase.
// Counts from zero: ManagerTemplate lists "@traffic/pedestrian_0" to "@traffic/pedestrian_4", so a
// higher number needs a further template of that name.
constexpr int PedestrianLooks = 5;
constexpr float ForecourtDepth =
    4.2f;  ///< m of walkable strip before a hospital's front     ///< "traffic/pedestrian_0" and on
/// Street figures the town ever makes: enough that the streets in sight have people, few enough to cost little.
constexpr int PedestrianFigures = 12;

// Rounds to three decimals: 1.23456 becomes 1.235. A tiny negative such as -0.0004 rounds to -0,
// which compares equal to 0 and is therefore returned as plain 0.
float Round3(float v) {
    const float r = std::round(v * 1000) / 1000;
    return r == 0 ? 0 : r;  // no "-0"
}
constexpr float LampRange = 14;  ///< m: a 6 m lamp lights a pool about 16 m across, kerb to kerb.
constexpr float LampIntensity = 6;

Json Vec(const Vec3& v) {
    return Json::array({Round3(v.x), Round3(v.y), Round3(v.z)});
}
// Used here for objects inside the same template, so the name must match a child's "name" exactly.
// References to other templates start with "@" instead, as in ManagerTemplate.
Json Ref(const std::string& name) {
    return "#" + name;
}
// Turns a bit mask of sides into a list of flag names, in the order of AllSides whatever the mask.
// A mask of 0 gives an empty array, not null.
Json Sides(int flags) {
    Json list = Json::array();
    for (Side s : AllSides)
        if (flags & static_cast<int>(s)) list.push_back(FlagName(s));
    return list;
}
Json ModelComponent(const std::string& model) {
    return Json{{"type", "ModelInstance"}, {"Model", model}};
}

std::string ArrowModel(const std::string& kind) {
    return "town/" + kind;
}

/// An arrow object of the cell, hidden until the route asks for it, pointing along `heading`.
Json Arrow(const std::string& name, const std::string& kind, const Vec2& at, float height, const Vec2& heading,
           const Components& use) {
    Json arrow{{"name", name},
               {"active", false},
               {"position", Vec(Local(at, height))},
               {"rotation", Json::array({0, Round3(YawOf(heading)), 0})}};
    // Without models the object is still written, so the cell's reference to it finds a target.
    if (use.Models) arrow["components"] = Json::array({ModelComponent(ArrowModel(kind))});
    return arrow;
}

/// A facility arrow: chevrons that point the way in (or out); the cell shows those facing the player's way.
Json Chevrons(const std::string& name, const Vec2& at, float height, const Vec2& into, const Vec2& along,
              const Components& use) {
    Json arrow{{"name", name}, {"active", false}, {"position", Vec(Local(at, height))}};
    Json children = Json::array();
    int k = 0;
    // The parent has no rotation, so these yaws are directions in the cell itself. The order fixes
    // the names: Chevron0 points into the drive, Chevron1 along the road and Chevron2 back along
    // it.
    for (const Vec2& d : {into, along, -along}) {
        Json c{{"name", "Chevron" + std::to_string(k++)}, {"rotation", Json::array({0, Round3(YawOf(d)), 0})}};
        if (use.Models) c["components"] = Json::array({ModelComponent(ArrowModel("arrow_straight"))});
        children.push_back(c);
    }
    arrow["children"] = children;
    return arrow;
}

// Names the movement from entry side e to exit side x as the driver sees it. What is neither
// opposite, right nor the same side must be left, so the left case needs no test of its own.
// CellTemplate skips equal sides, so the U-turn result does not arise from there.
const char* MovementKind(Side e, Side x) {
    if (x == Opposite(e)) return "arrow_straight";
    if (x == RightOf(e)) return "arrow_right";
    if (x == e) return "arrow_uturn";
    return "arrow_left";
}

/// A junction's signal heads, one on the kerb at the right of each approach facing its traffic (hung over the road
/// on an arm where the approach has two lanes), and the controller that cycles them: the facing approaches share a
/// phase, so left turns give way to the oncoming traffic as the lanes say. The controller comes after the heads, so
/// that their lamps are found before it first switches them.
void Signals(const CellDesign& design, const LaneGraph& lanes, const Components& use, Json& children) {
    std::vector<Side> sides;
    // Stop nodes alone decide where signals stand. A cell whose lanes have none leaves below with
    // no head and no controller added.
    for (Side s : AllSides)
        if (!lanes.StopNodes[Index(s)].empty()) sides.push_back(s);
    if (sides.empty()) return;
    const float mouth = JunctionMouth(design);
    for (Side s : sides) {
        // Out(s) points away from the cell, so arriving traffic drives along -o and its right is
        // taken from that direction. For the north arm the traffic heads south and its right-hand
        // kerb is the western one.
        const Vec2 o = Out(s), in = RightHand(-o);
        const int count = design.LanesOn(s);
        // One metre outside the junction's mouth, then sideways by half the carriageway plus the
        // kerb gap. With a carriageway 8 m wide that is 4.4 m from the road's centre line.
        const Vec2 at = o * (mouth + 1) + in * (CarriagewayWidth(count) / 2 + SignalKerbGap);
        Json head{{"name", std::string("Signal") + Letter(s)},
                  {"position", Vec(Local(at, design.Height(at) + KerbHeight))},
                  {"rotation", Json::array({0, Round3(YawOf(o)), 0})}};
        if (use.Models) {
            // Starts from the include and merges the head into it, because the ordered JSON type
            // keeps insertion order: "include" comes first, then name, position and rotation. The
            // head's own name has to survive the merge, as the controller refers to it.
            Json include{{"include", count > 1 ? "traffic/signal_head_arm" : "traffic/signal_head"}};
            include.update(head);
            head = include;
        }
        children.push_back(head);
    }
    // Heads made without models are bare named positions with no include behind them, so no
    // controller is written for them.
    if (!use.Models) return;
    Json sets = Json::array();
    // Two passes make at most two phases, north with south and then west with east. A T-junction
    // with stops on N, S and E gets one set of two heads and one set of a single head.
    for (const bool northSouth : {true, false}) {
        Json lights = Json::array(), nodes = Json::array();
        for (Side s : sides) {
            if ((s == Side::N || s == Side::S) != northSouth) continue;
            lights.push_back(Ref(std::string("Signal") + Letter(s)));
            for (const std::string& n : lanes.StopNodes[Index(s)]) nodes.push_back(Ref(n));
        }
        // A pair of sides without stops would make a phase that gives green to nobody, so it is
        // left out. If just N and S have stop nodes, the list holds one set.
        if (!nodes.empty()) sets.push_back(Json{{"Lights", lights}, {"Waypoints", nodes}});
    }
    children.push_back(
        Json{{"name", "Signals"},
             {"components",
              Json::array({Json{{"type", "TrafficManager"}, {"CycleTime", SignalCycleTime}, {"Sets", sets}}})}});
}

/// People strolling before the hospital's door: a strip of navigation mesh along its front, spots on it where they
/// stop a while, and the walkers, who keep clear of the arrival zone's middle.
void Forecourt(const ObjectKind& kind, Json& children) {
    const float front = kind.Depth / 2, half = kind.Width / 2;
    // The object's origin is at its centre and its front faces +z. A building 20 m deep has its
    // front at 10, so the strip runs from 10.3 to 14.2.
    const float near = front + 0.3f, far = front + ForecourtDepth;
    // The strip is one quad, 2 cm above the ground, cut into two triangles along the diagonal from
    // corner 0 to corner 2. Reordering corners or indices can turn the surface to face down. The
    // three walker names listed in the group must match the objects added at the end of this
    // function.
    children.push_back(
        Json{{"name", "Forecourt"},
             {"components",
              Json::array(
                  {Json{{"type", "NavMeshSurface"},
                        {"CollectChildren", false},
                        {"Vertices", Json::array({Json::array({-half, 0.02f, near}), Json::array({-half, 0.02f, far}),
                                                  Json::array({half, 0.02f, far}), Json::array({half, 0.02f, near})})},
                        {"Indices", Json::array({0, 1, 2, 0, 2, 3})}},
                   Json{{"type", "NPCAgentGroup"},
                        {"Agents", Json::array({Ref("Walker0"), Ref("Walker1"), Ref("Walker2")})}}})}});
    Json spots = Json::array();
    // Fractions of the half width, with a gap around 0. The z offsets of 1.6 and 2.6 m alternate
    // so the spots do not form a row, and both lie inside the strip, which ends 4.2 m from the
    // front.
    const float xs[] = {-0.85f, -0.55f, -0.3f, 0.3f, 0.55f, 0.85f};
    for (int i = 0; i < 6; ++i)
        spots.push_back(
            Json{{"name", "Spot" + std::to_string(i)},
                 {"position", Json::array({Round3(xs[i] * half), 0, Round3(front + (i % 2 ? 1.6f : 2.6f))})},
                 {"rotation", Json::array({0, i % 3 == 0 ? 180 : 0, 0})},
                 {"components", Json::array({Json{{"type", "NPCAgentTarget"}}})}});
    children.push_back(Json{{"name", "Spots"}, {"children", spots}});
    // Picks the included walker template and nothing else. The objects are still named Walker0 to
    // Walker2, and they share the "Spots" parent as their destinations.
    const int looks[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i)
        children.push_back(Json{{"include", "traffic/forecourt_walker_" + std::to_string(looks[i])},
                                {"name", "Walker" + std::to_string(i)},
                                {"position", Json::array({Round3((i - 1) * 0.6f * half), 0, Round3(front + 2)})},
                                {"set", Json{{":NPCAgent.Destinations", Json::array({Ref("Spots")})}}}});
}

}  // namespace

// ManagerTemplate refers to a cell by this path, so the saved location of the cell template has to
// agree with it.
std::string CellTemplateName(const CellDesign& design) {
    return "town/cells/" + design.Name();
}

Json CellTemplate(const CellDesign& design, int id, const LaneGraph& lanes, const CellShape& shape,
                  const Components& use) {
    Json cell{{"type", design.ClassName()}, {"PrefabId", id}, {"Exits", Sides(design.ExitFlags())}};
    // Indexed by Index(s), so the order must follow that function's: north, south, west, east. The
    // words become parts of field names such as "TrafficNorthEntries", and a side without lanes
    // gets no field at all.
    const char* sideNames[] = {"North", "South", "West", "East"};
    for (Side s : AllSides) {
        Json entries = Json::array(), exits = Json::array();
        for (const std::string& n : lanes.Entries[Index(s)]) entries.push_back(Ref(n));
        for (const std::string& n : lanes.Exits[Index(s)]) exits.push_back(Ref(n));
        if (!entries.empty()) cell[std::string("Traffic") + sideNames[Index(s)] + "Entries"] = entries;
        if (!exits.empty()) cell[std::string("Traffic") + sideNames[Index(s)] + "Exits"] = exits;
    }
    Json children = Json::array();

    // Lane nodes, each on its trigger. No car is set down on a signal's stop line or inside a junction's box.
    const auto isStopNode = [&](const std::string& name) {
        // Compares by name across the four sides' lists. The answer adds the "NoTruckSpawn" tag
        // below, together with the node's InsideBox flag.
        for (const auto& side : lanes.StopNodes)
            if (std::find(side.begin(), side.end(), name) != side.end()) return true;
        return false;
    };
    for (const LaneNode& n : lanes.Nodes) {
        Json wp{{"type", "TrafficWaypoint"}};
        // Optional fields are left out when empty. A node where a lane ends in this cell, for
        // example, has no "Destinations", while the speed limit is written for every node.
        if (!n.Next.empty()) {
            Json next = Json::array();
            for (const std::string& to : n.Next) next.push_back(Ref(to));
            wp["Destinations"] = next;
        }
        if (!n.Priorities.empty()) {
            Json first = Json::array();
            for (const std::string& p : n.Priorities) first.push_back(Ref(p));
            wp["AdditionalPriorities"] = first;
        }
        if (!n.Opposite.empty()) wp["Opposite"] = Ref(n.Opposite);
        wp["SpeedLimit"] = n.SpeedLimit;
        if (n.Turning != Turn::None) wp["Turn"] = n.Turning == Turn::Left ? "Left" : "Right";
        Json components = Json::array({wp});
        // The trigger is centred at half its height so that it stands on the node. It spans the
        // lane across the heading and is 1 m thick along it, since the node object is turned to
        // the lane's direction.
        if (use.Physics)
            components.push_back(Json{{"type", "BoxCollider"},
                                      {"IsTrigger", true},
                                      {"Center", Json::array({0, TriggerHeight / 2, 0})},
                                      {"Size", Json::array({Round3(n.TriggerWidth), TriggerHeight, 1})}});
        Json node{{"name", n.Name},
                  {"layer", 0},
                  {"position", Vec(Local(n.At, n.Height))},
                  {"rotation", Json::array({0, Round3(YawOf(n.Heading)), 0})},
                  {"components", components}};
        if (isStopNode(n.Name) || n.InsideBox) node["tag"] = "NoTruckSpawn";
        children.push_back(node);
    }

    // Destination markers.
    Json markers = Json::array();
    for (size_t i = 0; i < lanes.Markers.size(); ++i) {
        const Marker& m = lanes.Markers[i];
        const std::string name = "Destination" + std::to_string(i);
        // Precondition: a marker's Waypoint names one of the lane nodes, because the marker object
        // takes its position and height from that node.
        const LaneNode* at = lanes.Find(m.Waypoint);
        children.push_back(Json{{"name", name},
                                {"position", Vec(Local(at->At, at->Height))},
                                {"components", Json::array({Json{{"type", "ZoDestination"},
                                                                 {"Type", "ZoDestination" + std::to_string(m.Type)},
                                                                 {"Waypoint", Ref(m.Waypoint)},
                                                                 {"AccessFrom", Sides(m.AccessFrom)}}})}});
        markers.push_back(Ref(name));
    }
    if (!markers.empty()) cell["Destinations"] = markers;

    // Arrows of the junction kinds.
    const std::string cls = design.ClassName();
    if (cls == "ZoIntersection" || cls == "ZoHospitalCell") {
        for (Side e : AllSides)
            for (Side x : AllSides) {
                // Both sides must be open and different, so four open sides give 12 arrows and
                // three give 6. The field is the entry letter, "2" and the exit letter, in that
                // order.
                if (e == x || !design.Open(e) || !design.Open(x)) continue;
                const std::string field = std::string(Letter(e)) + "2" + Letter(x);
                // The arrows hang at the cell's centre and are turned the way the arriving vehicle
                // drives. The left, right and straight arrows of one entry thus share a yaw, and
                // the chosen model shows the turn.
                children.push_back(Arrow("Arrow" + field, MovementKind(e, x), {0, 0},
                                         ArrowHeight + design.Height({0, 0}), -Out(e), use));
                cell[field] = Ref("Arrow" + field);
            }
    } else if (cls == "ZoRoundabout") {
        Json list = Json::array();
        // The position in this table is both the number in the object's name and the index in
        // "Arrows", so reordering it changes which movement an index stands for.
        const char* kinds[] = {"arrow_right", "arrow_straight", "arrow_left", "arrow_uturn"};
        for (int k = 0; k < 4; ++k) {
            const std::string name = std::string("Arrow") + std::to_string(k);
            Json a = Arrow(name, kinds[k], {0, 0}, ArrowHeight, {0, 1}, use);
            children.push_back(a);
            list.push_back(Ref(name));
        }
        cell["Arrows"] = list;
    } else if (cls == "Zo4LineRTIntersection" || cls == "ZoOverpassIntersection") {
        // These kinds pick one object per kind of movement; they point the way of the main approach, from the south.
        const bool over = cls == "ZoOverpassIntersection";
        const std::vector<std::pair<std::string, std::string>> fields =
            over ? std::vector<std::pair<std::string, std::string>>{{"ArrowRightOff", "arrow_right"},
                                                                    {"ArrowRightOn", "arrow_right"},
                                                                    {"ArrowLeftOn", "arrow_left"},
                                                                    {"ArrowLeftOff", "arrow_left"},
                                                                    {"ArrowStraightL", "arrow_straight"},
                                                                    {"ArrowStraightR", "arrow_straight"}}
                 : std::vector<std::pair<std::string, std::string>>{
                       {"RightOn", "arrow_right"}, {"RightOff", "arrow_right"},     {"LeftOn", "arrow_left"},
                       {"LeftOff", "arrow_left"},  {"StraightL", "arrow_straight"}, {"StraightR", "arrow_straight"}};
        for (const auto& [field, kind] : fields) {
            // The overpass fields already begin with "Arrow" and serve as object names unchanged.
            // The other kind's fields get the prefix, so "RightOn" refers to the object
            // "ArrowRightOn". Overpass arrows are also raised by the height of the deck.
            const std::string name = over ? field : "Arrow" + field;
            children.push_back(Arrow(name, kind, {0, 0}, ArrowHeight + (over ? DeckHeight : 0), {0, 1}, use));
            cell[field] = Ref(name);
        }
    }

    // Facilities: where a vehicle leaves the hospital, and the turn-in arrows.
    if (design.Type == Kind::Hospital || design.Type == Kind::Fuel) {
        const Vec2 f = Out(design.Facility);
        const bool hospital = design.Type == Kind::Hospital;
        if (hospital) {
            // Out of the drive onto the road, heading away from the building.
            Vec2 at = f * 20.f, heading = -f;
            // With more than two open sides the vehicle starts on the arm opposite the building,
            // 22 m out in the right-hand lane and driving outwards. With a facility to the north,
            // that is the southern arm heading south.
            if (design.OpenCount() > 2) {
                const Side stem = Opposite(design.Facility);
                at = Out(stem) * 22.f + RightHand(Out(stem)) * LaneOffset(0);
                // With two open sides or fewer, the node of the last marker gives place and
                // heading, so such a hospital cell must have at least one marker. If the node is
                // not found, the default 20 m towards the building stays.
                heading = Out(stem);
            } else if (const LaneNode* m = lanes.Find(lanes.Markers.back().Waypoint)) {
                at = m->At;
                heading = m->Heading;
            }
            children.push_back(Json{{"name", "Spawn"},
                                    {"position", Vec(Local(at, design.Height(at)))},
                                    {"rotation", Json::array({0, Round3(YawOf(heading)), 0})}});
            cell["Spawn"] = Ref("Spawn");
        }
        const char* names[] = {"North", "South", "West", "East"};
        for (Side s : AllSides) {
            if (!design.Open(s)) continue;
            // A point 12 m towards the building and 10 m towards side s. For a facility to the
            // north and s east, that is 10 m east and 12 m north. The entry chevrons there point
            // north and along the road, the exit ones south and along the road.
            const Vec2 mouth = f * 12.f + Out(s) * 10.f;
            if (hospital) {
                const std::string enter = std::string("EnterFrom") + names[Index(s)];
                const std::string exit = std::string("ExitTo") + names[Index(s)];
                children.push_back(Chevrons(enter, mouth, ArrowHeight, f, -Out(s), use));
                children.push_back(Chevrons(exit, mouth, ArrowHeight, -f, Out(s), use));
                cell[enter] = Ref(enter);
                cell[exit] = Ref(exit);
            }
        }
        if (!hospital) {
            // The side from which the station is on the right.
            Side right = Side::N;
            // For a station on the east side this finds south: whoever comes in from the south
            // drives north and has east on the right.
            for (Side s : AllSides)
                if (design.Open(s) && RightOf(s) == design.Facility) right = s;
            cell["RightTurnEntry"] = FlagName(right);
            // -Out(right) is the way a vehicle drives after coming in from that side, and
            // Out(right) the way of one coming from the other end. The second direction of a pair
            // becomes the along argument of Chevrons.
            const std::pair<const char*, Vec2> arrows[] = {{"EnterRightArrow", -Out(right)},
                                                           {"EnterLeftArrow", Out(right)},
                                                           {"ExitRightArrow", -Out(right)},
                                                           {"ExitLeftArrow", Out(right)}};
            for (const auto& [name, along] : arrows) {
                children.push_back(Chevrons(name, f * 12.f, ArrowHeight, f, along, use));
                cell[name] = Ref(name);
            }
        }
    }

    Signals(design, lanes, use, children);

    // The cell component is copied into the array here, so its fields must be complete by this
    // point. A field set on cell afterwards would not reach the template. The children list is
    // still open and takes the solid boxes below.
    Json components = Json::array({cell});
    if (use.Physics) {
        // This path must be where the CollisionDocument of the same design is saved. The mesh sits
        // on the root, while the boxes become children whose position is the box centre, so their
        // colliders need a size but no centre.
        components.push_back(Json{{"type", "MeshCollider"}, {"Mesh", "collision/town/" + design.Name() + ".json"}});
        for (size_t i = 0; i < shape.Boxes.size(); ++i)
            children.push_back(
                Json{{"name", "Solid" + std::to_string(i)},
                     {"position", Vec(shape.Boxes[i].Centre)},
                     {"components", Json::array({Json{{"type", "BoxCollider"}, {"Size", Vec(shape.Boxes[i].Size)}}})}});
    }
    if (use.Models) components.push_back(ModelComponent("town/" + design.Name()));
    return Json{{"name", design.Name()}, {"layer", GroundLayer}, {"components", components}, {"children", children}};
}

// Writes one of two forms. A plain kind gets its asset component here. A kind with an Include
// leaves that component to the included template and just overrides its PrefabId, Type and
// DrawDistance through "set", so a new field on the asset has to be added in both places.
Json ObjectTemplate(const ObjectKind& kind, const Components& use) {
    Json asset{{"type", kind.Class}, {"PrefabId", kind.Id}, {"Type", kind.Type}, {"DrawDistance", kind.Draw}};
    Json components = kind.Include.empty() ? Json::array({asset}) : Json::array();
    Json children = Json::array();
    if (use.Models && !kind.Model.empty()) components.push_back(ModelComponent(kind.Model));
    // A height of 0 means the object has no collider. The origin is at the foot, so a box 6 m high
    // is centred at 3.
    if (use.Physics && kind.Height > 0) {
        Json box{{"type", "BoxCollider"},
                 {"Size", Json::array({kind.Width, kind.Height, kind.Depth})},
                 {"Center", Json::array({0, Round3(kind.Height / 2), 0})}};
        if (kind.Trigger) box["IsTrigger"] = true;
        components.push_back(box);
    }
    // The strip, its spots and the walkers need both physics and models; with either switched off
    // the hospital is written without them.
    if (use.Physics && use.Models && kind.Role == "hospital") Forecourt(kind, children);
    // A small warm pool under each bulb: enough to read the kerb and the pavement, short so that a lamp lights only
    // the few things near it. The lamp switches them with the night.
    if (use.Models)
        for (size_t i = 0; i < kind.Bulbs.size(); ++i)
            children.push_back(Json{{"name", "Bulb" + std::to_string(i)},
                                    {"position", Json::array({Round3(kind.Bulbs[i][0]), Round3(kind.Bulbs[i][1]),
                                                              Round3(kind.Bulbs[i][2])})},
                                    {"components", Json::array({Json{{"type", "Light"},
                                                                     {"Type", "Point"},
                                                                     {"Color", "#FFD9A0"},
                                                                     {"Intensity", LampIntensity},
                                                                     {"Range", LampRange}}})}});
    if (!kind.Include.empty()) {
        // The game's template brings the rest: the arrival zone before the hospital's door, the site's patient and
        // pick-up zone.
        Json t{{"include", kind.Include},
               {"set", Json{{"PrefabId", kind.Id}, {"Type", kind.Type}, {"DrawDistance", kind.Draw}}},
               {"components", components}};
        if (!children.empty()) t["children"] = children;
        return t;
    }
    // A plain kind carries its own name, which the included form above leaves out. In both forms
    // "children" appears just when there is something to hold.
    Json t{{"name", kind.Name}, {"components", components}};
    if (!children.empty()) t["children"] = children;
    return t;
}

// The stand-alone counterpart of Arrow: it has no position, heading or inactive flag. Without
// models just the name is left.
Json ArrowTemplate(const std::string& kind, const Components& use) {
    Json t{{"name", kind}};
    if (use.Models) t["components"] = Json::array({ModelComponent(ArrowModel(kind))});
    return t;
}

// Gathers references in the order the designs and the catalogue give them. It builds strings and
// does not check that the templates exist, so names here must agree with the saved paths of cells,
// objects, arrows and figures.
Json ManagerTemplate(const std::vector<CellDesign>& designs, const ObjectCatalogue& objects) {
    Json cells = Json::array(), assets = Json::array();
    for (const CellDesign& design : designs) cells.push_back("@" + CellTemplateName(design));
    for (const ObjectKind& kind : objects.All()) assets.push_back("@town/objects/" + kind.Name);
    Json figures = Json::array();
    for (int i = 0; i < PedestrianLooks; ++i) figures.push_back("@traffic/pedestrian_" + std::to_string(i));
    Json manager{{"type", "ZoManager"},
                 {"CellPrefabs", cells},
                 {"Assets", assets},
                 {"DirectionPrefabs",
                  Json::array({"@town/arrows/arrow_left", "@town/arrows/arrow_right", "@town/arrows/arrow_straight"})},
                 {"SpawnCell", "0_2"},
                 {"NPCWaypoint", "@traffic/pedestrian_waypoint"},
                 {"NPCPrefabs", figures},
                 {"NPCCap", PedestrianFigures},
                 {"SavePath", std::string("Assets/Maps/") + TownPlan::MainMap + ".zo"}};
    return Json{{"name", "World"}, {"components", Json::array({manager})}};
}

Json CollisionDocument(const CellShape& shape) {
    // Coordinates are rounded, but no vertex is dropped or merged. Count and order stay as in the
    // shape, which is why the indices can be written unchanged.
    Json vertices = Json::array();
    for (const Vec3& v : shape.Vertices) vertices.push_back(Vec(v));
    return Json{{"Vertices", vertices}, {"Indices", shape.Indices}};
}

}  // namespace bly::town
