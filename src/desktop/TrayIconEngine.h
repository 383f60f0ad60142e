#pragma once

#include <QIconEngine>
#include <QPixmap>
#include <array>
#include <utility>

namespace vorlane {

// One picture of the tray (see TrayImages.h) as an icon that draws each size when a tray first
// asks for it and keeps it: an XEmbed tray asks for one size, a StatusNotifierItem host is sent
// the sizes up to 64 pixels, and none of them ever the largest. Whatever size is asked for is
// drawn exactly, never scaled; a handful of sizes are kept, the oldest making room.
class TrayIconEngine : public QIconEngine
{
public:
    // What the icon offers.
    static constexpr std::array<int, 6> kSizes = {16, 22, 24, 32, 48, 64};

    explicit TrayIconEngine(int index) : index_(index) {}

    QIconEngine* clone() const override { return new TrayIconEngine(index_); }
    QString key() const override { return QStringLiteral("vorlane-tray"); }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;

private:
    // The picture, so many pixels square.
    const QPixmap& Drawn(int pixels);

    int index_;
    std::array<std::pair<int, QPixmap>, kSizes.size() + 2> drawn_{}; // by size, 0: free
    std::size_t oldest_ = 0;
};

} // namespace vorlane
