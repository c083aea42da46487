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

using FieldValue = std::variant<QString, QDate, Currency>;

// The values of one data row, ready to bind in the table's column order.
// Applies the defaults
// of empty cells; throws WorkbookError naming the row (`sheetRow`, 1-based
// as the sheet shows it), the column letter and the field when a cell
// cannot be held by its column (a text too long, an amount that is not a
// number, a date that is not a date).
std::vector<FieldValue> worksheetRowValues(WorksheetKind kind, const std::vector<Cell>& cells, int sheetRow,
                                         const QDate& today);

// Where the data of a sheet ends: from row 2 to the last row before the
// first one whose key cells are not all filled.
struct WorksheetData {
    int rows = 0;        // data rows
    int endRow = 0;      // the sheet row (1-based) that ended the data; 0 at the sheet's end
    QString endField;    // its first empty key field; empty when the whole row is empty
    int rowsLeft = 0;    // rows from endRow on that hold a cell: not imported
};
WorksheetData worksheetData(WorksheetKind kind, const Sheet& sheet);

struct WorksheetImportCount {
    int added = 0;    // new records
    int skipped = 0;  // rows whose code the table holds already (or an earlier row of the sheet)
    WorksheetData data;
};

// Every data row in one transaction: all are written or none. Throws
// WorkbookError for a cell (nothing written) and db::Error for a failure of
// the database, its text naming the row. `progress` gets 0 to 100.
WorksheetImportCount importWorksheet(db::Database& db, WorksheetKind kind, const Sheet& sheet, const QDate& today,
                                     const std::function<void(int)>& progress = {});

// Reads the workbook and imports its active sheet; progress covers both.
WorksheetImportCount importWorkbook(db::Database& db, WorksheetKind kind, const QString& path, const QDate& today,
                                    const std::function<void(int)>& progress = {});

// The closing message: "N 条记录成功导入！", the rows left out because their
// code was there, and the rows after the end of the data that hold cells.
QString worksheetImportSummary(const WorksheetImportCount& count);

}  // namespace maintenance
