#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace bly {

class UILabel;

/// The achievements screen of the desktop's game services: every achievement and whether it is done, spread evenly
/// over the columns, with the count of those done in the title.
class AchievementsPanel : public Component {
public:
    Ref<UILabel> Title;
    std::vector<Ref<UILabel>> Columns;

    static void Describe(Schema& s);
    void ShowList();
    void Close();

private:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace bly
