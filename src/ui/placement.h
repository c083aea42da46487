#pragma once

class QMdiArea;
class QMdiSubWindow;

namespace ui {

// Child windows sit at the top of the main window, centred horizontally
// when the main window is wider than 12120 twips (808 px).
void placeChild(QMdiArea* area, QMdiSubWindow* child);

}  // namespace ui
