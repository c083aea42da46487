#include "ui/placement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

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

}  // namespace ui
