#pragma once
// CrossPromoViews: the merge world's widgets of the cross-promotion: the
// small other-games button that shows the rotating offer (left column, under
// the panel buttons), the offer panel with its download button, and the
// reward panel of a finished task. The button sits just above the HUD, the
// panels above the merge world's panels; all are bound to CtavixCPE, which shows and fills them; the button
// stays hidden while there is no offer (always, with no offer server set).
namespace meadow {

struct CPEView;

class CrossPromoViews {
public:
    // Builds the widgets in the scene being made; they are bound to CtavixCPE at the scene's first frame.
    static CPEView Build();
};

}  // namespace meadow
