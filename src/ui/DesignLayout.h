#pragma once

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QString;
class QWidget;

namespace vorlane {

// The windows are laid out by Qt's layouts with the design's measures: margins, gaps and the
// sizes of controls are given in design pixels and become pixels of the desktop's font
// (DialogUnits). At the design font every control sits where the design put it; with larger text
// the measures grow with it, and a text that needs more room than that takes it.

// The design's field or combo box is this high, its button this wide and high, its spin arrows
// this wide.
inline constexpr int kDesignFieldHeight = 20;
inline constexpr int kDesignButtonWidth = 75;
inline constexpr int kDesignButtonHeight = 22;
inline constexpr int kDesignSpinWidth = 16;

// Margins of a layout, in design pixels.
void SetDesignMargins(QLayout& layout, int left, int top, int right, int bottom);
// A gap between two items of a row (horizontal) or a column (vertical), in design pixels.
void AddDesignGap(QBoxLayout& layout, int designPixels);
// A control of the design's size: a field or a combo box as high as the design draws it, a
// button as wide and as high.
void SetDesignHeight(QWidget& control, int designHeight);
void SetDesignWidth(QWidget& control, int designWidth);
void SetDesignSize(QWidget& control, int designWidth, int designHeight);
// A control that takes the width its place gives it, at least the design's; what it would like
// to be widens nothing (a field's or a list's own wish is wider than the design).
void SetDesignMinimumWidth(QWidget& control, int designWidth);
// A list of the design's height that takes the width its place gives it, at least the design's.
void SetDesignListSize(QWidget& list, int designWidth, int designHeight);
// A text that wraps at the width its place gives it and is as tall as its lines, at least the
// design's box for it.
QLabel* MakeWrappedLabel(const QString& text, QWidget* parent = nullptr,
                         int designMinimumHeight = 0);
// A row of items placed side by side with the gaps given between them, its margins in design
// pixels.
QHBoxLayout* MakeDesignRow(int left = 0, int right = 0);

} // namespace vorlane
