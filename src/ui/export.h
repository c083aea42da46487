#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ui {

// How a window's grid lands in a worksheet: title row, optional criteria
// line, header row, column formats. Columns are numbered from 0 (= A).
struct ExportLayout {
    struct Span {
        int first = 0;
        int last = 0;
    };
    struct CriteriaPart {
        Span span;
        bool alignRight = false;
        QString text;
    };
    enum class Property { Text, Date, Money, Width };
    struct ColumnFormat {
        Span span;
        Property property = Property::Text;
        double width = 0;  // Excel character units, for Property::Width
    };

    int lastColumn = 0;
    QString title;
    int titleSize = 12;
    // Row 2: empty, or one or two merged parts.
    std::vector<CriteriaPart> criteria;
    // 2, or 3 when row 2 holds the criteria line or stays empty.
    int headerRow = 2;
    int headerSize = 9;
    Span headerAlign;
    Span headerFont;
    QStringList captions;
    // Applied in order; a later entry for a column wins.
    std::vector<ColumnFormat> formats;
    int gridColumns = 0;
};

// The usual layout: the title in 12 points over the captions' columns, no
// criteria line, the captions in row 2 in bold 9 points, every column of
// the grid copied, the formats in their order.
ExportLayout simpleLayout(const QString& title, const QStringList& captions,
                          std::vector<ExportLayout::ColumnFormat> formats);

// The column letter of a 0-based column: 0 → "A", 27 → "AB".
QString columnLetter(int column);

// Writes the rows (the grid's data rows, text per cell) as an .xlsx file
// with the layout. Cells of a date column are written as dates and cells
// of a money column as numbers when their text reads as such; a stored
// blank is an empty cell; everything else stays text. Rows are written in
// order and not kept (the workbook's constant-memory mode), so the rows are
// asked for one at a time. Returns false when the file could not be
// written. `progress` (optional) is told the rows written so far, and -1
// when only the saving of the file is left.
bool writeWorkbook(const QString& path, const ExportLayout& layout, int rowCount,
                   const std::function<QStringList(int)>& rowAt, const std::function<void(int)>& progress = {});
bool writeWorkbook(const QString& path, const ExportLayout& layout, const std::vector<QStringList>& rows,
                   const std::function<void(int)>& progress = {});

// A fresh file name under <dataDir>/exports/ for the title; makes the folder.
QString exportPath(const QString& dataDir, const QString& title);

}  // namespace ui
