#include "ui/palette.h"

#include <QPalette>
#include <QWidget>

namespace ui {

void paintBase(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    // Changes only the Base role, on a copy of the widget's palette.
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

}  // namespace ui
