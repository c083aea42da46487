#include "ui/window_name.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace ui {

QString windowNameOf(const QObject* object)
{
    // A timer or model has no window; its nearest widget owner does.
    while (object && !object->isWidgetType())
        object = object->parent();
    for (auto* w = static_cast<const QWidget*>(object); w; w = w->parentWidget()) {
        // The sub-window frame has no name of its own; the window it holds does.
        const bool inSubWindow = qobject_cast<const QMdiSubWindow*>(w->parentWidget()) != nullptr;
        if ((inSubWindow || w->isWindow()) && !w->objectName().isEmpty())
            return w->objectName();
    }
    return {};
}

QString activeWindowName()
{
    if (QWidget* active = QApplication::activeWindow()) {
        if (auto* area = active->findChild<QMdiArea*>()) {
            if (QMdiSubWindow* sub = area->activeSubWindow(); sub && sub->widget())
                return windowNameOf(sub->widget());
        }
        if (const QString name = windowNameOf(active); !name.isEmpty())
            return name;
    }
    return windowNameOf(QApplication::focusWidget());
}

}  // namespace ui
