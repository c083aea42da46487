#pragma once

#include <QString>

class QObject;

// Which window a log line belongs to, by the window's objectName.
namespace ui {

// The window the operator is working in: the active sub-window of the main
// window, else the active top-level window, else the one holding the focus.
// Empty when none is known.
QString activeWindowName();

// The window an object belongs to: the widget inside a sub-window of the
// main window, or the top-level window, the first of them with a name.
QString windowNameOf(const QObject* object);

}  // namespace ui
