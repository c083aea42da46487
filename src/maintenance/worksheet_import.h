#pragma once

#include "db/currency.h"
#include "maintenance/workbook_reader.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace db {
class Database;
}

// Members, employees or goods added from a worksheet: one row per record
// from row 2, one column per field in the table's own order.
namespace maintenance {

enum class WorksheetKind { Members, Employees, Goods };

// The kind the record windows hand over: "Hyzl", "Ygzl", "Spzl".
std::optional<WorksheetKind> worksheetKind(const QString& linkKind);
// The stored table and how many of its first columns must be filled for a
// row to count: a row with one of them empty ends the data.
QString worksheetTable(WorksheetKind kind);
int worksheetColumns(WorksheetKind kind);
int worksheetKeyColumns(WorksheetKind kind);

// "A", "B", … "S".
QString columnLetter(int column);

using FieldValue = std::variant<QString, QDate, Currency>;

// The values of one data row, ready to bind in the table's column order.
// Applies the defaults
// of empty cells; throws WorkbookError naming the row (`sheetRow`, 1-based
// as the sheet shows it), the column letter and the field when a cell
// cannot be held by its column (a text too long, an amount that is not a
// number, a date that is not a date).
std::vector<FieldValue> worksheetRowValues(WorksheetKind kind, const std::vector<Cell>& cells, int sheetRow,
                                         const QDate& today);

// The data rows of the sheet: from row 2 to the last row before the first
// one whose key cells are not all filled.
int worksheetDataRows(WorksheetKind kind, const Sheet& sheet);

struct WorksheetImportCount {
    int added = 0;    // new records
    int skipped = 0;  // rows whose code the table holds already (or an earlier row of the sheet)
};

// Every data row in one transaction: all are written or none. Throws
// WorkbookError for a cell (nothing written) and db::Error for a failure of
// the database, its text naming the row. `progress` gets 0 to 100.
WorksheetImportCount importWorksheet(db::Database& db, WorksheetKind kind, const Sheet& sheet, const QDate& today,
                                     const std::function<void(int)>& progress = {});

// Reads the workbook and imports its active sheet; progress covers both.
WorksheetImportCount importWorkbook(db::Database& db, WorksheetKind kind, const QString& path, const QDate& today,
                                    const std::function<void(int)>& progress = {});

// The closing message: "N 条记录成功导入！", and the rows left out when some were.
QString worksheetImportSummary(const WorksheetImportCount& count);

}  // namespace maintenance
