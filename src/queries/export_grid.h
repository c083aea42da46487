#pragma once

#include "queries/export.h"

class QPushButton;

namespace ui {
class FlexGrid;
}

namespace queries {

// Hands the grid to the spreadsheet: writes it with the window's layout
// under <data dir>/exports/ and opens it with the desktop's program. A grid
// with only its header row exports nothing. The button is disabled while
// the file is written.
void ExportGrid(ui::FlexGrid* grid, const queries::ExportLayout& layout, QPushButton* button);

}  // namespace queries
