// The floor the tray benchmark measures the program against: a tray program in plain Qt 6 and
// nothing else, an icon with a menu. With --wave it swaps six frames prepared at its start every
// 100 ms, as a tray icon that waves at the least cost Qt allows. The frames are drawn at the
// sizes the program's icons offer a tray, so that the two differ in all but their pictures.
//   bare_tray [--wave]
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <array>
#include <cstring>

namespace {

// An envelope tilted by the angle, at the sizes a tray asks for.
QIcon Frame(qreal angle)
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 16.0, size / 16.0);
        painter.translate(8, 8.5);
        painter.rotate(angle);
        painter.translate(-8, -8.5);
        painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.0));
        painter.setBrush(QColor(0xFF, 0xE0, 0x40));
        painter.drawRect(QRectF(1.5, 4.5, 13, 8));
        painter.drawLine(QPointF(1.5, 4.5), QPointF(8, 9.5));
        painter.drawLine(QPointF(8, 9.5), QPointF(14.5, 4.5));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const bool wave = argc > 1 && std::strcmp(argv[1], "--wave") == 0;

    std::array<QIcon, 6> frames;
    const std::array<qreal, 6> angles = {0, 8, 16, 10, -2, -12};
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i] = Frame(angles[i]);

    QMenu menu;
    menu.addAction(QStringLiteral("&About"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Settings"));
    menu.addSeparator();
    QObject::connect(menu.addAction(QStringLiteral("E&xit")), &QAction::triggered, &application,
                     &QApplication::quit);

    QSystemTrayIcon tray(frames[0]);
    tray.setToolTip(QStringLiteral("You have 3 new mail messages"));
    tray.setContextMenu(&menu);
    tray.show();

    QTimer timer;
    std::size_t frame = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        frame = (frame + 1) % frames.size();
        tray.setIcon(frames[frame]);
    });
    if (wave)
        timer.start(100);
    return QApplication::exec();
}
