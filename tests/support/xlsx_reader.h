#pragma once

#include <QMap>
#include <QString>
#include <QDate>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace testing_support {

// Reads back what an export wrote: cell values and types, number formats,
// fonts, merged ranges and column widths of the first worksheet.
struct XlsxCell {
    QString value;     // shared strings resolved; numbers as written
    bool isNumber = false;
    QString numFormat; // the cell's number format code ("General" when none)
    bool bold = false;
    double fontSize = 0;
    QString fontName;
};

class XlsxReader {
public:
    explicit XlsxReader(const QString& path);
    bool ok() const { return m_ok; }
    // "B3" → the cell; a missing cell has an empty value.
    XlsxCell cell(const QString& ref) const { return m_cells.value(ref); }
    bool has(const QString& ref) const { return m_cells.contains(ref); }
    QStringList merges() const { return m_merges; }
    // Width of a 0-based column, or -1 when not set.
    double columnWidth(int column) const { return m_widths.value(column, -1); }
    // The number format a column's default style carries.
    QString columnFormat(int column) const { return m_colFormats.value(column); }
    int lastRow() const { return m_lastRow; }
    QStringList sheetNames() const { return m_sheets; }
    // The values of one row (1-based) from A up to its last filled cell.
    QStringList row(int row) const;

private:
    bool m_ok = false;
    QMap<QString, XlsxCell> m_cells;
    QStringList m_merges;
    QMap<int, double> m_widths;
    QMap<int, QString> m_colFormats;
    int m_lastRow = 0;
    QStringList m_sheets;
};

// Checks of a written worksheet, each cell named in the failure.
// Text cells: the value, kept as text (format "@"), not a number.
void expectTextCells(const XlsxReader& x, std::initializer_list<std::pair<const char*, const char16_t*>> cells);
// Date cells: Excel day numbers in the Chinese date format.
void expectDateCells(const XlsxReader& x, std::initializer_list<std::pair<const char*, QDate>> cells);
// Column widths as the file holds them (with Excel's cell padding).
void expectWidths(const XlsxReader& x, std::initializer_list<std::pair<int, double>> widths);

}  // namespace testing_support
