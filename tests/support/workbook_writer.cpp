/*
 * Writes spreadsheet files for import tests. writeXlsx uses libxlsxwriter to put each cell on one
 * sheet at its row and column index. writeOds packs a mimetype entry and a content.xml that wraps
 * the given tables into a zip with libzip.
 */
#include "support/workbook_writer.h"

#include <QFile>

#include <xlsxwriter.h>
#include <zip.h>

#include <utility>

namespace testing_support {

bool writeXlsx(const QString& path, const SheetRows& rows)
{
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(name.constData());
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    // One date format is added to the workbook, and every date cell shares it.
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const auto row = lxw_row_t(r);
            const auto col = lxw_col_t(c);
            const SheetCell& cell = rows[r][c];
            // monostate cells match no branch, so they are left out of the sheet entirely.
            if (const auto* text = std::get_if<QString>(&cell)) {
                worksheet_write_string(sheet, row, col, text->toUtf8().constData(), nullptr);
            } else if (const auto* number = std::get_if<double>(&cell)) {
                worksheet_write_number(sheet, row, col, *number, nullptr);
            } else if (const auto* date = std::get_if<QDate>(&cell)) {
                // Dates are written at midnight; libxlsxwriter stores them as serial numbers shown
                // with the yyyy-mm-dd format.
                lxw_datetime dt = {date->year(), date->month(), date->day(), 0, 0, 0};
                worksheet_write_datetime(sheet, row, col, &dt, dateFormat);
            }
        }
    }
    // libxlsxwriter writes the file only at close, so write errors show up here as a result other
    // than LXW_NO_ERROR.
    return workbook_close(book) == LXW_NO_ERROR;
}

bool writeOds(const QString& path, const QByteArray& tables)
{
    const QByteArray content =
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
        + tables + "</office:spreadsheet></office:body></office:document-content>";
    const QByteArray mime = "application/vnd.oasis.opendocument.spreadsheet";
    int error = 0;
    // ZIP_TRUNCATE drops the contents of any existing file at the path.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    // mimetype is added before content.xml; ODF expects it as the first entry.
    for (const auto& [name, data] : {std::pair{"mimetype", &mime}, std::pair{"content.xml", &content}}) {
        // The last argument 0 tells libzip not to free the buffers. The QByteArrays own them and
        // stay alive until zip_close has read them.
        zip_source_t* source = zip_source_buffer(zip, data->constData(), zip_uint64_t(data->size()), 0);
        if (!source || zip_file_add(zip, name, source, ZIP_FL_OVERWRITE) < 0) {
            // A source that was not added is freed here, and zip_discard abandons the archive
            // without writing it.
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0;
}

}  // namespace testing_support
