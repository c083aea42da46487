#pragma once

#include <QString>
#include <QStringList>

#include <map>

namespace testing_support {

// What a test needs to see of a written .xlsx: the sheet names and the
// texts of the first sheet's cells ("A1" → text, numbers as written).
struct XlsxContent {
    bool ok = false;  // false when the file is no readable workbook
    QStringList sheetNames;
    std::map<QString, QString> cells;

    // The texts of row `row` (1-based) from column A up to its last filled cell.
    QStringList row(int row) const;
};

XlsxContent readXlsx(const QString& path);

}  // namespace testing_support
