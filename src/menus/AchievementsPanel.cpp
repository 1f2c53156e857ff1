#include "menus/AchievementsPanel.h"

#include "data/Achievement.h"
#include "data/AchievementManager.h"
#include "platform/host/GameServices.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UILabel.h"

namespace bly {

void AchievementsPanel::Describe(Schema& s) {
    s.Field("List", &AchievementsPanel::List)
        .Method("ShowList", &AchievementsPanel::ShowList)
        .Method("Close", &AchievementsPanel::Close);
}

void AchievementsPanel::OnCreate() {
    Shared<GameServices>().AchievementsScreen = WhileAlive(*this, [this] { ShowList(); });
    Object().SetActive(false);
}

void AchievementsPanel::OnDestroy() {
    Shared<GameServices>().AchievementsScreen = {};
}

void AchievementsPanel::ShowList() {
    const AchievementManager& manager = AchievementManager::Instance();
    std::string text;
    int done = 0;
    for (const AchievementKind& kind : Achievement::Table()) {
        const Achievement* a = manager.Find(std::string("Achievement_") + kind.Name);
        const bool unlocked = a && a->Unlocked();
        done += unlocked ? 1 : 0;
        text += unlocked ? "[27AE60]★ " : "[8A94A6]☆ ";
        text += kind.Name;
        text += unlocked ? "  已完成[-]\n" : "  未完成[-]\n";
    }
    if (List)
        List->Text =
            "已完成 " + std::to_string(done) + " / " + std::to_string(Achievement::Table().size()) + "\n" + text;
    Object().SetActive(true);
}

void AchievementsPanel::Close() {
    Object().SetActive(false);
}

}  // namespace bly
