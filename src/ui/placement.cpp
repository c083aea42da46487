#include "ui/placement.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace ui {

namespace {

// Children are not movable: they keep their place when the main window's
// area changes size, and the main window is often still being maximised
// (the window manager answers later) when the first child opens.
class Placer : public QObject {
public:
    Placer(QWidget* child, QWidget* viewport, std::function<void()> place)
        : QObject(child), m_place(std::move(place))
    {
        viewport->installEventFilter(this);
        m_place();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_place();
        return false;
    }

private:
    std::function<void()> m_place;
};

void doPlaceChild(QMdiArea* area, QMdiSubWindow* child)
{
    constexpr int kCentreFromWidth = 12120 / 15;
    const int areaWidth = area->viewport()->width();
    int x = 0;
    if (areaWidth > kCentreFromWidth)
        x = qMax(0, (areaWidth - child->width()) / 2);
    child->move(x, 0);
}

void doPlaceCentredThird(QWidget* window)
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

}  // namespace

void placeChild(QMdiArea* area, QMdiSubWindow* child)
{
    QPointer<QMdiArea> a(area);
    new Placer(child, area->viewport(), [a, child] {
        if (a)
            doPlaceChild(a, child);
    });
}

void placeCentredThird(QWidget* window)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (sub && sub->mdiArea()) {
        // Replaces the default placement of the child.
        for (QObject* o : sub->children())
            if (auto* p = dynamic_cast<Placer*>(o))
                delete p;
        new Placer(sub, sub->mdiArea()->viewport(), [window] { doPlaceCentredThird(window); });
        return;
    }
    doPlaceCentredThird(window);
}

void closeChild(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

}  // namespace ui
