#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <variant>
#include <vector>

namespace testing_support {

// A cell of a test sheet: empty, text, number or a date-formatted number.
using SheetCell = std::variant<std::monostate, QString, double, QDate>;
using SheetRows = std::vector<std::vector<SheetCell>>;

// Writes an .xlsx with one sheet "Sheet1" holding the rows from A1 on, as a
// shop's sheet program would save it. Returns false when it could not.
bool writeXlsx(const QString& path, const SheetRows& rows);

// Writes an .ods whose spreadsheet body is `tables` (<table:table>… in the
// office, table and text namespaces), for what a program's own writer would
// refuse to make. Returns false when it could not.
bool writeOds(const QString& path, const QByteArray& tables);

}  // namespace testing_support
