#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <stdexcept>
#include <vector>

// Reading the cells of a worksheet straight from the file, without a
// spreadsheet program: .xlsx (Excel 2007 and later), .xls (Excel 97-2003,
// through freexl) and .ods (LibreOffice / OpenDocument). The kind is told by
// the file's content, not by its name.
namespace maintenance {

struct Cell {
    enum class Kind : quint8 { Empty, Text, Number, Date };
    Kind kind = Kind::Empty;
    // Number only: the cell's format shows `shown` instead of `text`: the
    // digits of a code ("000126" for 126 under "000000"), or nothing (0
    // under "#"); see shownByFormat().
    bool formatted = false;
    // Number only: a formula's 0 that may stand for a text the file does
    // not hold (LibreOffice's .xls keeps 0 for every text result); usable
    // as an amount, not as a text.
    bool unsure = false;
    // Text: the string as stored. Number: its shortest plain form ("1001",
    // "12.5", never "1.001e+03"). Date: "yyyy-MM-dd". Empty: empty.
    QString text;
    double number = 0;  // Number only
    QDate date;         // Date only: a date-formatted number or a date value
    QString shown;      // Number only, when `formatted`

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

// What one file may make the reader do or hold. A workbook is outside
// input: a few kilobytes can claim a million rows, nest text without end or
// inflate to gigabytes. A shop's sheet of 100,000 rows by 20 columns stays
// far inside every bound (about 2 million cells); past one the file is
// refused whole, with what was too large. With these values the reader holds
// at most some 700 MB whatever the file says (an .xls: 1 GB more, in the
// child process that parses it).
struct ReadLimits {
    int maxDepth = 256;                      // XML elements inside one another
    qint64 maxEntryBytes = 512LL << 20;      // the sheet's part of a zip (or its strings), inflated
    qint64 maxDescriptionBytes = 16LL << 20; // any other part (workbook, relations, styles, settings)
    qint64 maxTokenBytes = 4LL << 20;        // one XML token: a tag with its attributes, a run of text
    qint64 maxListed = 65536;                // sheets, relations, number formats, cell styles
    qint64 maxCellChars = 32767;             // one cell's text (Excel's own limit)
    qint64 maxSharedStrings = 4000000;       // .xlsx strings table
    qint64 maxCells = 5000000;               // cells kept: filled rows × asked columns
    qint64 maxTextChars = 64000000;          // characters of all text kept
    qint64 maxXlsMemory = 1LL << 30;         // what freexl may allocate for an .xls
};

// Reads the cells of columns A.. (the first `columns` columns) of the
// workbook's active sheet (the first sheet where the file does not say).
// Throws WorkbookError; never throws anything else for a bad file.
Sheet readWorksheet(const QString& path, int columns, const ReadProgress& progress = {},
                    const ReadLimits& limits = {});

// "A", "B", … "AA" for the 0-based column.
QString columnLetter(int column);

// freexl trusts the lengths an .xls file states, so .xls files are parsed
// in a child process. The fuzz targets parse in this process instead, so
// that the fuzzer sees the reader; nothing else should.
void setXlsInProcess(bool inProcess);

}  // namespace maintenance
