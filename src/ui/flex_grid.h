#pragma once

#include "ui/twips.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>

#include <vector>

class QLabel;

namespace ui {

// The rows behind a FlexGrid: one QStringList per data row, the header
// captions and the column alignments. Grid row 0 is the header; grid row r
// (r >= 1) is model row r - 1. A row shorter than the column count reads as
// empty text in the missing cells, so bulk fills need not pad.
class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlexGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int dataRows() const { return static_cast<int>(m_rows.size()); }
    int cols() const { return static_cast<int>(m_headers.size()); }
    void setDataRows(int n);
    void setCols(int n);
    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int n);

    // Grid coordinates: r = 0 is the header.
    QString text(int r, int c) const;
    void setText(int r, int c, const QString& text);

    Qt::Alignment alignment(int c) const;
    void setAlignment(int c, Qt::Alignment alignment);

    // Replaces (or extends) the data rows in one model reset / one insert.
    void replaceRows(std::vector<QStringList>&& rows);
    void appendRows(std::vector<QStringList>&& rows);

private:
    std::vector<QStringList> m_rows;
    QStringList m_headers;
    std::vector<Qt::Alignment> m_align;
    int m_fixedCols = 0;
};

// The result grid of the windows: a table of text cells with one fixed
// header row, addressed the way the windows think of it. Rows counts the
// header (an emptied grid has Rows 1); sizes are in twips (15 twips = 1 px).
// Cells are plain strings in a row store, so a fill of 100,000 rows is one
// model reset, with no item object per cell.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int kTwipsPerPixel = ui::kTwipsPerPixel;

    explicit FlexGrid(QWidget* parent = nullptr);

    FlexGridModel* gridModel() const { return m_model; }

    // Rows including the header row; at least 1. Growing adds empty rows,
    // shrinking drops rows from the end.
    int rows() const;
    void setRows(int rows);
    int cols() const;
    void setCols(int cols);
    // The header row is the grid's only fixed row.
    int fixedRows() const { return 1; }
    // The first n columns are drawn in the header colour, as fixed columns.
    int fixedCols() const;
    void setFixedCols(int n);

    // Captions separated by "|", each optionally led by its column's
    // alignment: "<" left, "^" centred, ">" right (left when none).
    // Sets Cols to the number of captions. Text after a ";" is ignored.
    void setFormatString(const QString& format);
    QString formatString() const;
    Qt::Alignment colAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);

    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    // Every data row has the same height; the header row has its own.
    int rowHeight() const;
    void setRowHeight(int twips);
    // One data row of another height, until the rows are filled again.
    void setRowHeight(int row, int twips);
    int rowHeight(int row) const;
    int headerHeight() const;
    void setHeaderHeight(int twips);

    // r = 0 addresses the header captions. Cells outside the grid read as
    // empty text and ignore writes.
    QString text(int r, int c) const;
    void setText(int r, int c, const QString& text);

    // Bulk fills: Rows becomes rows.size() + 1 (setData) or grows by
    // rows.size() (appendRows).
    void setData(std::vector<QStringList>&& rows);
    void appendRows(std::vector<QStringList>&& rows);
    // Back to the header row alone.
    void clearRows() { setRows(1); }

    // The merged column: each run of equal neighbouring cells of this data
    // column is drawn as one cell, and any other column's merges are undone
    // (-1: no column is merged). The runs are those of the rows now in the
    // grid, so a window sets it after each fill. The cells keep their texts.
    void setMergedColumn(int col);

    // The current cell; row 0 when there is none. Setting it scrolls the
    // row into view. A row outside 1 .. Rows - 1 is ignored.
    int row() const;
    void setRow(int r);
    int col() const;
    void setCol(int c);
    // The current cell's rectangle in the grid's own coordinates (what an
    // editor placed over the cell needs).
    QRect cellRect() const;

signals:
    // A click on a data row (1 .. Rows - 1), or Enter on the current one,
    // so the keyboard reaches what the mouse does; clicks on the header or
    // below the last row are not reported.
    void rowClicked(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Width {
        int twips = -1;  // what was set, kept while the column keeps that size
        int pixels = -1;
    };
    static int toPixels(int twips);

    FlexGridModel* m_model = nullptr;
    std::vector<Width> m_widths;
    int m_rowTwips = 300;
    int m_headerTwips = -1;
};

// A click the grid's row-click handlers act on: a data row of a grid that has one.
bool isDataRow(const FlexGrid* grid, int row);

// A result grid from its query's rows, with their count in the label; no
// rows leave the header row alone and the label as it was. False when empty.
bool fillGrid(FlexGrid* grid, std::vector<QStringList>&& rows, QLabel* count);

}  // namespace ui
