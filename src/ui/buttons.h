#pragma once

class QPushButton;

namespace ui {

// A command button as the windows use it: the Enter chain ends by putting
// the focus on a button, and the next Enter presses it (Space does too).
// It is never a dialog's default button, so Enter in a box does not press it.
void enterPresses(QPushButton* button);

}  // namespace ui
