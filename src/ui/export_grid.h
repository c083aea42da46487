#pragma once

#include "ui/export.h"

class QPushButton;

namespace ui {

class FlexGrid;


// Hands the grid to the spreadsheet: asks where to save the workbook (a
// save dialog proposing a fresh name under <data dir>/exports/), writes it
// with the window's layout and opens it with the desktop's program, or says
// where it was saved when no program opened it. A grid with only its header
// row, or a cancelled dialog, exports nothing. The button is disabled while
// the file is written.
void ExportGrid(ui::FlexGrid* grid, const ui::ExportLayout& layout, QPushButton* button);

}  // namespace ui
