#include "ui/export_grid.h"

#include "core/session.h"
#include "ui/desktop.h"
#include "ui/file_dialog.h"
#include "ui/flex_grid.h"
#include "ui/msgbox.h"
#include "ui/wait_cursor.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>

namespace ui {

namespace {

// Asks where the workbook goes, starting from the proposed file. Empty when
// the operator cancels, or declines to replace a file that is there.
QString chosenPath(QWidget* parent, const QString& proposed)
{
    QString path = ui::file_dialog::saveFileName(parent, QStringLiteral("导出到工作簿"), proposed,
                                                 QStringLiteral("Excel 工作簿(*.xlsx)"));
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".xlsx");
    if (QFileInfo::exists(path) && !ui::msgbox::question(QStringLiteral("文件已经存在，替换吗？")))
        return {};
    return path;
}

}  // namespace

void ExportGrid(ui::FlexGrid* grid, const ui::ExportLayout& layout, QPushButton* button)
{
    if (grid->rows() <= 1)
        return;
    // The operator decides where the workbook goes (a USB stick, say); the
    // exports folder and a fresh name are only the proposal.
    const QString path = chosenPath(grid->window(), exportPath(core::session().dataDir, layout.title));
    if (path.isEmpty())
        return;
    if (button)
        button->setEnabled(false);
    ui::WaitCursor wait;

    // The rows go straight from the grid into the file, one at a time.
    const int rows = grid->rows() - 1;
    const int cols = layout.gridColumns > 0 ? layout.gridColumns : grid->cols();
    const auto rowAt = [&](int i) {
        QStringList row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c)
            row << grid->text(i + 1, c);
        return row;
    };

    // Large grids take a while; show how far the file is, and then that it
    // is being saved.
    std::unique_ptr<QProgressDialog> progress;
    if (rows > 5000) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("正在导出…"), QString(), 0, rows, grid->window());
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setCancelButton(nullptr);
        progress->setValue(0);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    const bool ok = writeWorkbook(path, layout, rows, rowAt, [&](int done) {
        if (!progress)
            return;
        if (done < 0) {
            progress->setLabelText(QStringLiteral("正在保存导出文件…"));
            progress->setRange(0, 0);
        } else {
            progress->setValue(done);
        }
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    progress.reset();
    wait.release();
    if (!ok)
        ui::msgbox::warning(QStringLiteral("导出文件无法写入：") + path);
    else if (!ui::openWithDefaultProgram(path))
        // No program to show it: at least say where it is.
        ui::msgbox::info(QStringLiteral("导出文件已保存在：") + path);
    if (button)
        button->setEnabled(true);
}

}  // namespace ui
