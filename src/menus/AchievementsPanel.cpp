/*
 * Registers itself as the game services' achievements screen, stays hidden until asked for, and
 * rebuilds its column texts and title count each time it is shown. An achievement counts as done
 * if either the manager's values or the services' stored progress say so.
 */
#include "menus/AchievementsPanel.h"

#include <algorithm>

#include "data/Achievement.h"
#include "data/AchievementManager.h"
#include "menus/NameTables.h"
#include "platform/host/GameServices.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UILabel.h"

namespace bly {

void AchievementsPanel::Describe(Schema& s) {
    s.Field("Title", &AchievementsPanel::Title)
        .Field("Columns", &AchievementsPanel::Columns)
        .Method("ShowList", &AchievementsPanel::ShowList)
        .Method("Close", &AchievementsPanel::Close);
}

void AchievementsPanel::OnCreate() {
    Shared<GameServices>().AchievementsScreen = WhileAlive(*this, [this] { ShowList(); });
    Object().SetActive(false);
}

void AchievementsPanel::OnDestroy() {
    // Clears the slot so that the services do not keep a callback to a destroyed panel.
    Shared<GameServices>().AchievementsScreen = {};
}

void AchievementsPanel::ShowList() {
    const AchievementManager& manager = AchievementManager::Instance();
    const GameServices& services = Shared<GameServices>();
    const auto& table = Achievement::Table();
    // At least one column is assumed, which avoids a division by zero and gives the texts a place
    // even when no label is set.
    const size_t columns = std::max<size_t>(Columns.size(), 1);
    // Rounds up, so the last columns may be shorter: 10 achievements over 3 columns give 4, 4 and
    // 2.
    const size_t perColumn = (table.size() + columns - 1) / columns;
    std::vector<std::string> texts(columns);
    int done = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const AchievementKind& kind = table[i];
        const Achievement* a = manager.Find(std::string("Achievement_") + kind.Name);
        // The services remember an unlock of an earlier game that this one's values cannot rebuild (a crash with a
        // patient on board, say).
        const bool unlocked = (a && a->Unlocked()) || services.Progress(kind.Id) >= 100;
        done += unlocked ? 1 : 0;
        std::string& text = texts[i / perColumn];
        text += unlocked ? "[27AE60]★ " : "[8A94A6]☆ ";
        text += NameTables::Achievement(kind.Name);
        text += unlocked ? "  已完成[-]\n" : "  未完成[-]\n";
    }
    // Runs over the real columns, since texts holds one entry even when there are none.
    for (size_t i = 0; i < Columns.size(); ++i)
        if (UILabel* column = Columns[i].Get()) column->Text = texts[i];
    if (Title) Title->Text = "成就  " + std::to_string(done) + " / " + std::to_string(table.size());
    Object().SetActive(true);
}

void AchievementsPanel::Close() {
    Object().SetActive(false);
}

}  // namespace bly
