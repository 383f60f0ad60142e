#pragma once

#include "ui/DesignLayout.h"
#include "ui/DialogUnits.h"
#include "ui/gradbtn/GradBtn.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QRect>
#include <initializer_list>
#include <string>
#include <utility>

class QWidget;

namespace vorlane {

// A gradient button with the Aluminum look that every button of the program's windows carries,
// taken as its own look (presets take effect only while designing), in a bold black font of the
// given family, as much larger than the desktop's text as 10 points are than 8.
TGradBtn* MakeAluminumButton(QWidget* parent, const QString& caption, const char* fontFamily,
                             const QString& hint = {});

// Buttons that stand together, as wide as the widest of their captions needs where that is more
// than they are (a longer word of another language): the design's width is the least.
void FitCaptions(std::initializer_list<TGradBtn*> buttons);

// An Aluminum button at its place (in pixels: DialogUnits turns design pixels into these), whose
// click runs the receiver's handler.
template <typename Receiver>
TGradBtn* AddAluminumButton(QWidget* parent, const QRect& geometry, Receiver* receiver,
                            void (Receiver::*onClick)(), const QString& caption,
                            const char* fontFamily, const QString& hint = {})
{
    TGradBtn* button = MakeAluminumButton(parent, caption, fontFamily, hint);
    button->setGeometry(geometry);
    QObject::connect(button, &TGradBtn::clicked, receiver, onClick);
    return button;
}

// An Aluminum button of the design's size (in design pixels; larger with the desktop's text),
// whose click runs the receiver's handler.
template <typename Receiver>
TGradBtn* AddDesignButton(QWidget* parent, int designWidth, int designHeight, Receiver* receiver,
                          void (Receiver::*onClick)(), const QString& caption,
                          const char* fontFamily, const QString& hint = {})
{
    TGradBtn* button =
        AddAluminumButton(parent, QRect(), receiver, onClick, caption, fontFamily, hint);
    SetDesignSize(*button, designWidth, designHeight);
    FitCaptions({button});
    return button;
}

// The OK and Cancel buttons of a dialog that keeps the user's changes on OK: 75 x 22 design
// pixels, the given design gap apart in the middle of a row of their own at the end of the
// column, with the hints "Save changes and exit" and "Lose changes and exit", wired to the
// dialog's OKGradBtnClick and CancelGradBtnClick. OK first.
template <typename Dialog>
std::pair<TGradBtn*, TGradBtn*> AddOkCancelButtons(Dialog* dialog, QBoxLayout& column, int gap)
{
    auto* ok = AddDesignButton(
        dialog, kDesignButtonWidth, kDesignButtonHeight, dialog, &Dialog::OKGradBtnClick,
        QCoreApplication::translate("DialogButtons", "OK"), "Verdana",
        QCoreApplication::translate("DialogButtons", "Save changes and exit"));
    auto* cancel = AddDesignButton(
        dialog, kDesignButtonWidth, kDesignButtonHeight, dialog, &Dialog::CancelGradBtnClick,
        QCoreApplication::translate("DialogButtons", "Cancel"), "Verdana",
        QCoreApplication::translate("DialogButtons", "Lose changes and exit"));
    FitCaptions({ok, cancel});
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch();
    row->addWidget(ok);
    AddDesignGap(*row, gap);
    row->addWidget(cancel);
    row->addStretch();
    column.addLayout(row);
    return {ok, cancel};
}

} // namespace vorlane
