#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace bly {

class PatientObjectData;
class ProgressScroller;
class UIButton;
class UILabel;

/// What a delivery brought, for the reward dialog.
struct RewardData {
    int AdValue = 0;
    bool Ads = false;
    int Reward = 0;                     ///< Funds.
    int Unlocks = 0;                    ///< Items that the new funds can buy and the old could not.
    int Bonus = 0;                      ///< Funds for the life support left.
    int64_t ActiveBooster = 0;          ///< End second of a running booster; 0 for none.
    int NBooster = 0;                   ///< Minutes of a booster won with this delivery; 0 for none.
    PatientObjectData* Next = nullptr;  ///< The emergency offered next, or none.
};

/// The dialog after a delivery: it counts up the reward, the newly affordable items and the life-support bonus, tells
/// of boosters, and offers the next emergency. Each answer is reported once.
class RewardUI : public Component {
public:
    Ref<UILabel> AdLbl;
    Ref<ProgressScroller> Reward, Unlocks, Bonus;
    std::vector<Ref<SceneObject>> ActiveBooster;
    Ref<UILabel> BoosterReward;
    Ref<UIButton> Emergency;

    static void Describe(Schema& s);

    /// `okCallback` gets the whole reward.
    void Show(const RewardData& data, std::function<void(int)> okCallback, std::function<void()> adCallback);
    void OnOk();
    void OnNavigateEmergency();
    void OnBonus();
    void Hide();
    void UpdateAdStatus(bool ads, int adValue, bool reward);
    void OnRewardCompleted();
    bool IsDone() const { return _done; }
    bool IsShowing() const { return Object().IsActive() && !_done; }

    /// The booster line's text.
    static std::string BoosterText(int nbooster, int64_t activebooster, int64_t now);

private:
    bool _done = true;
    bool _animDone = false;
    int _baseReward = 0;
    int _admoney = 0;
    std::function<void()> _onAdCallback;
    std::function<void(int)> _onOkCallback;
};

/// The GPS dialog: a few emergencies with their route lengths, and routes to the nearest fuel station and hospital.
/// Game time and sound stand still while it shows.
class SimpleGPSUI : public Component {
public:
    std::vector<Ref<UIButton>> Emergencies;
    Ref<UILabel> NewItems;

    static void Describe(Schema& s);

    void Show(const std::vector<PatientObjectData*>& patients, int newitems);
    void OnNavigateEmergency();
    void OnNavigateFuel();
    void OnNavigateDepot();
    void OnCancel();
    bool IsShowing() const { return Object().IsActive(); }

    /// The new-items line.
    static std::string NewItemsText(int newitems);

private:
    class ZoGameManager* Session();

    Ref<ZoGameManager> _ggm;
    bool _done = true;
    Timer _timer;
};

}  // namespace bly
