#include "ui/placement.h"
#include "ui/twips.h"

#include <algorithm>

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
        : QObject(child), m_child(child), m_place(std::move(place))
    {
        viewport->installEventFilter(this);
        child->installEventFilter(this);
        placeNow();
    }

    // Another rule for the same child, applied at once.
    void replace(std::function<void()> place)
    {
        m_place = std::move(place);
        placeNow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The area changed size, or the operator dragged the frame away.
        if ((watched != m_child && event->type() == QEvent::Resize) ||
            (watched == m_child && event->type() == QEvent::Move))
            placeNow();
        return false;
    }

private:
    void placeNow()
    {
        if (m_placing)
            return;
        m_placing = true;
        m_place();
        m_placing = false;
    }

    QWidget* m_child;
    std::function<void()> m_place;
    bool m_placing = false;
};

void replacePlacer(QMdiSubWindow* sub, std::function<void()> place)
{
    // The child's placer takes the new rule: windows call this from their
    // show event, while Qt is still walking the frame's children to show
    // them, so deleting one of those children here would leave Qt reading
    // freed memory.
    for (QObject* o : sub->children()) {
        if (auto* p = dynamic_cast<Placer*>(o)) {
            p->replace(std::move(place));
            return;
        }
    }
    new Placer(sub, sub->mdiArea()->viewport(), std::move(place));
}

void doPlaceChild(QMdiArea* area, QMdiSubWindow* child)
{
    constexpr int kCentreFromWidth = ui::px(12120);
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
        replacePlacer(sub, [window] { doPlaceCentredThird(window); });
        return;
    }
    doPlaceCentredThird(window);
}

void placeChildBy(QWidget* window, std::function<QPoint(QSize free, QSize child)> where)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!sub || !sub->mdiArea()) {
        // A window on its own: the same rule on the screen.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect free = screen->availableGeometry();
            window->move(free.topLeft() + where(free.size(), window->size()));
        }
        return;
    }
    replacePlacer(sub, [sub, where = std::move(where)] {
        if (QMdiArea* area = sub->mdiArea())
            sub->move(where(area->viewport()->size(), sub->size()));
    });
}

void placeTopCentred(QWidget* window)
{
    placeChildBy(window, [](QSize free, QSize child) { return QPoint(std::max(0, (free.width() - child.width()) / 2), 0); });
}

void closeChild(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

}  // namespace ui
