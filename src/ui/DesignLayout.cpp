/*
 * Helpers that turn design-pixel measures into screen pixels through DialogUnits and apply them to
 * Qt layouts and widgets. Horizontal measures go through X and vertical ones through Y, so a gap
 * in a row scales like a width and a gap in a column like a height.
 */
#include "ui/DesignLayout.h"

#include "ui/DialogUnits.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QSizePolicy>
#include <QWidget>

namespace vorlane {

void SetDesignMargins(QLayout& layout, int left, int top, int right, int bottom)
{
    const DialogUnits units;
    layout.setContentsMargins(units.X(left), units.Y(top), units.X(right), units.Y(bottom));
}

void AddDesignGap(QBoxLayout& layout, int designPixels)
{
    const DialogUnits units;
    // Only LeftToRight and RightToLeft count as rows; TopToBottom and BottomToTop columns take the
    // vertical scale.
    const bool across = layout.direction() == QBoxLayout::LeftToRight ||
                        layout.direction() == QBoxLayout::RightToLeft;
    layout.addSpacing(across ? units.X(designPixels) : units.Y(designPixels));
}

void SetDesignHeight(QWidget& control, int designHeight)
{
    control.setFixedHeight(DialogUnits().Y(designHeight));
}

void SetDesignWidth(QWidget& control, int designWidth)
{
    control.setFixedWidth(DialogUnits().X(designWidth));
}

void SetDesignSize(QWidget& control, int designWidth, int designHeight)
{
    control.setFixedSize(DialogUnits().Size(designWidth, designHeight));
}

void SetDesignMinimumWidth(QWidget& control, int designWidth)
{
    control.setMinimumWidth(DialogUnits().X(designWidth));
    QSizePolicy policy = control.sizePolicy();
    // Ignored lets the layout give the control whatever width its place offers, so its own size
    // hint cannot widen the window, while the minimum set above still holds.
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    control.setSizePolicy(policy);
}

void SetDesignListSize(QWidget& list, int designWidth, int designHeight)
{
    SetDesignMinimumWidth(list, designWidth);
    SetDesignHeight(list, designHeight);
}

QLabel* MakeWrappedLabel(const QString& text, QWidget* parent, int designMinimumHeight)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Its width is the place's; its height follows from it.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Height-for-width lets the layout ask the wrapped label how tall it must be at the width it
    // gets, so more lines make a taller label.
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    label->setMinimumHeight(DialogUnits().Y(designMinimumHeight));
    return label;
}

QHBoxLayout* MakeDesignRow(int left, int right)
{
    auto* row = new QHBoxLayout;
    SetDesignMargins(*row, left, 0, right, 0);
    // With spacing 0, only gaps added through AddDesignGap separate the row's items.
    row->setSpacing(0);
    return row;
}

} // namespace vorlane
