#pragma once

namespace ui {

class FlexGrid;


// Restores a window's grid column widths from the store (defaults on the
// first opening). `headerHeight` also sets the header row to 300 twips
// when the defaults apply, as most query windows do.
void ReadColW(ui::FlexGrid* grid, int windowNumber, int columns, bool headerHeight = true);
// Saves the grid's current column widths under the window's number.
void WriteColW(ui::FlexGrid* grid, int windowNumber, int columns);

}  // namespace ui
