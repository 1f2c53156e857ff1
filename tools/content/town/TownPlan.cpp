/*
 * Turns the plan's text grid into connected road cells with altitudes and patients, then writes
 * them out as JSON. The building happens inside the constructor, where a chain of passes works on
 * the shared _cells map and the first inconsistency throws, so no half-built plan reaches a
 * caller. Designs, MapDocuments and PatientTable then only read the result. The list from Designs
 * has to be handed on to MapDocuments, because a template's id is its position in that list.
 */
#include "town/TownPlan.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <set>
#include <sstream>
#include <stdexcept>

#include "town/LaneGraph.h"
#include "town/PlanGrid.h"
#include "town/SignTexts.h"
#include "town/Walks.h"

namespace bly::town {

namespace {

// Besides '.' and space, a roads grid may hold only these characters. One added here also needs a
// case in Connect's switch, or it becomes a plain road there.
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
    // Strokes and slopes join only along their own axis, so two rows of '-' directly above each
    // other stay separate roads.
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
            // The remaining road characters may connect on all four sides; how many really open
            // depends on the neighbours.
            return IsRoad(c);
    }
}

// An unknown district letter raises no error and gets the suburban look, the same as the default
// 'S'.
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

// PlaceSites takes the lengths of both lists with std::size, so names can be added freely, but a
// longer list may rename existing patients.
const char* const Surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱",
                                "胡", "郭", "何", "高", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯",
                                "邓", "曹", "彭", "曾", "肖", "田", "董", "袁", "潘", "于", "蒋", "蔡"};
const char* const Given[] = {"伟",   "芳",   "娜",   "敏",   "静",   "丽",   "强",   "磊",   "军",   "洋",
                             "勇",   "艳",   "杰",   "娟",   "涛",   "明",   "超",   "秀英", "霞",   "平",
                             "刚",   "桂英", "建华", "志强", "晓东", "文",   "欣怡", "子涵", "浩然", "雨桐",
                             "梓萱", "一鸣", "思远", "佳琪", "宇航", "春梅", "国庆", "海燕", "建国", "晨"};

}  // namespace

// The order matters: Connect needs the cells, Heights follows the open sides that Connect found,
// and PlaceSites picks by the types and lane counts set there. The catalogue is kept by reference
// and must outlive the plan.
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

// Reads line by line, with the first word deciding: a keyword sets a value or switches the current
// grid, and other lines are added whole to that grid. Cells are built only after the last line, so
// origin, sublevel and the two grids may come in any order.
void TownPlan::ReadGrid(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> roads, districts;
    std::vector<std::string>* grid = nullptr;
    int originCol = -1, originRow = -1, lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // With Windows line endings the '\r' would otherwise count as one more column and be
        // refused as an unknown road character.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // An empty line is skipped even inside a grid, so a blank plan row needs dots or spaces,
        // or the rows below it move up by one. A '#' in the first column starts a comment.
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
    // The column starts at -1 to mean that no origin line was read.
    if (originCol < 0) Fail("no origin line");
    for (size_t r = 0; r < roads.size(); ++r)
        for (size_t c = 0; c < roads[r].size(); ++c) {
            const char ch = roads[r][c];
            if (ch == '.' || ch == ' ') continue;
            if (!IsRoad(ch))
                Fail("roads row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": unknown '" +
                     std::string(1, ch) + "'");
            PlanCell cell;
            // Columns and rows count from 0 here, and X grows to the left and Y upwards. With
            // origin 10 5, the character in column 8 of row 3 becomes cell 2_2.
            cell.X = originCol - static_cast<int>(c);
            cell.Y = originRow - static_cast<int>(r);
            cell.Road = ch;
            // The districts grid must line up with the roads grid character by character; where it
            // is shorter, the cell falls back to 'S'.
            cell.District = r < districts.size() && c < districts[r].size() ? districts[r][c] : 'S';
            cell.SubLevel = cell.District == _subDistrict;
            _cells[{cell.X, cell.Y}] = cell;
        }
}

void TownPlan::Connect() {
    // First derives each cell's open sides from its neighbours, then its type, then checks the two
    // against each other. Every cell sees the same pair of characters at a shared boundary, so
    // both sides open together.
    for (auto& [key, cell] : _cells) {
        CellDesign& design = cell.Design;
        for (Side s : AllSides) {
            const auto n = _cells.find(Across(key, s));
            if (n == _cells.end() || !Allows(cell.Road, s) || !Allows(n->second.Road, Opposite(s))) continue;
            const char a = cell.Road, b = n->second.Road;
            // Two lanes need a wide stroke on at least one side and a wide stroke or a '+' or 'x'
            // on the other. So '=' beside '+' gets two, while '=' beside '-' and '+' beside '+'
            // get one.
            const bool wide = (Wide(a) || Junctionish(a)) && (Wide(b) || Junctionish(b)) && (Wide(a) || Wide(b));
            design.Lanes[Index(s)] = wide ? 2 : 1;
        }
        design.Style = LookOf(cell.District);
        const int open = design.OpenCount();
        const std::string where = "cell " + cell.Key() + " ('" + std::string(1, cell.Road) + "')";
        switch (cell.Road) {
            case '+':
                // A junction mark where only two roads meet is no junction, so it becomes a plain
                // road and passes the two-side check below.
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
        // The check above has made sure that all four sides are open, so setting every entry to 1
        // cannot open a closed side.
        if (design.Type == Kind::Overpass)
            for (int& lanes : design.Lanes) lanes = 1;
        // The building goes on the first closed side in the order N, S, W, E: north on an
        // east-west road, west on a north-south one, and the one free side at a T.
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
            // The lookup cannot fail, since a side opens only towards an existing cell.
            PlanCell& other = _cells.at(Across(key, s));
            const int lanes = std::min(cell.Design.LanesOn(s), other.Design.LanesOn(Opposite(s)));
            cell.Design.Lanes[Index(s)] = lanes;
            other.Design.Lanes[Index(Opposite(s))] = lanes;
        }
    if (!_cells.contains({0, 0}) || !_cells.contains({0, 1}) || !_cells.contains({0, 2}))
        Fail("cells 0_0, 0_1 and 0_2 must be roads");
    if (!_cells.at({0, 2}).Design.Open(Side::S)) Fail("the home hospital's drive must lead out to the south");
}

// Spreads altitudes breadth first from 0_0, which is fixed at 0. Each boundary must have one
// height seen from both cells, so a ring of roads has to climb as much as it descends.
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
            // If this cell at altitude 0 has its side 5 m up and the neighbour's facing side is at
            // 0, the neighbour's altitude becomes 5.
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
    // A cell that was never reached would keep altitude 0 without any check against its
    // neighbours.
    for (const auto& [key, cell] : _cells)
        if (!seen.contains(key)) Fail("cell " + cell.Key() + " cannot be reached from 0_0");
    // The sub-level's grid starts at its south-east-most cell.
    bool first = true;
    // The smallest X wins first, and Y decides only between cells in that same column.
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
        // A cell whose open sides differ in lane count, such as two lanes narrowing to one, gets
        // no patient.
        int lanes = -1;
        bool even = true;
        for (Side side : AllSides)
            if (s.Open(side)) {
                if (lanes >= 0 && lanes != s.LanesOn(side)) even = false;
                lanes = s.LanesOn(side);
            }
        if (even) candidates.push_back(&cell);
    }
    // The sort key is drawn from the cell's own coordinates, which scatters consecutive patient
    // numbers over the town instead of following the map's order.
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
        // Patient 146 does not advance next, so patient 145 takes candidates[144] and patient 147
        // takes candidates[145].
        PlanCell& cell = number == 146 ? first : *candidates[next++];
        cell.Design.Site = true;
        Patient p;
        p.Number = number;
        p.Cell = cell.Key();
        p.Access = cell.Design.ExitFlags();
        // Seeding by patient number keeps a patient's category and name independent of the cell
        // and of the other patients.
        Dice d(number, 146, 3);
        // The remainder keeps the category within 1 to 3: number 5 with a draw of 2 gives 37,
        // remainder 1, category 2.
        p.Category = number == 146 ? 1 : 1 + (number * 7 + d.Below(3)) % 3;
        p.Name = std::string(Surnames[d.Below(std::size(Surnames))]) + Given[d.Below(std::size(Given))];
        _patients.push_back(p);
    }
}

// Cells with equal design names share one template, and the map sorts them by name. A new name
// early in the order therefore raises the ids of all templates after it.
std::vector<CellDesign> TownPlan::Designs() const {
    std::map<std::string, CellDesign> unique;
    for (const auto& [key, cell] : _cells) unique.emplace(cell.Design.Name(), cell.Design);
    std::vector<CellDesign> out;
    for (auto& [name, design] : unique) out.push_back(design);
    return out;
}

// The fourth design in the list has id 1003. A design that is not in the list throws, which
// happens if the list came from another plan.
int TownPlan::TemplateId(const std::vector<CellDesign>& designs, const CellDesign& design) {
    const std::string name = design.Name();
    for (size_t i = 0; i < designs.size(); ++i)
        if (designs[i].Name() == name) return 1000 + static_cast<int>(i);
    throw std::logic_error("no template " + name);
}

std::string TownPlan::DirectionText(const std::pair<int, int>& junction, Side entry) const {
    const PlanCell& here = _cells.at(junction);
    // Down each way out as far as the road runs straight: the first hospital close by, else the first other
    // district.
    const auto destination = [&](Side exit) -> std::string {
        // Whichever comes first along the road wins: another district at step 2 hides a hospital
        // at step 3. A hospital beyond step 4 is passed over, though its district can still count.
        Key at = junction;
        for (int step = 1; step <= 8; ++step) {
            const auto next = _cells.find(Across(at, exit));
            if (next == _cells.end()) break;
            const PlanCell& cell = next->second;
            if (cell.Design.Type == Kind::Hospital && step <= 4) return "医院";
            if (cell.District != here.District) return DistrictName(cell.District);
            // Tested after the cell itself, so the cell where the road bends away can still be the
            // destination.
            if (!cell.Design.Open(exit)) break;
            at = next->first;
        }
        return {};
    };
    // Straight on is tried first, then right, then left. Traffic entering from the south tries
    // north, east and west, and the first way with a destination gives the text.
    const std::pair<Side, int> ways[] = {{Opposite(entry), 0}, {RightOf(entry), 1}, {LeftOf(entry), -1}};
    for (const auto& [exit, turn] : ways)
        if (here.Design.Open(exit))
            if (std::string name = destination(exit); !name.empty()) return WithArrow(name, turn);
    // Nowhere else in reach: the street straight on, or the one the road turns into.
    for (const auto& [exit, turn] : ways)
        if (here.Design.Open(exit)) {
            // An east-west street is numbered by its row Y, a north-south one by its column X.
            const bool eastWest = exit == Side::W || exit == Side::E;
            return WithArrow(StreetName(eastWest, eastWest ? junction.second : junction.first), turn);
        }
    return DistrictName(here.District);
}

std::map<std::string, nlohmann::ordered_json> TownPlan::MapDocuments(const std::vector<CellDesign>& designs) const {
    // The ordered type keeps keys as inserted; a plain json object would sort them and undo the
    // reading order made below.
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
        // Sub-level keys count from the attach cell, which itself becomes 0_0. With attach at
        // 12_5, cell 14_6 is written as 2_1.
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

// The fields of a row have no names, so their order is the format: cell, category, access, name.
nlohmann::ordered_json TownPlan::PatientTable() const {
    nlohmann::ordered_json table = nlohmann::ordered_json::object();
    for (const Patient& p : _patients)
        table[std::to_string(p.Number)] = nlohmann::ordered_json::array({p.Cell, p.Category, p.Access, p.Name});
    return table;
}

}  // namespace bly::town
