#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

// Reading the cells of a worksheet straight from the file, without a
// spreadsheet program: .xlsx (Excel 2007 and later), .xls (Excel 97-2003,
// through freexl) and .ods (LibreOffice / OpenDocument). The kind is told by
// the file's content, not by its name.
namespace maintenance {

struct Cell {
    enum class Kind { Empty, Text, Number, Date };
    Kind kind = Kind::Empty;
    // Text: the string as stored. Number: its shortest plain form ("1001",
    // "12.5", never "1.001e+03"). Date: "yyyy-MM-dd". Empty: empty.
    QString text;
    double number = 0;  // Number only
    QDate date;         // Date only: a date-formatted number or a date value

    bool isEmpty() const { return kind == Kind::Empty; }
};

// One worksheet, row by row from its first row (row 1 of the sheet is
// rows[0]), up to the last row that holds a cell. A row that holds a cell
// has exactly the columns asked for; a row without any is an empty vector.
struct Sheet {
    std::vector<std::vector<Cell>> rows;
};

// Why a workbook could not be read; `what()` and message() say it in
// Chinese for the operator ("所选文件不是工作簿文件…", "工作簿文件已损坏…").
class WorkbookError : public std::runtime_error {
public:
    explicit WorkbookError(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Progress of the read, 0 to 100; may be called often.
using ReadProgress = std::function<void(int percent)>;

// Reads the cells of columns A.. (the first `columns` columns) of the
// workbook's active sheet (the first sheet where the file does not say).
// Throws WorkbookError; never throws anything else for a bad file.
Sheet readWorksheet(const QString& path, int columns, const ReadProgress& progress = {});

}  // namespace maintenance
