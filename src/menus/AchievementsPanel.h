#pragma once

#include "platform/scene/Component.h"

namespace bly {

class UILabel;

/// The achievements screen of the desktop's game services: a list of every achievement and whether it is done.
class AchievementsPanel : public Component {
public:
    Ref<UILabel> List;

    static void Describe(Schema& s);
    void ShowList();
    void Close();

private:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace bly
