#pragma once

#include <QPoint>
#include <QSize>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace ui {

// Where a child window opens: at the top; centred horizontally once the
// main window is wider than the usual child.
void placeChild(QMdiArea* area, QMdiSubWindow* child);

// Horizontally centred, the top at a third of the free height: inside the
// main window for a child, on the screen otherwise.
void placeCentredThird(QWidget* window);

// A child's own placement rule: where its frame goes in the area's free
// room. It holds while the area changes size, like the default one. A
// window on its own is placed on the screen by the same rule.
void placeChildBy(QWidget* window, std::function<QPoint(QSize free, QSize child)> where);

// At the top, centred across the free room whatever its width.
void placeTopCentred(QWidget* window);

// Closes a window, together with its frame when it is a child of the main window.
void closeChild(QWidget* window);

}  // namespace ui
