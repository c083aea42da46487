#pragma once

#include <functional>

class QWidget;

namespace ui {

// Runs `refresh` when the window is first shown and again whenever it is
// enabled after being disabled (a window it opened has closed).
void onActivation(QWidget* window, std::function<void()> refresh);

}  // namespace ui
