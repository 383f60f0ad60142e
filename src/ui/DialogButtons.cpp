/*
 * Builds the program's gradient buttons from a preset look with a font scaled to the desktop. It
 * also widens a group of buttons to one common width that fits the longest caption.
 */
#include "ui/DialogButtons.h"

#include "ui/DialogUnits.h"
#include "ui/QtText.h"
#include "ui/gradbtn/GradBtn.h"
#include "ui/gradbtn/GradBtnPresets.h"

#include <QFontMetrics>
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

void FitCaptions(std::initializer_list<TGradBtn*> buttons)
{
    int width = 0;
    for (const TGradBtn* button : buttons) {
        // Ampersands mark mnemonics and are not drawn, so they are removed before measuring.
        const QString caption = Q(button->Caption()).remove(QLatin1Char('&'));
        width = std::max({width, button->width(),
                          QFontMetrics(button->font()).horizontalAdvance(caption) +
                              2 * button->BtnFrameSize() + DialogUnits().X(8)});
    }
    for (TGradBtn* button : buttons)
        button->setFixedWidth(width);
}

} // namespace vorlane
