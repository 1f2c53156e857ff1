/*
 * Turns a plan's district letter, road row or column and turn into the Chinese text of a board,
 * and packs text, size and colour into a record. No state is kept, so equal input gives equal
 * text.
 */
#include "town/SignTexts.h"

#include <array>

namespace bly::town {

namespace {

constexpr std::array<const char*, 12> RoadNames{"人民路", "解放路", "中山路", "建设路", "和平路", "胜利路",
                                                "新华路", "友谊路", "长江路", "黄河路", "东风路", "光明路"};
constexpr std::array<const char*, 10> StreetNames{"北京街", "南京街", "文化街", "青年街", "花园街",
                                                  "学府街", "春风街", "团结街", "幸福街", "朝阳街"};
constexpr int SignFontSize = 30;
/// Behind the text: the direction sign's green and the info board's blue, as their plates are painted.
constexpr std::array<double, 4> SignGreen{0.12, 0.54, 0.3, 1};
constexpr std::array<double, 4> SignBlue{0.12, 0.37, 0.72, 1};

}  // namespace

std::string DistrictName(char district) {
    switch (district) {
        case 'C':
            return "市中心";
        case 'I':
            return "工业区";
        case 'P':
            return "港口";
        case 'F':
            return "农场";
        case 'H':
            return "雪山";
        default:
            return "郊区";
    }
}

std::string StreetName(bool eastWest, int line) {
    const auto pick = [line](const auto& names) {
        const int n = static_cast<int>(names.size());
        return std::string(names[static_cast<size_t>(((line % n) + n) % n)]);
    };
    return eastWest ? pick(RoadNames) : pick(StreetNames);
}

std::string WithArrow(const std::string& name, int turn) {
    // Just the sign of turn counts, and 0 means straight on.
    if (turn < 0) return "← " + name;
    return name + (turn > 0 ? " →" : " ↑");
}

nlohmann::json SignRecord(const std::string& text, Board board) {
    return nlohmann::json::array({text, SignFontSize, board == Board::Info ? SignBlue : SignGreen, 1});
}

}  // namespace bly::town
