/*
 * Holds a grid's cells in FlexGridModel as one QStringList per data row, plus header captions and
 * per-column alignments, and shows them through FlexGrid, a QTableView whose calls use grid rows
 * where row 0 is the header. FlexGrid forwards row, column, text and alignment calls to the model,
 * which emits the matching insert, remove, reset or change signals so the view repaints. Twip
 * sizes are converted to pixels in the view, and a width set in twips is remembered beside the
 * pixels it produced.
 */
#include "ui/flex_grid.h"

#include "ui/wait_cursor.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>

#include <algorithm>

namespace ui {

namespace {

// Maps a format-string prefix to a horizontal alignment; any character other than '^' or '>' gives
// left.
Qt::Alignment alignmentOf(QChar c)
{
    if (c == u'^')
        return Qt::AlignHCenter;
    if (c == u'>')
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

QChar charOf(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return u'^';
    if (a & Qt::AlignRight)
        return u'>';
    return u'<';
}

}  // namespace

// --- model -------------------------------------------------------------------

FlexGridModel::FlexGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int FlexGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : dataRows();
}

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cols();
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_rows[static_cast<size_t>(index.row())].value(index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(index.column()) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Columns left of m_fixedCols get the palette's button brush; the others return no value,
        // so the view's own background applies.
        if (index.column() < m_fixedCols)
            return QPalette().brush(QPalette::Button);
        return {};
    default:
        return {};
    }
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections fall back to the base class, so m_headers is only
    // indexed inside its size.
    if (orientation != Qt::Horizontal || section < 0 || section >= cols())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_headers.at(section);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(section) | Qt::AlignVCenter);
    default:
        return {};
    }
}

// Negative counts become 0; rows are added or dropped only at the end, inside the begin/end pair
// the view needs, and an equal count does nothing. E.g. 3 → 5 inserts model rows 3 and 4 as empty
// lists.
void FlexGridModel::setDataRows(int n)
{
    n = std::max(0, n);
    const int now = dataRows();
    if (n > now) {
        beginInsertRows({}, now, n - 1);
        m_rows.resize(static_cast<size_t>(n));
        endInsertRows();
    } else if (n < now) {
        beginRemoveRows({}, n, now - 1);
        m_rows.resize(static_cast<size_t>(n));
        endRemoveRows();
    }
}

// New columns get an empty caption and left alignment, keeping m_headers and m_align the same
// length; cols() is read from m_headers.
void FlexGridModel::setCols(int n)
{
    n = std::max(0, n);
    const int now = cols();
    if (n > now) {
        beginInsertColumns({}, now, n - 1);
        while (m_headers.size() < n)
            m_headers.append(QString());
        m_align.resize(static_cast<size_t>(n), Qt::AlignLeft);
        endInsertColumns();
    } else if (n < now) {
        beginRemoveColumns({}, n, now - 1);
        m_headers.resize(n);
        m_align.resize(static_cast<size_t>(n));
        // Cells beyond the last column would come back if it grew again.
        for (QStringList& row : m_rows)
            if (row.size() > n)
                row.resize(n);
        endRemoveColumns();
    }
}

// Only the shading depends on the fixed count, so one dataChanged over all cells limited to
// BackgroundRole repaints it.
void FlexGridModel::setFixedCols(int n)
{
    m_fixedCols = std::max(0, n);
    if (dataRows() > 0 && cols() > 0)
        emit dataChanged(index(0, 0), index(dataRows() - 1, cols() - 1), {Qt::BackgroundRole});
}

QString FlexGridModel::text(int r, int c) const
{
    // r may equal dataRows() because grid row r is model row r - 1; e.g. with 3 data rows, r = 3
    // reads m_rows[2] and r = 4 returns empty text.
    if (c < 0 || c >= cols() || r < 0 || r > dataRows())
        return {};
    if (r == 0)
        return m_headers.at(c);
    return m_rows[static_cast<size_t>(r - 1)].value(c);
}

void FlexGridModel::setText(int r, int c, const QString& text)
{
    if (c < 0 || c >= cols() || r < 0 || r > dataRows())
        return;
    if (r == 0) {
        m_headers[c] = text;
        emit headerDataChanged(Qt::Horizontal, c, c);
        return;
    }
    QStringList& row = m_rows[static_cast<size_t>(r - 1)];
    // A short row is padded with empty strings up to column c before the write, e.g. a row of 2
    // cells written at c = 4 grows to 5 cells.
    while (row.size() <= c)
        row.append(QString());
    row[c] = text;
    const QModelIndex i = index(r - 1, c);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

Qt::Alignment FlexGridModel::alignment(int c) const
{
    if (c < 0 || c >= cols())
        return Qt::AlignLeft;
    return m_align[static_cast<size_t>(c)];
}

void FlexGridModel::setAlignment(int c, Qt::Alignment alignment)
{
    if (c < 0 || c >= cols())
        return;
    // Only the horizontal bits are kept; data() and headerData() add the vertical centring back.
    m_align[static_cast<size_t>(c)] = alignment & Qt::AlignHorizontal_Mask;
    emit headerDataChanged(Qt::Horizontal, c, c);
    if (dataRows() > 0)
        emit dataChanged(index(0, c), index(dataRows() - 1, c), {Qt::TextAlignmentRole});
}

void FlexGridModel::replaceRows(std::vector<QStringList>&& rows)
{
    // One reset instead of row inserts, so a large fill costs the view a single rebuild whatever
    // the row count.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void FlexGridModel::appendRows(std::vector<QStringList>&& rows)
{
    if (rows.empty())
        return;
    const int first = dataRows();
    // The inserted range is first .. first + size - 1, e.g. 10 existing rows and 5 new ones give
    // model rows 10 to 14.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

// --- view --------------------------------------------------------------------

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), m_model(new FlexGridModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setCornerButtonEnabled(false);

    // No row captions; rows keep one fixed height; the operator may drag
    // column borders but not move columns.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(toPixels(m_rowTwips));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(1);

    // clicked() only fires for a valid index, i.e. a data row under the
    // mouse; the header and the empty area below the rows never report.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit rowClicked(index.row() + 1);
    });
}

int FlexGrid::toPixels(int twips)
{
    // A negative result from px() is clamped to 0, so no section is ever given a negative size.
    return std::max(0, px(twips));
}

int FlexGrid::rows() const
{
    return m_model->dataRows() + 1;
}

void FlexGrid::setRows(int rows)
{
    // A count below 1 is raised to 1 so the header row always remains; e.g. setRows(0) and
    // setRows(1) both leave no data rows.
    m_model->setDataRows(std::max(1, rows) - 1);
}

int FlexGrid::cols() const
{
    return m_model->cols();
}

void FlexGrid::setCols(int cols)
{
    m_model->setCols(cols);
    // m_widths follows the model's column count after its clamping, so a new column starts with no
    // remembered twips (-1).
    m_widths.resize(static_cast<size_t>(m_model->cols()));
}

int FlexGrid::fixedCols() const
{
    return m_model->fixedCols();
}

void FlexGrid::setFixedCols(int n)
{
    m_model->setFixedCols(n);
}

void FlexGrid::setFormatString(const QString& format)
{
    // Only the text before the first ';' is read; e.g. "^No|>Amount;x" gives two columns, centred
    // "No" and right-aligned "Amount".
    const QString captions = format.section(u';', 0, 0);
    const QStringList parts = captions.split(u'|');
    setCols(static_cast<int>(parts.size()));
    for (int c = 0; c < parts.size(); ++c) {
        QString caption = parts.at(c);
        Qt::Alignment align = Qt::AlignLeft;
        if (!caption.isEmpty() && QStringView(u"<^>").contains(caption.front())) {
            align = alignmentOf(caption.front());
            caption.remove(0, 1);
        }
        m_model->setAlignment(c, align);
        m_model->setText(0, c, caption);
    }
}

QString FlexGrid::formatString() const
{
    QStringList parts;
    for (int c = 0; c < cols(); ++c)
        parts += charOf(colAlignment(c)) + text(0, c);
    return parts.join(u'|');
}

Qt::Alignment FlexGrid::colAlignment(int col) const
{
    return m_model->alignment(col);
}

void FlexGrid::setColAlignment(int col, Qt::Alignment alignment)
{
    m_model->setAlignment(col, alignment);
}

int FlexGrid::colWidth(int col) const
{
    if (col < 0 || col >= cols())
        return 0;
    const int px = horizontalHeader()->sectionSize(col);
    if (static_cast<size_t>(col) >= m_widths.size())
        return px * kTwipsPerPixel;
    const Width& w = m_widths[static_cast<size_t>(col)];
    // Give back the twips that were set as long as the operator has not
    // dragged the column since; a stored width then survives a round trip
    // exactly instead of drifting by the pixel rounding.
    if (w.twips >= 0 && w.pixels == px)
        return w.twips;
    return px * kTwipsPerPixel;
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= cols())
        return;
    const int px = toPixels(twips);
    horizontalHeader()->resizeSection(col, px);
    if (static_cast<size_t>(col) >= m_widths.size())
        m_widths.resize(static_cast<size_t>(cols()));
    // The pixels kept are those the header actually took, which can differ from px, so colWidth's
    // comparison is made against the real section size.
    m_widths[static_cast<size_t>(col)] = {std::max(0, twips), horizontalHeader()->sectionSize(col)};
}

int FlexGrid::rowHeight() const
{
    return m_rowTwips;
}

void FlexGrid::setRowHeight(int twips)
{
    m_rowTwips = std::max(0, twips);
    verticalHeader()->setDefaultSectionSize(toPixels(m_rowTwips));
}

void FlexGrid::setRowHeight(int row, int twips)
{
    // Grid rows 1 .. rows() - 1 are header sections 0 .. rows() - 2; the header row and rows
    // outside are ignored.
    if (row >= 1 && row < rows())
        verticalHeader()->resizeSection(row - 1, toPixels(twips));
}

int FlexGrid::rowHeight(int row) const
{
    // The row is a grid row, so row 1 reads section 0; the result is pixels times kTwipsPerPixel,
    // not the twips that were set.
    return verticalHeader()->sectionSize(row - 1) * kTwipsPerPixel;
}

int FlexGrid::headerHeight() const
{
    if (m_headerTwips >= 0)
        return m_headerTwips;
    return horizontalHeader()->sizeHint().height() * kTwipsPerPixel;
}

void FlexGrid::setHeaderHeight(int twips)
{
    m_headerTwips = std::max(0, twips);
    horizontalHeader()->setFixedHeight(toPixels(m_headerTwips));
}

QString FlexGrid::text(int r, int c) const
{
    return m_model->text(r, c);
}

void FlexGrid::setText(int r, int c, const QString& text)
{
    m_model->setText(r, c, text);
}

void FlexGrid::setData(std::vector<QStringList>&& rows)
{
    m_model->replaceRows(std::move(rows));
}

void FlexGrid::setMergedColumn(int col)
{
    clearSpans();
    if (col < 0 || col >= cols())
        return;
    // Grid rows 2 .. last + 1 are walked, last + 1 serving only to close the final run; a run
    // start .. r - 1 of two or more rows becomes a span from model row start - 1. E.g. texts A, A,
    // B in rows 1 to 3: at r = 3 rows 1-2 are spanned, and at r = 4 the single B is left alone.
    const int last = rows() - 1;
    int start = 1;
    for (int r = 2; r <= last + 1; ++r) {
        if (r <= last && text(r, col) == text(start, col))
            continue;
        if (r - start > 1)
            setSpan(start - 1, col, r - start, 1);
        start = r;
    }
}

void FlexGrid::appendRows(std::vector<QStringList>&& rows)
{
    m_model->appendRows(std::move(rows));
}

int FlexGrid::row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void FlexGrid::setRow(int r)
{
    if (r < 1 || r >= rows())
        return;
    // The current column is kept, or column 0 when there is no current cell.
    const int c = std::max(0, currentIndex().isValid() ? currentIndex().column() : 0);
    // A fill just made has its scroll range laid out only later, in the
    // event loop; lay it out now so the new current row can be scrolled to.
    executeDelayedItemsLayout();
    setCurrentIndex(m_model->index(r - 1, c));
    scrollTo(currentIndex());
}

int FlexGrid::col() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : 0;
}

void FlexGrid::setCol(int c)
{
    if (c < 0 || c >= cols())
        return;
    const int r = currentIndex().isValid() ? currentIndex().row() : 0;
    // With no current cell model row 0 is used, so a grid without data rows ignores the call.
    if (r < m_model->dataRows())
        setCurrentIndex(m_model->index(r, c));
}

QRect FlexGrid::cellRect() const
{
    const QModelIndex i = currentIndex();
    if (!i.isValid())
        return {};
    // visualRect is in viewport coordinates; adding the viewport's offset gives the rectangle
    // relative to the grid widget itself, below the header.
    return visualRect(i).translated(viewport()->geometry().topLeft());
}

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit rowClicked(currentIndex().row() + 1);
        return;
    }
    QTableView::keyPressEvent(event);
}

bool isDataRow(const FlexGrid* grid, int row)
{
    return grid->rows() > 1 && row >= 1 && row <= grid->rows() - 1;
}

bool fillGrid(FlexGrid* grid, std::vector<QStringList>&& rows, QLabel* count)
{
    if (rows.empty()) {
        grid->clearRows();
        return false;
    }
    // The wait cursor lasts until the function returns, covering the count update and the model
    // reset.
    WaitCursor wait;
    count->setText(QString::number(rows.size()));
    grid->setData(std::move(rows));
    return true;
}

}  // namespace ui
