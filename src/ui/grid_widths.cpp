/*
 * Copies a window's grid column widths between the grid and the column width store, falling back
 * to the defaults when the database throws on read and dropping the widths when it throws on
 * write.
 */
#include "ui/grid_widths.h"

#include "core/session.h"
#include "ui/column_widths.h"
#include "ui/flex_grid.h"

namespace ui {

void ReadColW(ui::FlexGrid* grid, int windowNumber, int columns, bool headerHeight)
{
    std::vector<int> widths;
    bool stored = false;
    try {
        db::Database& d = core::session().db();
        widths = ui::ColumnWidthStore::ReadColW(d, windowNumber, columns);
        // Widths equal to the defaults count as not stored, so the header height is applied in
        // that case too.
        stored = widths != ui::ColumnWidthStore::defaultWidths(windowNumber);
    } catch (const db::Error&) {
        widths = ui::ColumnWidthStore::defaultWidths(windowNumber);
    }
    for (int c = 0; c < columns && c < int(widths.size()); ++c)
        grid->setColWidth(c, widths[size_t(c)]);
    if (!stored && headerHeight)
        grid->setHeaderHeight(300);
}

void WriteColW(ui::FlexGrid* grid, int windowNumber, int columns)
{
    std::vector<int> widths;
    for (int c = 0; c < columns; ++c)
        widths.push_back(grid->colWidth(c));
    try {
        ui::ColumnWidthStore::WriteColW(core::session().db(), windowNumber, widths);
    } catch (const db::Error&) {
        // No connection: the widths are simply not kept.
    }
}

}  // namespace ui
