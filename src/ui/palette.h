#pragma once

#include <QColor>

class QWidget;

namespace ui {

// The shop's light blue (&HFFC0C0): the main window's background, a field
// that has the focus, the in-cell editors and the picker's highlight.
inline const QColor kLightBlue{0xC0, 0xC0, 0xFF};

// Paints a control's base (the part behind its text) in the colour.
void paintBase(QWidget* w, const QColor& colour);

}  // namespace ui
