/*
 * Exports a FlexGrid's data rows, all rows but header row 0, as string rows to
 * queries::writeWorkbook at the path from exportPath. It then opens the file or warns that it
 * could not be written. The button is disabled and a wait cursor shown while this runs, and grids
 * of more than 5000 rows also get a window-modal progress dialog.
 */
#include "queries/export_grid.h"

#include "core/session.h"
#include "ui/desktop.h"
#include "ui/flex_grid.h"
#include "ui/msgbox.h"
#include "ui/wait_cursor.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>

namespace queries {

void ExportGrid(ui::FlexGrid* grid, const queries::ExportLayout& layout, QPushButton* button)
{
    if (grid->rows() <= 1)
        return;
    if (button)
        button->setEnabled(false);
    ui::WaitCursor wait;

    // A positive gridColumns limits the export. For example, a layout of 4 copies only the first
    // four columns of a wider grid.
    const int cols = layout.gridColumns > 0 ? layout.gridColumns : grid->cols();
    std::vector<QStringList> rows;
    rows.reserve(size_t(grid->rows() - 1));
    for (int r = 1; r < grid->rows(); ++r) {
        QStringList row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c)
            row << grid->text(r, c);
        rows.push_back(std::move(row));
    }

    // Large grids take a while; show how far the file is.
    std::unique_ptr<QProgressDialog> progress;
    if (rows.size() > 5000) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("正在导出…"), QString(), 0, int(rows.size()),
                                                     grid->window());
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setCancelButton(nullptr);
    }
    const QString path = queries::exportPath(core::session().dataDir, layout.title);
    const bool ok = queries::writeWorkbook(path, layout, rows, [&](int done) {
        if (progress) {
            progress->setValue(done);
            // Excluding user input lets the dialog repaint without letting clicks reach the window
            // during the write.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    });
    // The dialog and wait cursor end before the file opens or the warning shows.
    progress.reset();
    wait.release();
    if (ok)
        ui::openWithDefaultProgram(path);
    else
        ui::msgbox::warning(QStringLiteral("导出文件无法写入：") + path);
    // The button is re-enabled after success or failure. The early return above never disabled it.
    if (button)
        button->setEnabled(true);
}

}  // namespace queries
