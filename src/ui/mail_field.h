#pragma once

class QLineEdit;
class QWidget;

namespace ui {

// The e-mail box: italic, underlined and red while the mouse is over a
// plausible address, plain again over the window's background; a mouse
// button on it opens "mailto:" with the address, or says it is wrong.
void watchMailField(QWidget* window, QLineEdit* mail);

}  // namespace ui
