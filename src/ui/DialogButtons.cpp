#include "ui/DialogButtons.h"

#include "ui/DialogUnits.h"
#include "ui/QtText.h"
#include "ui/gradbtn/GradBtn.h"
#include "ui/gradbtn/GradBtnPresets.h"

#include <algorithm>
#include <cmath>

namespace vorlane {

TGradBtn* MakeAluminumButton(QWidget* parent, const QString& caption, const char* fontFamily,
                             const QString& hint)
{
    GradBtnLook look = PresetLook(TPreset::Aluminum);
    look.FontName = fontFamily;
    // The design's bold 10 points beside its 8-point text: larger with the desktop's text.
    look.FontPointSize =
        std::max(10, static_cast<int>(std::lround(ScaledApplicationFont(10).pointSizeF())));
    auto* button = new TGradBtn(parent);
    button->SetCaption(S(caption));
    button->SetLook(look);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

} // namespace vorlane
