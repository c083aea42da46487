#include "ui/placement.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace ui {

void placeChild(QMdiArea* area, QMdiSubWindow* child)
{
    constexpr int kCentreFromWidth = 12120 / 15;
    const int areaWidth = area->viewport()->width();
    int x = 0;
    if (areaWidth > kCentreFromWidth)
        x = qMax(0, (areaWidth - child->width()) / 2);
    child->move(x, 0);
}

void placeCentredThird(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        if (QMdiArea* area = sub->mdiArea()) {
            const QSize free = area->viewport()->size();
            sub->move(qMax(0, (free.width() - sub->width()) / 2), qMax(0, (free.height() - sub->height()) / 3));
        }
        return;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        window->move(free.x() + (free.width() - window->width()) / 2, free.y() + (free.height() - window->height()) / 3);
    }
}

void closeChild(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

}  // namespace ui
