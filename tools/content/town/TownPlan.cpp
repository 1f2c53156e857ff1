#include "town/TownPlan.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <set>
#include <sstream>
#include <stdexcept>

#include "town/LaneGraph.h"
#include "town/SignTexts.h"
#include "town/Walks.h"

namespace bly::town {

namespace {

using Key = std::pair<int, int>;

Key Across(const Key& k, Side s) {
    switch (s) {
        case Side::N:
            return {k.first, k.second + 1};
        case Side::S:
            return {k.first, k.second - 1};
        case Side::W:
            return {k.first + 1, k.second};
        default:
            return {k.first - 1, k.second};
    }
}

bool IsRoad(char c) {
    return std::string("-=|!*+xo#^v<>T~G$FWH").find(c) != std::string::npos;
}
bool Wide(char c) {
    return c == '=' || c == '!';
}
bool Junctionish(char c) {
    return c == '+' || c == 'x';
}
/// The sides a plan character may connect on.
bool Allows(char c, Side s) {
    const bool ns = s == Side::N || s == Side::S;
    switch (c) {
        case '-':
        case '=':
        case '<':
        case '>':
            return !ns;
        case '|':
        case '!':
        case '^':
        case 'v':
            return ns;
        default:
            return IsRoad(c);
    }
}

Look LookOf(char d) {
    switch (d) {
        case 'C':
            return Look::Centre;
        case 'I':
            return Look::Industry;
        case 'P':
            return Look::Harbour;
        case 'F':
            return Look::Farmland;
        case 'H':
            return Look::Hills;
        default:
            return Look::Suburbs;
    }
}

/// A small deterministic random source per cell.
struct Dice {
    uint32_t State;
    // Unsigned throughout: a signed product that overflows would let the compiler assume it never does.
    explicit Dice(int x, int y, uint32_t salt = 0)
        : State(static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ salt * 83492791u ^
                0x9E3779B9u) {
        Next();
    }
    uint32_t Next() {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    float Unit() { return static_cast<float>(Next() % 10000) / 10000.f; }
};

const char* const Surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱",
                                "胡", "郭", "何", "高", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯",
                                "邓", "曹", "彭", "曾", "肖", "田", "董", "袁", "潘", "于", "蒋", "蔡"};
const char* const Given[] = {"伟",   "芳",   "娜",   "敏",   "静",   "丽",   "强",   "磊",   "军",   "洋",
                             "勇",   "艳",   "杰",   "娟",   "涛",   "明",   "超",   "秀英", "霞",   "平",
                             "刚",   "桂英", "建华", "志强", "晓东", "文",   "欣怡", "子涵", "浩然", "雨桐",
                             "梓萱", "一鸣", "思远", "佳琪", "宇航", "春梅", "国庆", "海燕", "建国", "晨"};

}  // namespace

TownPlan::TownPlan(const std::string& text, const std::string& file, const ObjectCatalogue& objects)
    : _file(file), _objects(objects) {
    ReadGrid(text);
    Connect();
    Heights();
    PlaceSites();
    Furnish();
}

void TownPlan::Fail(const std::string& problem) const {
    throw std::runtime_error(_file + ": " + problem);
}

void TownPlan::ReadGrid(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> roads, districts;
    std::vector<std::string>* grid = nullptr;
    int originCol = -1, originRow = -1, lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "origin") {
            if (!(words >> originCol >> originRow)) Fail("line " + std::to_string(lineNo) + ": origin COLUMN ROW");
        } else if (word == "patients") {
            if (!(words >> _patientCount)) Fail("line " + std::to_string(lineNo) + ": patients COUNT");
        } else if (word == "sublevel") {
            if (!(words >> _subDistrict)) Fail("line " + std::to_string(lineNo) + ": sublevel DISTRICT");
        } else if (word == "roads") {
            grid = &roads;
        } else if (word == "districts") {
            grid = &districts;
        } else if (grid) {
            grid->push_back(line);
        } else {
            Fail("line " + std::to_string(lineNo) + ": unknown line \"" + line + "\"");
        }
    }
    if (originCol < 0) Fail("no origin line");
    for (size_t r = 0; r < roads.size(); ++r)
        for (size_t c = 0; c < roads[r].size(); ++c) {
            const char ch = roads[r][c];
            if (ch == '.' || ch == ' ') continue;
            if (!IsRoad(ch))
                Fail("roads row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": unknown '" +
                     std::string(1, ch) + "'");
            PlanCell cell;
            cell.X = originCol - static_cast<int>(c);
            cell.Y = originRow - static_cast<int>(r);
            cell.Road = ch;
            cell.District = r < districts.size() && c < districts[r].size() ? districts[r][c] : 'S';
            cell.SubLevel = cell.District == _subDistrict;
            _cells[{cell.X, cell.Y}] = cell;
        }
}

void TownPlan::Connect() {
    for (auto& [key, cell] : _cells) {
        CellDesign& design = cell.Design;
        for (Side s : AllSides) {
            const auto n = _cells.find(Across(key, s));
            if (n == _cells.end() || !Allows(cell.Road, s) || !Allows(n->second.Road, Opposite(s))) continue;
            const char a = cell.Road, b = n->second.Road;
            const bool wide = (Wide(a) || Junctionish(a)) && (Wide(b) || Junctionish(b)) && (Wide(a) || Wide(b));
            design.Lanes[Index(s)] = wide ? 2 : 1;
        }
        design.Style = LookOf(cell.District);
        const int open = design.OpenCount();
        const std::string where = "cell " + cell.Key() + " ('" + std::string(1, cell.Road) + "')";
        switch (cell.Road) {
            case '+':
                design.Type = open > 2 ? Kind::Signals : Kind::Road;
                break;
            case 'x':
                design.Type = open > 2 ? Kind::Priority : Kind::Road;
                break;
            case 'o':
                design.Type = Kind::Roundabout;
                break;
            case '#':
                design.Type = Kind::Overpass;
                break;
            case '^':
                design.Type = Kind::Slope, design.High = Side::N;
                break;
            case 'v':
                design.Type = Kind::Slope, design.High = Side::S;
                break;
            case '<':
                design.Type = Kind::Slope, design.High = Side::W;
                break;
            case '>':
                design.Type = Kind::Slope, design.High = Side::E;
                break;
            case 'T':
                design.Type = Kind::Tunnel;
                break;
            case '~':
                design.Type = Kind::Ferry;
                break;
            case 'G':
            case '$':
                design.Type = Kind::Toll;
                break;
            case 'F':
                design.Type = Kind::Fuel;
                break;
            case 'W':
                design.Type = Kind::CarWash;
                break;
            case 'H':
                design.Type = Kind::Hospital;
                break;
            default:
                design.Type = Kind::Road;
                break;
        }
        if (open < 2) Fail(where + " has " + std::to_string(open) + " open side(s); the town has no dead ends");
        if (design.Type == Kind::Road && open != 2)
            Fail(where + " joins " + std::to_string(open) + " roads: mark it + x or o");
        if (design.Type == Kind::Roundabout && open < 3) Fail(where + ": a roundabout needs three or four roads");
        if (design.Type == Kind::Overpass && open != 4) Fail(where + ": an overpass needs four roads");
        const bool straightOnly = design.Type == Kind::Slope || design.Type == Kind::Tunnel ||
                                  design.Type == Kind::Ferry || design.Type == Kind::Toll ||
                                  design.Type == Kind::Fuel || design.Type == Kind::CarWash;
        if (straightOnly && !design.Straight()) Fail(where + " must be on a straight road");
        if (design.Type == Kind::Hospital && !(design.Straight() || open == 3))
            Fail(where + ": a hospital stands on a straight road or a T");
        if (design.Type == Kind::Overpass)
            for (int& lanes : design.Lanes) lanes = 1;
        if (design.Type == Kind::Hospital || design.Type == Kind::Fuel || design.Type == Kind::CarWash)
            for (Side s : AllSides)
                if (!design.Open(s)) {
                    design.Facility = s;
                    break;
                }
        design.Home = cell.X == 0 && cell.Y == 2;
        if (design.Home && design.Type != Kind::Hospital) Fail("cell 0_2 must be the home hospital ('H')");
    }
    // A boundary's lanes must agree on both sides (they do by construction; an overpass forces one lane).
    for (auto& [key, cell] : _cells)
        for (Side s : AllSides) {
            if (!cell.Design.Open(s)) continue;
            PlanCell& other = _cells.at(Across(key, s));
            const int lanes = std::min(cell.Design.LanesOn(s), other.Design.LanesOn(Opposite(s)));
            cell.Design.Lanes[Index(s)] = lanes;
            other.Design.Lanes[Index(Opposite(s))] = lanes;
        }
    if (!_cells.contains({0, 0}) || !_cells.contains({0, 1}) || !_cells.contains({0, 2}))
        Fail("cells 0_0, 0_1 and 0_2 must be roads");
    if (!_cells.at({0, 2}).Design.Open(Side::S)) Fail("the home hospital's drive must lead out to the south");
}

void TownPlan::Heights() {
    std::set<Key> seen{{0, 0}};
    std::deque<Key> queue{{0, 0}};
    _cells.at({0, 0}).Altitude = 0;
    while (!queue.empty()) {
        const Key k = queue.front();
        queue.pop_front();
        const PlanCell& cell = _cells.at(k);
        for (Side s : AllSides) {
            if (!cell.Design.Open(s)) continue;
            const Key n = Across(k, s);
            PlanCell& next = _cells.at(n);
            const float h = cell.Altitude + cell.Design.SideHeight(s) - next.Design.SideHeight(Opposite(s));
            const int alt = static_cast<int>(std::lround(h));
            if (seen.insert(n).second) {
                next.Altitude = alt;
                queue.push_back(n);
            } else if (next.Altitude != alt) {
                Fail("cells " + cell.Key() + " and " + next.Key() + " meet at different heights (" +
                     std::to_string(alt) + " against " + std::to_string(next.Altitude) + ")");
            }
        }
    }
    for (const auto& [key, cell] : _cells)
        if (!seen.contains(key)) Fail("cell " + cell.Key() + " cannot be reached from 0_0");
    // The sub-level's grid starts at its south-east-most cell.
    bool first = true;
    for (const auto& [key, cell] : _cells)
        if (cell.SubLevel && (first || cell.X < _attachX || (cell.X == _attachX && cell.Y < _attachY))) {
            _attachX = cell.X;
            _attachY = cell.Y;
            first = false;
        }
}

void TownPlan::PlaceSites() {
    // Plain stretches of road, level or sloped, away from the facilities; 0_1 holds patient 146.
    std::vector<PlanCell*> candidates;
    for (auto& [key, cell] : _cells) {
        const CellDesign& s = cell.Design;
        if (s.Type != Kind::Road || cell.Key() == "0_1") continue;
        int lanes = -1;
        bool even = true;
        for (Side side : AllSides)
            if (s.Open(side)) {
                if (lanes >= 0 && lanes != s.LanesOn(side)) even = false;
                lanes = s.LanesOn(side);
            }
        if (even) candidates.push_back(&cell);
    }
    std::sort(candidates.begin(), candidates.end(), [](const PlanCell* a, const PlanCell* b) {
        return Dice(a->X, a->Y, 7).Next() < Dice(b->X, b->Y, 7).Next();
    });
    PlanCell& first = _cells.at({0, 1});
    if (first.Design.Type != Kind::Road) Fail("cell 0_1 must be a plain road for the first job");
    if (static_cast<int>(candidates.size()) + 1 < _patientCount)
        Fail("only " + std::to_string(candidates.size() + 1) + " cells can hold the " + std::to_string(_patientCount) +
             " patients");
    int next = 0;
    for (int number = 1; number <= _patientCount; ++number) {
        PlanCell& cell = number == 146 ? first : *candidates[next++];
        cell.Design.Site = true;
        Patient p;
        p.Number = number;
        p.Cell = cell.Key();
        p.Access = cell.Design.ExitFlags();
        Dice d(number, 146, 3);
        p.Category = number == 146 ? 1 : 1 + (number * 7 + d.Below(3)) % 3;
        p.Name = std::string(Surnames[d.Below(std::size(Surnames))]) + Given[d.Below(std::size(Given))];
        _patients.push_back(p);
    }
}

std::vector<CellDesign> TownPlan::Designs() const {
    std::map<std::string, CellDesign> unique;
    for (const auto& [key, cell] : _cells) unique.emplace(cell.Design.Name(), cell.Design);
    std::vector<CellDesign> out;
    for (auto& [name, design] : unique) out.push_back(design);
    return out;
}

int TownPlan::TemplateId(const std::vector<CellDesign>& designs, const CellDesign& design) {
    const std::string name = design.Name();
    for (size_t i = 0; i < designs.size(); ++i)
        if (designs[i].Name() == name) return 1000 + static_cast<int>(i);
    throw std::logic_error("no template " + name);
}

namespace {

/// Lane segments of a cell, to keep the furniture off the road.
struct RoadSpace {
    std::vector<std::pair<Vec2, Vec2>> Segments;
    float Clear = 0;

    explicit RoadSpace(const CellDesign& design) {
        const LaneGraph lanes = BuildLanes(design);
        for (const LaneNode& n : lanes.Nodes)
            for (const std::string& next : n.Next) Segments.emplace_back(n.At, lanes.Find(next)->At);
        Clear = LaneWidth / 2 + PavementWidth + 1.2f;
        if (design.Type == Kind::Roundabout) Segments.emplace_back(Vec2{0, 0}, Vec2{0, 0.01f});
    }
    float Distance(const Vec2& p) const {
        float best = 1e9f;
        for (const auto& [a, b] : Segments) {
            const Vec2 ab = b - a;
            const float t = glm::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.f, 1.f);
            best = std::min(best, glm::length(p - (a + ab * t)));
        }
        return best;
    }
    bool Free(const Vec2& p, float radius) const {
        if (std::abs(p.x) > Half - 1 - radius * 0.5f || std::abs(p.y) > Half - 1 - radius * 0.5f) return false;
        for (const auto& [a, b] : Segments) {
            const Vec2 ab = b - a;
            const float t = glm::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.f, 1.f);
            if (glm::length(p - (a + ab * t)) < Clear + radius) return false;
        }
        return true;
    }
};

}  // namespace

void TownPlan::Furnish() {
    for (auto& [key, cell] : _cells) {
        const CellDesign& design = cell.Design;
        RoadSpace space(design);
        Dice dice(cell.X, cell.Y);
        std::vector<std::pair<Vec2, float>> taken;  // footprint centres and radii
        int idx = 0;
        const auto place = [&](const ObjectKind& kind, const Vec2& at, const Vec2& facing,
                               const nlohmann::json* custom = nullptr) {
            const Vec3 local = Local(at, 0);
            nlohmann::json record = nlohmann::json::array(
                {idx, kind.Id, std::lround(local.x), std::lround(local.z), std::lround(YawOf(facing)) % 360});
            const int height = static_cast<int>(std::floor(design.Type == Kind::Overpass ? 0 : design.Height(at)));
            if (height != 0) record.insert(record.end(), {height, 0, 0});
            if (custom) record.push_back(*custom);
            cell.Assets.push_back(record);
            return idx++;
        };
        const auto fits = [&](const Vec2& at, float radius) {
            if (!space.Free(at, radius)) return false;
            for (const auto& [p, r] : taken)
                if (glm::length(p - at) < r + radius) return false;
            return true;
        };
        const auto pick = [&](const std::string& role) -> const ObjectKind& {
            const auto list = _objects.WithRole(role);
            return *list[dice.Below(static_cast<int>(list.size()))];
        };

        // The kind's own objects first: they own the destination markers.
        std::vector<Side> open;
        for (Side s : AllSides)
            if (design.Open(s)) open.push_back(s);
        if (design.Site) {
            const Patient* patient = nullptr;
            for (const Patient& p : _patients)
                if (p.Cell == cell.Key()) patient = &p;
            // Beside the first lane's middle, on the verge, facing the road.
            const LaneGraph lanes = BuildLanes(design);
            const LaneNode* mid = lanes.Find(lanes.Markers.front().Waypoint);
            const Vec2 side = RightHand(mid->Heading);
            const Vec2 at = mid->At + side * (LaneWidth / 2 + PavementWidth + 3);
            nlohmann::json custom = nlohmann::json::array({patient->Number, patient->Name, -1, -1, {-1}});
            cell.Destinations.push_back(place(_objects.Get("accident_site"), at, -side, &custom));
            taken.emplace_back(at, 6.f);
        }
        if (design.Type == Kind::Hospital || design.Type == Kind::Fuel || design.Type == Kind::CarWash) {
            const Vec2 f = Out(design.Facility);
            const std::string name = design.Type == Kind::Hospital ? "hospital"
                                     : design.Type == Kind::Fuel ? (dice.Below(2) ? "fuel_station" : "fuel_station_red")
                                                                 : "car_wash";
            const ObjectKind& kind = _objects.Get(name);
            const Vec2 at = f * (Half - 2 - kind.Depth / 2 - (design.Type == Kind::Fuel ? 24 : 0));
            const int building = place(kind, design.Type == Kind::Fuel ? f * 24.f : at, -f);
            if (design.Type == Kind::Hospital) {
                cell.Destinations.push_back(building);
                if (design.Home) {
                    const ObjectKind& garage = _objects.Get("garage");
                    const Vec2 g = f * (Half - 2 - garage.Depth / 2) + RightHand(f) * 26.f;
                    place(garage, g, -f);
                    taken.emplace_back(g, 11.f);
                    const Vec2 tree = f * 31.f - RightHand(f) * 11.f;  // by the door, beside the arrival bay
                    place(_objects.Get("xmas_tree"), tree, -f);
                    taken.emplace_back(tree, 3.f);
                }
            } else if (design.Type == Kind::Fuel) {
                cell.Destinations.push_back(building);
            }
            taken.emplace_back(at, std::max(kind.Width, kind.Depth) / 2 + 1);
            taken.emplace_back(f * 24.f, 13.f);
            // The drive in from the road's edge: no lamp or tree stands in the way of a van that turns in.
            taken.emplace_back(f * 8.f, 4.5f);
        }
        // A tree in the middle of a roundabout's island; the centre's roundabout is its square, where a festive tree
        // stands beside it.
        if (design.Type == Kind::Roundabout) {
            place(_objects.Get("tree_island"), {0, 0}, Out(Side::S));
            if (design.Style == Look::Centre)
                place(_objects.Get("xmas_tree_island"), (Out(Side::S) + Out(Side::W)) * 5.f, Out(Side::S));
        }
        if (design.Type == Kind::Toll || design.Type == Kind::Ferry) {
            // One barrier for each way, across its own half of the road at the canopy or the quay.
            const Vec2 d = Out(open[1]);
            const float along = design.Type == Kind::Ferry ? 30 : 4;
            const bool priced = cell.Road == '$';
            nlohmann::json custom = nlohmann::json::array({design.Type == Kind::Ferry,
                                                           design.Type == Kind::Ferry ? 0.2
                                                           : priced                   ? 0.1
                                                                                      : 0.0,
                                                           true});
            const float w = CarriagewayWidth(design.LanesOn(open[0])) / 4;
            place(_objects.Get("toll_gate"), d * -along + RightHand(d) * w, d, &custom);
            place(_objects.Get("toll_gate"), d * along - RightHand(d) * w, -d, &custom);
        }
        if (design.Type == Kind::Ferry) continue;

        // A gantry crane on the quay of the harbour's first closed side now and then, before the sheds take the
        // room; its jib reaches out over the docks' water beyond the rim.
        if (design.Style == Look::Harbour && design.Type != Kind::Tunnel && dice.Below(2) == 0) {
            for (Side s : AllSides) {
                if (design.Open(s)) continue;
                const Vec2 at = Out(s) * (Half - 9) + RightHand(Out(s)) * 20.f;
                if (fits(at, 6)) {
                    place(_objects.Get("harbour_crane"), at, Out(s));
                    taken.emplace_back(at, 7.f);
                }
                break;
            }
        }
        // Buildings along the closed sides, facing in.
        const std::string role = [&]() -> std::string {
            switch (design.Style) {
                case Look::Centre:
                    return dice.Below(3) == 0 ? "office" : dice.Below(2) ? "shop" : "flats";
                case Look::Industry:
                    return "industry";
                case Look::Harbour:
                    return "harbour";
                case Look::Farmland:
                    return "farm";
                case Look::Hills:
                    return "chalet";
                default:
                    return dice.Below(4) == 0 ? "flats" : "house";
            }
        }();
        for (Side s : AllSides) {
            if (design.Open(s) || design.Type == Kind::Tunnel) continue;
            const Vec2 o = Out(s), across = RightHand(o);
            for (float a = -Half + 8; a < Half - 8; a += 2) {
                const ObjectKind& kind = role == "farm"                 ? pick(dice.Below(3) ? "barn" : "house")
                                         : role == "harbour"            ? pick(dice.Below(3) == 0 ? "industry"
                                                                               : dice.Below(2)    ? "shed"
                                                                                                  : "container")
                                         : role == "chalet"             ? pick(dice.Below(4) ? "chalet" : "house")
                                         : design.Style == Look::Centre ? pick(dice.Below(3) == 0 ? "office"
                                                                               : dice.Below(2)    ? "shop"
                                                                                                  : "flats")
                                                                        : pick(role);
                const float w = kind.Width, depth = kind.Depth;
                const Vec2 at = o * (Half - 1.5f - depth / 2) + across * (a + w / 2);
                const float radius = std::max(w, depth) * 0.55f;
                if (a + w > Half - 2) break;
                if (!fits(at, radius)) continue;
                place(kind, at, -o);
                taken.emplace_back(at, radius);
                a += w + (role == "house" || role == "chalet" ? 4 : 1.5f);
                // A barn has its silo and a factory its chimney beside it, now and then.
                const std::string companion = kind.Role == "barn"                ? "silo"
                                              : kind.Model == "building_factory" ? "chimney"
                                                                                 : "";
                if (!companion.empty() && dice.Below(2)) {
                    const ObjectKind& extra = pick(companion);
                    const float r = extra.Width / 2 + 0.5f;
                    const Vec2 beside = o * (Half - 3.5f - r) + across * (a + r);
                    if (a + 2 * r < Half - 2 && fits(beside, r)) {
                        place(extra, beside, -o);
                        taken.emplace_back(beside, r);
                        a += 2 * r + 1.5f;
                    }
                }
            }
        }
        // Trees and lamps beside the lanes, and a few parked cars by the houses.
        const LaneGraph lanes = BuildLanes(design);
        int lamp = 0;
        for (const LaneNode& n : lanes.Nodes) {
            if (n.Name[0] != 'P' || n.Height != design.Height(n.At)) continue;
            const Vec2 side = RightHand(n.Heading);
            const Vec2 at = n.At + side * (LaneWidth / 2 + PavementWidth + 0.3f);
            if ((lamp++ % 2) == 0 && space.Distance(at) > LaneWidth / 2 + PavementWidth - 0.4f) {
                {
                    bool clear = true;
                    for (const auto& [p, r] : taken)
                        if (glm::length(p - at) < r + 1) clear = false;
                    if (clear && std::abs(at.x) < Half - 3 && std::abs(at.y) < Half - 3) {
                        place(_objects.Get(design.Style == Look::Centre ? "street_lamp_twin" : "street_lamp"), at,
                              -side);
                        taken.emplace_back(at, 1.f);
                    }
                }
            }
            const Vec2 tree = n.At + side * (LaneWidth / 2 + PavementWidth + 4.5f + dice.Unit() * 4);
            if (fits(tree, 1.5f)) {
                const std::string treeRole = design.Style == Look::Hills      ? (dice.Below(2) ? "snowtree" : "conifer")
                                             : design.Style == Look::Farmland ? (dice.Below(2) ? "tree" : "conifer")
                                                                              : "tree";
                if (design.Style != Look::Industry || dice.Below(3) == 0) {
                    place(pick(treeRole), tree, -side);
                    taken.emplace_back(tree, 1.5f);
                }
            }
            // Now and then a bench on the lot behind the pavement, facing the road, with a bin beside it; in the
            // centre a bus shelter now and then. Every third lamp's place is a bench's, in the centre and the
            // suburbs, and only where the van keeps to the road: not by a hospital's or a fuel station's forecourt,
            // a car wash, a toll gate or an accident's verge, where it pulls off it. A shelter stands along the road,
            // so only its depth need keep clear of it.
            const bool onlyRoad = !design.Site && (design.Type == Kind::Road || design.Type == Kind::Signals ||
                                                   design.Type == Kind::Priority || design.Type == Kind::Roundabout);
            if ((design.Style == Look::Suburbs || design.Style == Look::Centre) && onlyRoad && lamp % 3 == 2) {
                const bool shelter = design.Style == Look::Centre && dice.Below(3) == 0;
                const float radius = shelter ? 2 : 1.1f;
                const Vec2 seat = n.At + side * (LaneWidth / 2 + PavementWidth + 2.4f) + n.Heading * 2.5f;
                if (space.Free(seat, shelter ? 0.9f : radius)) {
                    bool clear = true;
                    for (const auto& [p, r] : taken)
                        if (glm::length(p - seat) < r + radius) clear = false;
                    if (clear) {
                        place(_objects.Get(shelter ? "bus_stop" : "bench"), seat, -side);
                        taken.emplace_back(seat, radius);
                        const Vec2 bin = seat + n.Heading * (shelter ? 2.6f : 1.6f);
                        if (fits(bin, 0.5f)) {
                            place(_objects.Get("bin"), bin, -side);
                            taken.emplace_back(bin, 0.5f);
                        }
                    }
                }
            }
            const Vec2 car = n.At + side * (LaneWidth / 2 + PavementWidth + 9);
            if ((design.Style == Look::Suburbs || design.Style == Look::Centre) && dice.Below(4) == 0 &&
                fits(car, 2.6f)) {
                place(pick("parked"), car, n.Heading);
                taken.emplace_back(car, 2.6f);
            }
            // The verges: bushes in the suburbs, bales in the farmland's fields, rocks in the hills.
            const std::string verge = design.Style == Look::Suburbs    ? "bush"
                                      : design.Style == Look::Farmland ? "bale"
                                      : design.Style == Look::Hills    ? "rock"
                                                                       : "";
            if (!verge.empty() && dice.Below(3) == 0) {
                // Bushes stand between the lamps and trees beside the pavement; bales and rocks further out.
                const bool bush = design.Style == Look::Suburbs;
                const float out = bush ? 2.8f : 12 + dice.Unit() * 10;
                const float along = bush ? 3 + dice.Unit() * 2 : dice.Unit() * 4;
                const Vec2 spot = n.At + side * (LaneWidth / 2 + PavementWidth + out) + n.Heading * along;
                for (int k = 0; k < (verge == "bale" ? 3 : 1); ++k) {
                    const Vec2 where = spot + n.Heading * (2.f * float(k));
                    if (!fits(where, 1.2f)) break;
                    place(pick(verge), where, verge == "bale" ? side : RightHand(side));
                    taken.emplace_back(where, 1.2f);
                }
            }
            if (design.Style == Look::Farmland && dice.Below(3) == 0) {
                const Vec2 fence = n.At + side * (LaneWidth / 2 + PavementWidth + 1.5f);
                if (fits(fence, 0.5f)) {
                    place(_objects.Get("fence_rail"), fence, side);
                    taken.emplace_back(fence, 2.f);
                }
            }
        }
        // Road signs, each on the kerb to the right of the traffic that comes in by an open side and facing it.
        // On the pavement, clear of the lamps and trees there; the first of the distances from the centre that is
        // clear takes it.
        const auto clear = [&](const Vec2& at) {
            for (const auto& [p, r] : taken)
                if (glm::length(p - at) < r + 1.2f) return false;
            return true;
        };
        const auto signpost = [&](Side s, const ObjectKind& kind, std::initializer_list<float> distances,
                                  const nlohmann::json* text = nullptr) {
            const Vec2 kerb = RightHand(-Out(s)) * (CarriagewayWidth(design.LanesOn(s)) / 2 + 1.6f);
            for (float d : distances) {
                const Vec2 at = Out(s) * d + kerb;
                if (!clear(at)) continue;
                place(kind, at, Out(s), text);
                taken.emplace_back(at, 1.2f);
                return;
            }
        };
        const bool junction = design.Type == Kind::Signals || design.Type == Kind::Priority;
        if (junction || design.Type == Kind::Roundabout) {
            // Before every junction and roundabout a direction sign that names where a way out leads; give-way
            // signs on the side roads of a priority junction.
            const float mouth = design.Type == Kind::Roundabout ? RingOuterKerb + PavementWidth : JunctionMouth(design);
            for (Side s : open) {
                if (design.Type == Kind::Priority) signpost(s, pick("sign_priority"), {mouth + 2});
                const nlohmann::json text = SignRecord(DirectionText(key, s));
                signpost(s, _objects.Get("sign_direction"), {mouth + 7, mouth + 10, mouth + 13}, &text);
            }
        }
        // Where a road comes in: the limit its lanes carry, where it comes from another district or from a road
        // with another limit; a warning where a slope, a tunnel, a toll gate or the ferry lies ahead; and a board
        // that names the hospital, fuel station or car wash that the cell holds.
        const auto wide = [](const CellDesign& d) {
            return std::any_of(d.Lanes.begin(), d.Lanes.end(), [](int n) { return n > 1; });
        };
        const bool hazard = design.Type == Kind::Slope || design.Type == Kind::Tunnel || design.Type == Kind::Toll ||
                            design.Type == Kind::Ferry;
        const char* const facility = design.Type == Kind::Hospital  ? "医院"
                                     : design.Type == Kind::Fuel    ? "加油站"
                                     : design.Type == Kind::CarWash ? "洗车"
                                                                    : nullptr;
        if (design.Type != Kind::Overpass)
            for (Side s : open) {
                const auto from = _cells.find(Across(key, s));
                if (from == _cells.end()) continue;
                const bool entering = from->second.District != cell.District;
                const bool limitChanges = wide(from->second.Design) != wide(design);
                if (entering || limitChanges)
                    signpost(s, _objects.Get(wide(design) ? "sign_speed_60" : "sign_speed"),
                             {Half - 6, Half - 9, Half - 12});
                if (hazard && from->second.Design.Type != design.Type)
                    signpost(s, _objects.Get("sign_warning"), {Half - 10, Half - 13, Half - 16});
                if (facility) {
                    const nlohmann::json text = SignRecord(facility, Board::Info);
                    signpost(s, _objects.Get("sign_info"), {Half - 14, Half - 17, Half - 20}, &text);
                }
            }
        // Where the weather changes as the van drives in: no rain or snow falls inside a tunnel, and it falls again
        // outside its portals; crossing into the snowy hills the rain turns to snow, and back to rain out of them.
        const bool snowy = design.Style == Look::Hills;
        const auto zone = [&](const Vec2& at, const Vec2& facing, bool outdoors) {
            const nlohmann::json weather = nlohmann::json::array({outdoors ? 1 : 0, snowy ? 2 : 1});
            place(_objects.Get("effect_zone"), at, facing, &weather);
        };
        if (design.Type == Kind::Tunnel)
            for (Side s : open) {
                zone(Out(s) * (TunnelLength / 2 - 6), Out(s), false);
                zone(Out(s) * (TunnelLength / 2 + 8), Out(s), true);
            }
        for (Side s : open) {
            const auto next = _cells.find(Across(key, s));
            if (next != _cells.end() && (next->second.Design.Style == Look::Hills) != snowy)
                zone(Out(s) * (Half - 4), Out(s), true);
        }
    }
}

std::string TownPlan::DirectionText(const std::pair<int, int>& junction, Side entry) const {
    const PlanCell& here = _cells.at(junction);
    // Down each way out as far as the road runs straight: the first hospital close by, else the first other
    // district.
    const auto destination = [&](Side exit) -> std::string {
        Key at = junction;
        for (int step = 1; step <= 8; ++step) {
            const auto next = _cells.find(Across(at, exit));
            if (next == _cells.end()) break;
            const PlanCell& cell = next->second;
            if (cell.Design.Type == Kind::Hospital && step <= 4) return "医院";
            if (cell.District != here.District) return DistrictName(cell.District);
            if (!cell.Design.Open(exit)) break;
            at = next->first;
        }
        return {};
    };
    const std::pair<Side, int> ways[] = {{Opposite(entry), 0}, {RightOf(entry), 1}, {LeftOf(entry), -1}};
    for (const auto& [exit, turn] : ways)
        if (here.Design.Open(exit))
            if (std::string name = destination(exit); !name.empty()) return WithArrow(name, turn);
    // Nowhere else in reach: the street straight on, or the one the road turns into.
    for (const auto& [exit, turn] : ways)
        if (here.Design.Open(exit)) {
            const bool eastWest = exit == Side::W || exit == Side::E;
            return WithArrow(StreetName(eastWest, eastWest ? junction.second : junction.first), turn);
        }
    return DistrictName(here.District);
}

std::map<std::string, nlohmann::ordered_json> TownPlan::MapDocuments(const std::vector<CellDesign>& designs) const {
    nlohmann::ordered_json main, sub;
    main["version"] = 1;
    main["Cells"] = nlohmann::ordered_json::object();
    sub["Cells"] = nlohmann::ordered_json::object();
    // Cells in reading order: north to south, then east to west, so a person finds them in the file.
    std::vector<const PlanCell*> order;
    for (const auto& [key, cell] : _cells) order.push_back(&cell);
    std::sort(order.begin(), order.end(),
              [](const PlanCell* a, const PlanCell* b) { return a->Y != b->Y ? a->Y > b->Y : a->X > b->X; });
    for (const PlanCell* cell : order) {
        nlohmann::ordered_json c;
        c["id"] = TemplateId(designs, cell->Design);
        if (!cell->Destinations.empty()) c["dst"] = cell->Destinations;
        if (cell->Altitude != 0) c["alt"] = cell->Altitude;
        if (cell->Design.Style == Look::Hills) c["snow"] = 1;
        if (!cell->Assets.empty()) c["assets"] = cell->Assets;
        if (nlohmann::ordered_json walks = PedestrianWalks(cell->Design); !walks.is_null()) c["npcs"] = walks;
        if (cell->SubLevel)
            sub["Cells"][std::to_string(cell->X - _attachX) + "_" + std::to_string(cell->Y - _attachY)] = c;
        else
            main["Cells"][cell->Key()] = c;
    }
    nlohmann::ordered_json level;
    level["name"] = std::string(SubMap) + ".zo";
    level["attach"] = {_attachX, _attachY};
    level["anchor"] = {0, 0};
    level["loadcells"] = true;
    level["loadassets"] = true;
    main["SubLevels"] = nlohmann::ordered_json::array({level});
    return {{MainMap, main}, {SubMap, sub}};
}

nlohmann::ordered_json TownPlan::PatientTable() const {
    nlohmann::ordered_json table = nlohmann::ordered_json::object();
    for (const Patient& p : _patients)
        table[std::to_string(p.Number)] = nlohmann::ordered_json::array({p.Cell, p.Category, p.Access, p.Name});
    return table;
}

}  // namespace bly::town
