#pragma once
#include "engine/scene/Component.h"

namespace tw {

/// Lays its active children out in a row, left to right in sibling order,
/// each at its own size, vertically centred, `spacing` apart and inside the
/// paddings, and (with fitWidth) makes its own rectangle as wide as the row:
/// the content of a horizontal scroll list whose order is the sibling order
/// (moving a button to sibling index 1 puts it first after a spacer). It
/// arranges each LateUpdate, and a scroll view arranges its content's group
/// before it settles, so a list is drawn arranged in the frame it changes.
class HorizontalLayoutGroup : public Component {
public:
    /// Canvas units between neighbours.
    float spacing = 20;
    float paddingLeft = 0;
    float paddingRight = 0;
    /// The group's own width follows the row.
    bool fitWidth = true;

    /// Places the children now.
    void Arrange();

    void LateUpdate() override;
};

}  // namespace tw
