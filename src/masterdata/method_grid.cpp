/*
 * Implements MethodGrid, a FlexGrid of method, ratio and note columns edited through three
 * floating editors: a method list, a ratio list of 0%–99%, and a note box, each placed over its
 * cell. Clicks reach MSFGrid_Click, which opens the editor for the clicked column. Keys in the
 * editors reach editorKey through the event filter. There Enter writes the cell and opens the next
 * editor, and Escape closes the editor. m_row and m_col hold the cell being edited and are shared
 * by placeEditor, editorKey and rows(). The method list holds names only after loadMethods has
 * run.
 */
#include "masterdata/method_grid.h"

#include "ui/controls.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/palette.h"

#include <QCollator>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace masterdata {

namespace {

// Both Base and Button are set so that combo boxes and the line edit show the same light blue over
// the cell.
void paintEditor(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, ui::kLightBlue);
    p.setColor(QPalette::Button, ui::kLightBlue);
    w->setPalette(p);
}

}  // namespace

MethodGrid::MethodGrid(QWidget* parent, const Options& options) : QWidget(parent), m_options(options)
{
    MSFGrid = new ui::FlexGrid(this);
    MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
    MSFGrid->setFormatString(options.formatString);
    // Row 0 is the header, so this leaves one empty data row until loadMethods sizes the grid.
    MSFGrid->setRows(2);
    MSFGrid->setColWidth(0, options.methodWidth);
    MSFGrid->setColWidth(1, options.ratioWidth);
    if (options.noteWidth < 0) {
        // The note takes the rest of the width: the grid never scrolls
        // sideways, so the method and ratio stay in sight while a note is typed.
        MSFGrid->horizontalHeader()->setStretchLastSection(true);
        MSFGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        MSFGrid->setColWidth(2, options.noteWidth);
    }
    connect(MSFGrid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { MSFGrid_Click(index.row() + 1, index.column()); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MSFGrid);

    CboXfFs = new QComboBox(this);
    CboXfFs->setObjectName(QStringLiteral("CboXfFs"));
    CboZjBl = new QComboBox(this);
    CboZjBl->setObjectName(QStringLiteral("CboZjBl"));
    TxtXfSm = new QLineEdit(this);
    TxtXfSm->setObjectName(QStringLiteral("TxtXfSm"));
    TxtXfSm->setAlignment(Qt::AlignCenter);
    ui::limitTyping(TxtXfSm, 50);
    TxtXfSm->setFrame(false);
    // The editors are children of this widget, not of the grid. They stay hidden until placed, and
    // the event filter routes their keys to editorKey.
    for (QWidget* editor : std::initializer_list<QWidget*>{CboXfFs, CboZjBl, TxtXfSm}) {
        paintEditor(editor);
        editor->hide();
        editor->installEventFilter(this);
    }
    for (int i = 0; i <= 99; ++i)
        CboZjBl->addItem(QString::number(i) + u'%');
    CboZjBl->setCurrentIndex(0);
}

void MethodGrid::loadMethods(db::Database& db)
{
    QStringList names = methodNames(db);
    // The count is stored before the empty check, so an empty table leaves m_methods at 0 and
    // clearRows still keeps one data row.
    m_methods = int(names.size());
    CboXfFs->clear();
    if (names.isEmpty())
        return;
    MSFGrid->setRows(m_methods + 1);
    // A sorted list; the empty entry sorts first.
    names << QString();
    QCollator order{QLocale(QLocale::Chinese, QLocale::China)};
    std::sort(names.begin(), names.end(), order);
    CboXfFs->addItems(names);
    CboXfFs->setCurrentIndex(0);
}

void MethodGrid::clearRows()
{
    // Dropping to the header row first discards every cell, so regrowing gives empty cells. With
    // no methods, std::max still leaves one data row: 0 methods give 2 rows.
    MSFGrid->setRows(1);
    MSFGrid->setRows(std::max(m_methods, 1) + 1);
}

void MethodGrid::setRows(const std::vector<MemberMethodRow>& rows)
{
    // A member may hold rows of methods deleted since: the grid grows to
    // show them all rather than drop the last ones.
    if (int(rows.size()) + 1 > MSFGrid->rows())
        MSFGrid->setRows(int(rows.size()) + 1);
    // Filling starts below the header. Cells in rows past the given rows are left as they were.
    int r = 1;
    for (const MemberMethodRow& row : rows) {
        MSFGrid->setText(r, 0, row.method);
        MSFGrid->setText(r, 1, row.ratio);
        MSFGrid->setText(r, 2, row.note);
        ++r;
    }
}

std::vector<MemberMethodRow> MethodGrid::rows()
{
    // A note still in its editor is part of what the operator saves.
    if (TxtXfSm->isVisible())
        MSFGrid->setText(m_row, 2, TxtXfSm->text().trimmed());
    std::vector<MemberMethodRow> out;
    // Every data row is returned, blank ones included; assignMethods stops at the first incomplete
    // row.
    for (int r = 1; r < MSFGrid->rows(); ++r)
        out.push_back({MSFGrid->text(r, 0), MSFGrid->text(r, 1), MSFGrid->text(r, 2)});
    return out;
}

bool MethodGrid::rowHasMethod(int row) const
{
    return !MSFGrid->text(row, 0).trimmed().isEmpty();
}

void MethodGrid::hideEditors()
{
    hideListEditors();
    TxtXfSm->hide();
}

void MethodGrid::hideListEditors()
{
    CboXfFs->hide();
    CboZjBl->hide();
}

void MethodGrid::placeEditor(QWidget* editor, int row, int col)
{
    m_row = row;
    m_col = col;
    MSFGrid->setRow(row);
    MSFGrid->setCol(col);
    // cellRect is in the grid's coordinates; it is shifted by the grid's offset because the
    // editors are placed in this widget's coordinates.
    const QRect cell = MSFGrid->cellRect().translated(MSFGrid->mapTo(this, QPoint(0, 0)));
    // The note box fills the cell height, while the lists keep their natural height.
    const int height = editor == TxtXfSm ? cell.height() : editor->sizeHint().height();
    editor->setGeometry(cell.left(), cell.top(), cell.width(), height);
    editor->show();
    editor->raise();
    editor->setFocus();
}

void MethodGrid::openMethodEditor(int row)
{
    int i = CboXfFs->findText(MSFGrid->text(row, 0).trimmed());
    // A name the list no longer holds falls back to the empty entry. With no methods loaded, both
    // lookups give -1 and nothing is selected.
    if (i < 0)
        i = CboXfFs->findText(QString());
    CboXfFs->setCurrentIndex(i);
    placeEditor(CboXfFs, row, 0);
}

void MethodGrid::openEmptyMethodEditor(int row)
{
    CboXfFs->setCurrentIndex(CboXfFs->findText(QString()));
    placeEditor(CboXfFs, row, 0);
}

void MethodGrid::openRatioEditor(int row, const QString& method)
{
    QString ratio = MSFGrid->text(row, 1).trimmed();
    if (ratio.isEmpty())
        ratio = ui::FindZheJiaBl(method.trimmed());
    // A ratio the list does not hold gives index -1; Enter then leaves the cell unchanged.
    CboZjBl->setCurrentIndex(CboZjBl->findText(ratio));
    placeEditor(CboZjBl, row, 1);
}

void MethodGrid::openNoteEditor(int row)
{
    TxtXfSm->setText(MSFGrid->text(row, 2));
    placeEditor(TxtXfSm, row, 2);
    TxtXfSm->selectAll();
}

void MethodGrid::MSFGrid_Click(int row, int col)
{
    // Clicks on the header row or outside the grid are ignored.
    if (row < 1 || row >= MSFGrid->rows() || col < 0 || col >= MSFGrid->cols())
        return;
    // Open editors are hidden without writing back their text.
    hideEditors();
    // Rows are filled from the top.
    if (row > 1 && !rowHasMethod(row - 1))
        return;
    MSFGrid->setRow(row);
    MSFGrid->setCol(col);
    m_row = row;
    m_col = col;
    switch (col) {
    case 0:
        openMethodEditor(row);
        break;
    case 1:
        if (rowHasMethod(row))
            openRatioEditor(row, MSFGrid->text(row, 0));
        break;
    case 2:
        // A note can be edited only on a row that has both a method and a ratio.
        if (rowHasMethod(row) && !MSFGrid->text(row, 1).trimmed().isEmpty())
            openNoteEditor(row);
        break;
    }
}

bool MethodGrid::editorKey(QWidget* editor, QKeyEvent* key)
{
    if (key->key() == Qt::Key_Escape) {
        // Only the note is written back on Escape; a method or ratio picked in a list but not
        // confirmed with Enter is dropped.
        if (editor == TxtXfSm)
            MSFGrid->setText(m_row, 2, TxtXfSm->text().trimmed());
        editor->hide();
        emit escaped();
        return true;
    }
    // Space is swallowed in the note box, so notes cannot contain typed spaces.
    if (editor == TxtXfSm && key->key() == Qt::Key_Space)
        return true;
    if (!ui::isEnter(key))
        return false;
    const int row = m_row;
    if (editor == CboXfFs) {
        const QString method = CboXfFs->currentText();
        // With emptyMethodStays, Enter on the empty entry keeps the list open and writes nothing.
        if (method.isEmpty() && m_options.emptyMethodStays)
            return true;
        MSFGrid->setText(row, 0, method);
        CboXfFs->hide();
        openRatioEditor(row, method);
    } else if (editor == CboZjBl) {
        // Nothing chosen (a stored ratio the list does not hold): the cell keeps it.
        if (CboZjBl->currentIndex() >= 0)
            MSFGrid->setText(row, 1, CboZjBl->currentText());
        CboZjBl->hide();
        openNoteEditor(row);
    } else if (editor == TxtXfSm) {
        MSFGrid->setText(row, 2, TxtXfSm->text().trimmed());
        // Enter on the last row's note writes it and keeps the box open, since there is no next
        // row to move to.
        if (row >= MSFGrid->rows() - 1)
            return true;
        TxtXfSm->hide();
        openMethodEditor(row + 1);
    }
    return true;
}

bool MethodGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* editor = qobject_cast<QWidget*>(watched);
        // Only the three editors are handled; for any key editorKey rejects, the event goes on to
        // the base filter.
        if ((editor == CboXfFs || editor == CboZjBl || editor == TxtXfSm) &&
            editorKey(editor, static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace masterdata
