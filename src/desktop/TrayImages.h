#pragma once

#include <QIcon>
#include <QImage>
#include <array>

namespace vorlane {

// The tray's pictures, by index: 0 grey envelope (no mail), 1 yellow envelope with a red stamp
// (polling), 2 to 8 the yellow envelope in its waving poses (2 is also the still "mail waiting"
// picture; 8 is never shown), 9 stopwatch (synchronizing), 10 envelope in front of a computer
// (paused). Drawn, not scaled, at every size, so they stay crisp from 16 pixels up.
inline constexpr int kTrayImageCount = 11;

QImage TrayImage(int index, int size, qreal devicePixelRatio = 1.0);
// A new icon of the picture, drawn at whatever size a tray asks for when it first asks for it.
QIcon TrayIcon(int index);

// The tray's icons, each made when it is first shown and kept: a frame of the waving only
// selects one, so the waving neither paints nor allocates once each pose has been drawn at the
// tray's size, and the tray gets the same icon (and its cached pixmaps) every time instead of a
// new one that piles up behind it.
class TrayIcons
{
public:
    const QIcon& Icon(int index);

private:
    std::array<QIcon, kTrayImageCount> icons_;
};

} // namespace vorlane
