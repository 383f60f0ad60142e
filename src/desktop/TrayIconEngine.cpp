/*
 * Serves the tray picture at whatever size is asked for, drawing each size once. availableSizes
 * offers the six kSizes. actualSize and pixmap reduce any request to a square of its shorter side.
 * paint centres such a square in the target and draws it at device pixels. Drawn keeps the pixmaps
 * in drawn_, a ring whose next slot to overwrite is oldest_.
 */
#include "desktop/TrayIconEngine.h"

#include "desktop/TrayImages.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace vorlane {

QList<QSize> TrayIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> sizes;
    for (const int size : kSizes)
        sizes.append(QSize(size, size));
    return sizes;
}

QSize TrayIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    const int side = std::min(size.width(), size.height());
    return QSize(side, side);
}

QPixmap TrayIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State)
{
    return Drawn(std::min(size.width(), size.height()));
}

void TrayIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State)
{
    // Drawn for the device's pixels, so that a high-density screen gets a sharp picture.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
    const int side = std::min(rect.width(), rect.height());
    const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2,
                       side, side);
    // Example: a 22 x 30 rectangle at ratio 2 becomes a 22-unit square placed 4 down, filled from
    // a 44-pixel pixmap.
    painter->drawPixmap(square, Drawn(qRound(side * ratio)));
}

const QPixmap& TrayIconEngine::Drawn(int pixels)
{
    static const QPixmap none;
    if (pixels <= 0)
        return none;
    for (const auto& [size, pixmap] : drawn_)
        if (size == pixels)
            return pixmap;
    // No slot holds this size, so the slot at oldest_ is overwritten and oldest_ moves on; eight
    // sizes stay, and a ninth evicts them in turn.
    auto& slot = drawn_[oldest_];
    oldest_ = (oldest_ + 1) % drawn_.size();
    slot = {pixels, QPixmap::fromImage(TrayImage(index_, pixels))};
    return slot.second;
}

} // namespace vorlane
