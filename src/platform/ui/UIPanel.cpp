#include "platform/ui/UIPanel.h"

#include "platform/scene/Schema.h"

namespace bly {

void UIPanel::Describe(Schema& s) {
    s.Field("Alpha", &UIPanel::Alpha)
        .Field("Depth", &UIPanel::Depth)
        .Field("Clipping", &UIPanel::Clipping)
        .Field("ClipSize", &UIPanel::ClipSize)
        .Field("ClipCentre", &UIPanel::ClipCentre);
}

}  // namespace bly
