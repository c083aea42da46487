#pragma once

#include <QString>
#include <QStringList>

// The sample workbooks of the worksheet import: one header row with the
// columns the import reads, in its order, so the operator can see how to lay
// out a worksheet before importing it.
namespace app {

enum class SampleKind { Goods, Employees, Members };

// "商品情况明细表.xlsx", "员工情况明细表.xlsx", "会员情况明细表.xlsx".
QString sampleFileName(SampleKind kind);

// <data folder>/samples/<file name>.
QString samplePath(const QString& dataDir, SampleKind kind);

// The header row: the fields of the table the import fills, in field order.
QStringList sampleHeaders(SampleKind kind);

// Writes the workbook (worksheet "Sheet1", headers in row 1), making the
// folder when needed and replacing an older copy only once the new one is
// complete. False when anything failed.
bool writeSampleWorkbook(const QString& path, SampleKind kind);

}  // namespace app
