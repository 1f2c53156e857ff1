/*
 * Translates catalogue and achievement names through one constant map per kind of item. Each
 * public function passes its table, the name and a fallback to Look, which does the only search.
 * The tables are built on first use and never change afterwards, so no set-up call is needed and
 * the order of calls does not matter. What differs between the functions is the fallback: the name
 * itself for all but the upgrade titles, which fall back to an empty string.
 */
#include "menus/NameTables.h"

#include <map>

namespace bly::NameTables {
namespace {

using Table = std::map<std::string, std::string>;

// The match is exact, down to case and spaces: "Arctic" is found among the vehicles, "arctic" is
// not and gives the fallback. The result is a copy, so callers may change it without touching the
// table.
std::string Look(const Table& table, const std::string& english, const std::string& fallback) {
    const auto found = table.find(english);
    return found == table.end() ? fallback : found->second;
}

// Returning a reference is sound because the table is a function-local static, which lives until
// the program ends. The same holds for the other table functions.
const Table& Vehicles() {
    // Built the first time the function runs, and C++ guarantees that this happens once even with
    // several threads. It also lets static initialisers elsewhere call these functions without
    // depending on the order in which files are initialised.
    static const Table table{
        {"Arctic", "北极"}, {"Transoon", "特朗松"}, {"Sistor", "西斯托"}, {"Experto", "专家"}, {"UZI", "乌兹"}};
    return table;
}

// Finish and colour are translated together, as one key. A new finish therefore needs a row for
// each of its colours: "Modern Red" has none here and would be shown in English, although "Base
// Red" and "Modern Blue" are listed.
const Table& Paints() {
    static const Table table{{"Custom", "自定义"},         {"Base White", "基础白"},     {"Base Black", "基础黑"},
                             {"Base Blue", "基础蓝"},      {"Base Green", "基础绿"},     {"Base Grey", "基础灰"},
                             {"Base Purple", "基础紫"},    {"Base Red", "基础红"},       {"Base Yellow", "基础黄"},
                             {"Classic Black", "经典黑"},  {"Classic Blue", "经典蓝"},   {"Classic Green", "经典绿"},
                             {"Classic Grey", "经典灰"},   {"Classic Purple", "经典紫"}, {"Classic White", "经典白"},
                             {"Classic Yellow", "经典黄"}, {"Modern Black", "现代黑"},   {"Modern Blue", "现代蓝"},
                             {"Modern Green", "现代绿"},   {"Modern Grey", "现代灰"},    {"Modern Purple", "现代紫"},
                             {"Modern White", "现代白"},   {"Modern Yellow", "现代黄"}};
    return table;
}

// Kept apart from the accessories because the two share names with different translations. "Stock"
// is 基础的型号 as a wheel and 基础型号 as an accessory, so merging the maps would lose one of them: a map
// holds a single value for a key.
const Table& Wheels() {
    static const Table table{{"Stock", "基础的型号"},
                             {"Sportline", "运动型号"},
                             {"Stock LM", "基础的LM型号"},
                             {"Twister", "旋风型号"},
                             {"Shuriken 5", "舒里肯5号型号"},
                             {"Shuriken 6", "舒里肯6号型号"},
                             {"Shuriken Black", "舒里肯黑色型号"},
                             {"Apex", "顶点型号"},
                             {"Apex Black", "顶点黑色型号"},
                             {"Grand Prix", "大奖赛型号"},
                             {"Grand Prix Black", "大奖赛黑色型号"},
                             {"Presence", "存在型号"},
                             {"Tuner", "调谐器型号"},
                             {"Import", "进口型号"},
                             {"Spider", "蜘蛛型号"},
                             {"Spider Black", "蜘蛛黑色型号"},
                             {"Typhoon", "台风型号"},
                             {"Typhoon Black", "台风黑色型号"}};
    return table;
}

// Variants are whole keys as well; nothing is assembled from a base name, a number and a shape.
// "Compact 2 Round" has its own row, while a name such as "Compact 3" would come back untranslated
// as a whole, not with its first word translated. "Classic Black" also appears among the paints,
// with another translation.
const Table& Accessories() {
    static const Table table{{"Compact", "紧凑型号"},
                             {"Compact 2", "紧凑型号2"},
                             {"Compact 2 Round", "紧凑轮子型号2"},
                             {"Compact 2 Square", "紧凑方形型号2"},
                             {"Compact Round", "紧凑轮子型号"},
                             {"Compact Square", "紧凑方形型号"},
                             {"Cutter", "刀型号"},
                             {"Cutter 2", "刀型号2"},
                             {"Cutter 2 Round", "圆刀型号2"},
                             {"Cutter 2 Square", "方形刀型号2"},
                             {"Cutter Round", "圆刀型号"},
                             {"Cutter Square", "方形刀型号"},
                             {"Dodger", "道奇型号"},
                             {"Dodger 2", "道奇型号2"},
                             {"Dodger 2 Round", "圆道奇型号2"},
                             {"Dodger 2 Square", "方道奇型号2"},
                             {"Dodger Round", "圆道奇型号"},
                             {"Dodger Square", "方道奇型号"},
                             {"Splitter", "分裂型号"},
                             {"Splitter 2", "分裂型号2"},
                             {"Splitter 2 Round", "圆分裂型号2"},
                             {"Splitter 2 Square", "方分裂型号2"},
                             {"Splitter Round", "圆分裂型号"},
                             {"Splitter Square", "方分裂型号"},
                             {"Cutter Beacon", "刀具信标型号"},
                             {"Cutter Beacon 2 ", "刀具信标型号2"},
                             {"Splitter Beacon", "分路信标型号"},
                             {"Splitter Beacon 2", "分路信标型号2"},
                             {"Dodger Beacon", "道奇信标型号"},
                             {"Dodger Beacon 2", "道奇信标型号2"},
                             {"Protector Beacon", "保护信标型号"},
                             {"Protector Beacon 2", "保护信标型号2"},
                             {"Protector Beacon 3", "保护信标型号3"},
                             {"Protector Beacon 4", "保护信标型号4"},
                             {"Compact Beacon", "紧凑信标型号"},
                             {"Compact Beacon 2", "紧凑信标型号2"},
                             {"Forester Beacon", "森林信标型号"},
                             {"Forester Beacon 2", "森林信标型号2"},
                             {"StockNone", "斯托克农型号"},
                             {"Classic Black", "经典黑色型号"},
                             {"Classic Chrome", "经典铬型号"},
                             {"Retro Shade", "复古阴影型号"},
                             {"Dynamic", "动态的型号"},
                             {"Presence", "存在型号"},
                             {"Stock", "基础型号"},
                             {"Round", "圆型号"},
                             {"SidePipe Black", "黑边管型号"},
                             {"Oval", "椭圆形型号"},
                             {"SidePipe Chrome", "侧管镀铬型号"},
                             {"Square", "方形型号"},
                             {"Buttons", "纽扣型号"},
                             {"Integrated", "综合型号"},
                             {"Integrated Rear", "集成后型号"},
                             {"Sporty", "运动的型号"}};
    return table;
}

// The one table whose misses are not shown as they stand, so an upgrade added to the catalogue
// needs a row here to have a visible title.
const Table& Upgrades() {
    static const Table table{{"ECU Upgrade", "电控单元升级"},  {"Air Intake Upgrade", "进气口升级"},
                             {"Fuel tank size", "油箱尺寸"},   {"Intercooler Upgrade", "中冷器升级"},
                             {"ECO Tuning", "生态优化"},       {"Turbo Upgrade", "涡轮升级"},
                             {"Gearbox Upgrade", "变速箱升级"}};
    return table;
}

// The keys hold the full title, including the "&" signs, so rewording a title in the catalogue
// means changing its key here too.
const Table& Equipment() {
    static const Table table{{"Immobilization Devices", "固定装置"},
                             {"Ventilation & Airway EQ", "通风与气道均衡器"},
                             {"Monitoring & Defibrillation", "监测和除颤"},
                             {"Infection Control", "感染控制"},
                             {"Cardiac Systems", "心脏系统"}};
    return table;
}

// Unlike the other tables, the keys are identifiers without spaces, not display text. Renaming a
// registered achievement without its key here would put the raw identifier on the screen.
const Table& Achievements() {
    static const Table table{{"LifeSaver", "救死扶伤"},     {"Beginner", "初出茅庐"},     {"MedicalSchool", "医学院"},
                             {"Residency", "住院医师"},     {"RealDoctor", "真正的医生"}, {"SaveTheWorld", "拯救世界"},
                             {"Rundrex", "长途奔袭"},       {"TobelCrash", "碰撞大王"},   {"YesBooster", "如虎添翼"},
                             {"LifeSupport", "生命守护者"}, {"MaxedOut", "满级改装"},     {"NotEnoughTime", "分秒必争"},
                             {"BabySteps", "蹒跚学步"},     {"YouGotIt", "得心应手"},     {"SeenItAll", "见多识广"},
                             {"LittleThirsty", "有点口渴"}, {"GasGuzzlers", "油老虎"},    {"StingySpender", "精打细算"},
                             {"BigSpender", "挥金如土"},    {"MyColor", "我的颜色"},      {"ChristmasTree", "圣诞树"},
                             {"RoyalFlush", "同花顺"},      {"Paycheck", "发薪日"},       {"NeedMoreMoney", "多多益善"},
                             {"Polished", "焕然一新"}};
    return table;
}

}  // namespace

// The name is passed twice, as key and as fallback, so an unknown vehicle keeps its English name.
std::string Vehicle(const std::string& english) {
    return Look(Vehicles(), english, english);
}
std::string Paint(const std::string& english) {
    return Look(Paints(), english, english);
}
std::string Wheel(const std::string& english) {
    return Look(Wheels(), english, english);
}
std::string Accessory(const std::string& english) {
    return Look(Accessories(), english, english);
}
// "Turbo Upgrade" gives 涡轮升级; a name without a row gives "", which a caller can test with empty()
// to tell a miss from a hit. The other functions offer no such sign.
std::string UpgradeTitle(const std::string& english) {
    return Look(Upgrades(), english, "");
}
std::string EquipmentTitle(const std::string& english) {
    return Look(Equipment(), english, english);
}

// "BabySteps" gives 蹒跚学步; an unregistered name comes back unchanged.
std::string Achievement(const std::string& name) {
    return Look(Achievements(), name, name);
}

}  // namespace bly::NameTables
