#include "support/workbook_writer.h"

#include <QFile>

#include <xlsxwriter.h>

namespace testing_support {

bool writeXlsx(const QString& path, const SheetRows& rows)
{
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(name.constData());
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const auto row = lxw_row_t(r);
            const auto col = lxw_col_t(c);
            const SheetCell& cell = rows[r][c];
            if (const auto* text = std::get_if<QString>(&cell)) {
                worksheet_write_string(sheet, row, col, text->toUtf8().constData(), nullptr);
            } else if (const auto* number = std::get_if<double>(&cell)) {
                worksheet_write_number(sheet, row, col, *number, nullptr);
            } else if (const auto* date = std::get_if<QDate>(&cell)) {
                lxw_datetime dt = {date->year(), date->month(), date->day(), 0, 0, 0};
                worksheet_write_datetime(sheet, row, col, &dt, dateFormat);
            }
        }
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

}  // namespace testing_support
