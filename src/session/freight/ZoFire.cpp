/*
 * Runs fires that regain health over time and lose it to water, and scales their particles and
 * sound to the health left. A sensor on each flame gathers the water hits, flames are grouped into
 * detail levels, and a site picks one level when it is initialised from a record. From then until
 * Reset, the site's trigger can publish it as the current fire through a shared slot and have the
 * session show or hide its fire button. The hydrant at the end works apart from the fires and only
 * reports the player's vehicle to the session.
 */
#include <nlohmann/json.hpp>

#include "session/freight/ZoFire.h"

#include <algorithm>
#include <cmath>

#include "data/RuTools.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Shared.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UILabel.h"
#include "session/RoadsideTrigger.h"
#include "session/ZoGameManager.h"
#include "session/freight/FireUI.h"

namespace bly {

namespace {

constexpr float GrowPerSecond = 10;  ///< Health a burning fire gains a second.
constexpr float AudioAtFull = .5f;   ///< The flames' volume at full strength.
constexpr float StartVolume = .01f;
constexpr float ExtinguishedSeconds = 1;
constexpr float ChangeSeconds = .25f;
constexpr Color Red{1, 0, 0, 1};
constexpr Color Blue{0, 0, 1, 1};

/// The fire the player is at, kept with the game's other one-a-game state.
struct CurrentFireSlot {
    Ref<ZoFire> Fire;
};

/// A fire burns at the start when it has a fire time or has never been put out.
bool Burning(const FireObjectData& record) {
    return record.FireTime() != 0 || record.ResetTime() == 0;
}

}  // namespace

// The water sensor

void WaterParticles::ReportCollisions(ParticleSystem& system, std::span<const Vec3> intersections) {
    _last = &system;
    // A new report replaces the count of the one before; it does not add to it.
    _hitCount = static_cast<int>(intersections.size());
    Vec3 sum{0};
    for (const Vec3& p : intersections) sum += p;
    // The mean of the points: x values of 0 and 2 give 1. An empty report gives the zero vector,
    // as there is nothing to divide by.
    _hitLocation = intersections.empty() ? Vec3{0} : sum / static_cast<float>(intersections.size());
}

void WaterParticles::OnParticleCollision(SceneObject& other) {
    // The platform reports one hit at a time: it counts as one event where this sensor stands.
    if (auto* system = other.Get<ParticleSystem>()) {
        const Vec3 at = Object().Position();
        ReportCollisions(*system, std::span<const Vec3>(&at, 1));
    }
}

void WaterParticles::OnUpdate() {
    // Hits run down by one an update instead of vanishing at once. A report of 3 points with no
    // successor reads 3, 2, 1, 0, so the water keeps working for a few updates between reports.
    if (_hitCount > 0) --_hitCount;
}

// A single flame

void ZoFire::Fire::Describe(Schema& s) {
    s.Field("MinHealth", &Fire::MinHealth)
        .Field("MaxHealth", &Fire::MaxHealth)
        .Field("FireCollider", &Fire::FireCollider)
        .Field("Particles", &Fire::Particles);
}

// Rolls the flame's full health between MinHealth and MaxHealth and starts a burning one at half
// of it: a roll of 80 starts at 40 and has room to grow. One that does not burn starts at 0, where
// Update lets it stay.
void ZoFire::Fire::Initialize(const FireObjectData& record) {
    _maxHealth = Random().Range(MinHealth, MaxHealth);
    const bool burning = Burning(record);
    _health = burning ? _maxHealth / 2 : 0;
    // The authored values are read only while the list is empty. Scale overwrites the same
    // particle fields, so reading them again on a second Initialize would take scaled values for
    // authored ones.
    if (_settings.empty())
        for (const Ref<ParticleSystem>& p : Particles) {
            // A missing particle system still gets an entry, which keeps the indices of
            // `_settings` and `Particles` in step for Scale.
            _settings.push_back(p ? ParticleSettings{p->StartSpeed, p->StartSize, p->Lifetime} : ParticleSettings{});
            if (p) {
                p->CastShadows = false;
                p->ReceiveShadows = false;
            }
        }
    Scale(burning ? 1.f : 0.f);
    if (FireCollider) _audio = FireCollider->Object().Get<AudioSource>();
    if (_audio) {
        _audio->Volume = StartVolume;
        _audio->Play();
    }
}

// Works from the authored values and not from the current ones, so repeated calls do not compound.
void ZoFire::Fire::Scale(float t) {
    for (size_t i = 0; i < Particles.size() && i < _settings.size(); ++i) {
        ParticleSystem* p = Particles[i].Get();
        if (!p) continue;
        const ParticleSettings& authored = _settings[i];
        p->StartSize = authored.Size * t;
        p->StartSpeed = authored.Speed * t;
        // Lifetime does not shrink to nothing as size and speed do: an authored x of 3 becomes (3
        // + 1) / 2 = 2 at full strength and still (0 + 1) / 2 = .5 at none.
        p->Lifetime = (authored.Lifetime * t + Vec2{1}) / 2.f;
    }
}

// Writes straight to the label handed over by SetWaterPower, which keeps the text until the next
// call. Without a label nothing is shown.
void ZoFire::Fire::Tell(const std::string& text, const Color& color, float /*seconds*/) {
    if (!_hudText) return;
    _hudText->Text = text;
    _hudText->Tint = color;
}

// Regrowth comes first, then the water, so a flame shrinks only when the water takes more than
// GrowPerSecond. At power 5 with 4 hits and a dt of .1 it gains 1 and loses 2. Both steps need
// health above 0, so a flame that is out stays out until the next Initialize.
void ZoFire::Fire::Update(float dt) {
    if (_health > 0 && _health < _maxHealth) _health += GrowPerSecond * dt;
    const int hits = FireCollider ? FireCollider->HitCount() : 0;
    // Taken after the regrowth, so the figure on the label leaves that out.
    const float before = _health;
    if (hits > 0 && _health > 0) _health -= _waterPower * static_cast<float>(hits) * dt;
    if (_health < 0) {
        _health = 0;
        Tell("Extinguished!", RuTools::darkgreen, ExtinguishedSeconds);
        // Leaves the particles and the volume as they were; the next Update finds the health at 0
        // and brings both down.
        return;
    }
    _health = std::min(_health, _maxHealth);
    const float change = _health - before;
    Tell(std::to_string(static_cast<int>(std::nearbyint(change))), change >= 0 ? Red : Blue, ChangeSeconds);
    // A flame that was never initialised has a maximum of 0 and must not be divided by it. Health
    // 40 of 80 gives .5, and with it a volume of .25.
    const float t = _maxHealth > 0 ? std::clamp(_health / _maxHealth, 0.f, 1.f) : 0.f;
    Scale(t);
    if (_audio) _audio->Volume = t * AudioAtFull;
}

// A detail level

void ZoFire::FireLod::Describe(Schema& s) {
    s.Field("LodObject", &FireLod::LodObject)
        .Field("FireCam", &FireLod::FireCam)
        .Field("HoseLocation", &FireLod::HoseLocation)
        .Field("Fires", &FireLod::Fires);
}

void ZoFire::FireLod::Initialize(const FireObjectData& record) {
    for (Fire& fire : Fires) fire.Initialize(record);
}

float ZoFire::FireLod::Health() const {
    float sum = 0;
    for (const Fire& fire : Fires) sum += fire.Health();
    return sum;
}

float ZoFire::FireLod::MaxHealth() const {
    float sum = 0;
    for (const Fire& fire : Fires) sum += fire.MaxHealthValue();
    return sum;
}

int ZoFire::FireLod::WaterHitCount() const {
    int sum = 0;
    for (const Fire& fire : Fires) sum += fire.FireCollider ? fire.FireCollider->HitCount() : 0;
    return sum;
}

// Averages the hit locations of the flames, each flame hit counting once however many hits it has.
// Flames at x 0 with 9 hits and at x 4 with 1 hit give 2. With no hits the answer is the zero
// vector, which WaterHitCount tells apart from a real location.
Vec3 ZoFire::FireLod::WaterHitLocation() const {
    Vec3 sum{0};
    int count = 0;
    for (const Fire& fire : Fires)
        if (fire.FireCollider && fire.FireCollider->HitCount() > 0) {
            sum += fire.FireCollider->HitLocation();
            ++count;
        }
    return count ? sum / static_cast<float>(count) : Vec3{0};
}

void ZoFire::FireLod::UpdateFires(float dt) {
    for (Fire& fire : Fires) fire.Update(dt);
}

void ZoFire::FireLod::SetWaterPower(float power, FireUI* overlay) {
    for (size_t i = 0; i < Fires.size(); ++i) {
        // A flame beyond the overlay's labels gets none but still takes the power. The flame keeps
        // the label as a plain pointer, so call again with a null overlay before the labels go
        // away.
        UILabel* text = overlay && i < overlay->HealthText.size() ? overlay->HealthText[i].Get() : nullptr;
        Fires[i].SetWaterPower(power, text);
        if (overlay && i < overlay->HealthTarget.size() && overlay->HealthTarget[i] && !Fires[i].Particles.empty() &&
            Fires[i].Particles.front())
            overlay->HealthTarget[i]->Target = &Fires[i].Particles.front()->Object();
    }
}

// The fire site

void ZoFire::Describe(Schema& s) {
    ZoAsset::Describe(s);
    s.Field("Number", &ZoFire::Number)
        .Field("FireCat", &ZoFire::FireCat)
        .Field("Name", &ZoFire::Name)
        .Field("DefaultObject", &ZoFire::DefaultObject)
        .Field("Steam", &ZoFire::Steam)
        .Field("Hose", &ZoFire::Hose)
        .Field("VehiclePos", &ZoFire::VehiclePos)
        .Field("Lods", &ZoFire::Lods);
}

ZoFire* ZoFire::Current() {
    return Shared<CurrentFireSlot>().Fire.Get();
}

void ZoFire::SetCurrent(ZoFire* fire) {
    Shared<CurrentFireSlot>().Fire = fire;
}

void ZoFire::OnCreate() {
    ZoAsset::OnCreate();
    _zogm = ZoGameManager::Instance();
    // The helper's object is kept, not the helper, because EnableTrigger switches the whole
    // object.
    if (auto* helper = Object().GetInChildren<FireTriggerHelper>(true)) _trigger = &helper->Object();
    if (Hose) _hose = Hose->GetInChildren<ParticleSystem>(true);
    if (Steam) _steamAudio = Steam->Object().Get<AudioSource>();
}

void ZoFire::Initialize(const FireObjectData& record) {
    _record = std::make_unique<FireObjectData>(record);
    // A level beyond the last falls back to the last, so 5 becomes 2 when there are three. Without
    // levels GetMaxLod is -1, and the inner max keeps the upper bound of the clamp from falling
    // below the lower one.
    _lodIndex = std::clamp(record.FireLod(), 0, std::max(0, GetMaxLod()));
    // Points into `Lods`, so that vector must not be resized or replaced before Reset.
    _lod = Lods.empty() ? nullptr : &Lods[static_cast<size_t>(_lodIndex)];
    if (_lod) {
        _lod->Initialize(record);
        // Only Reset hides a level again, so call it before initialising the site for a different
        // one.
        if (_lod->LodObject) _lod->LodObject->SetActive(true);
    }
    if (DefaultObject) DefaultObject->SetActive(false);
    const bool burning = record.FireTime() != 0;
    EnableTrigger(burning);
    if (auto* helper = _trigger ? _trigger->Get<FireTriggerHelper>() : nullptr) helper->SetEnabled(burning);
}

// Brings back the unburnt look from whatever level was shown. Clearing `_lod` makes HasActiveLevel
// false, and the trigger helper then ignores the site.
void ZoFire::Reset() {
    if (DefaultObject) DefaultObject->SetActive(true);
    for (FireLod& lod : Lods)
        if (lod.LodObject) lod.LodObject->SetActive(false);
    if (Steam) Steam->RateOverTime = 0;
    if (Hose) Hose->SetActive(false);
    EnableTrigger(false);
    _record.reset();
    _vehicle = nullptr;
    _lod = nullptr;
    _lodIndex = -1;
}

void ZoFire::EnableTrigger(bool enable) {
    if (_trigger) _trigger->SetActive(enable);
}

void FireTriggerHelper::OnTriggerEnter(Collider& other) {
    if (other.Object().Tag != PlayerTriggerTag) return;
    ZoFire* fire = Object().GetInParents<ZoFire>();
    // The fire button is offered only for a site that has been initialised and not reset since.
    if (!fire || !fire->HasActiveLevel()) return;
    ZoFire::SetCurrent(fire);
    if (ZoGameManager* session = ZoGameManager::Instance()) session->ShowFireButton(true);
}

void FireTriggerHelper::OnTriggerExit(Collider& other) {
    if (other.Object().Tag != PlayerTriggerTag) return;
    ZoFire* fire = Object().GetInParents<ZoFire>();
    if (!fire || !fire->HasActiveLevel()) return;
    ZoFire::SetCurrent(nullptr);
    if (ZoGameManager* session = ZoGameManager::Instance()) session->ShowFireButton(false);
}

void ZoWaterHydrant::OnTriggerEnter(Collider& other) {
    if (!RoadsideTrigger::PlayerVehicle(other)) return;
    // Only the first collider in is reported. Two colliders passing through take the count over 1,
    // 2, 1, 0, and the session hears one true and one false.
    if (_count++ == 0)
        if (ZoGameManager* session = ZoGameManager::Instance()) session->OnWaterHydrant(true);
}

void ZoWaterHydrant::OnTriggerExit(Collider& other) {
    // OnDisable sets the count to 0 while colliders may still be inside. An exit that came after
    // it would take the count to -1, and the next entry would then miss the test for 0.
    if (!RoadsideTrigger::PlayerVehicle(other) || _count <= 0) return;
    if (--_count == 0)
        if (ZoGameManager* session = ZoGameManager::Instance()) session->OnWaterHydrant(false);
}

}  // namespace bly
