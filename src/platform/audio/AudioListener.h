#pragma once

#include "platform/scene/Component.h"

namespace bly {

/// The ears of the game, usually on the camera. The one enabled last is used; with none, the ears are at the origin.
class AudioListener final : public Component {
public:
    static void Describe(Schema&) {}

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace bly
