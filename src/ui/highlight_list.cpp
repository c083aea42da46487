#include "ui/highlight_list.h"

#include "ui/flex_grid.h"
#include "ui/palette.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

HighlightList::HighlightList(QWidget* parent, const char* gridName, const char* boxName) : QWidget(parent)
{
    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QString::fromLatin1(gridName));
    // The highlight keeps the keyboard; a click on the grid chooses at once.
    m_grid->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    m_box = new QLineEdit(this);
    m_box->setObjectName(QString::fromLatin1(boxName));
    m_box->setAlignment(Qt::AlignCenter);
    m_box->setFrame(false);
    paintBase(m_box, kLightBlue);
    m_box->hide();
    m_box->installEventFilter(this);

    connect(m_grid, &FlexGrid::rowClicked, this, [this](int row) {
        if (row < 1 || row > m_grid->rows() - 1)
            return;
        m_grid->setRow(row);
        emit chosen(row, true);
    });
    // The highlight stays over its cell when the wheel or the scroll bar
    // moves the rows.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &HighlightList::followCell);
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &HighlightList::followCell);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, &HighlightList::followCell);
}

void HighlightList::start()
{
    m_grid->setRow(1);
    placeHighlight();
}

void HighlightList::placeHighlight()
{
    m_grid->setCol(0);
    m_box->clear();
    followCell();
    m_box->show();
    m_box->raise();
    m_box->setText(m_grid->text(m_grid->row(), 0).trimmed());
    m_box->selectAll();
    m_box->setFocus();
}

void HighlightList::followCell()
{
    // Clipped to the visible rows; a cell scrolled out of sight leaves the
    // highlight empty-sized but still holding the focus.
    const QRect cell = m_grid->cellRect();
    const QRect visible = m_grid->viewport()->geometry();
    const QPoint origin = m_grid->mapTo(this, QPoint(0, 0));
    m_box->setGeometry(cell.intersected(visible).translated(origin));
}

bool HighlightList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_box || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int last = m_grid->rows() - 1;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Up:
        moveTo(m_grid->row() - 1);
        return true;
    case Qt::Key_Down:
        moveTo(m_grid->row() + 1);
        return true;
    case Qt::Key_PageUp:
        moveTo(std::max(1, m_grid->row() - pageRows()));
        return true;
    case Qt::Key_PageDown:
        moveTo(std::min(last, m_grid->row() + pageRows()));
        return true;
    case Qt::Key_Home:
        moveTo(1);
        return true;
    case Qt::Key_End:
        moveTo(last);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_grid->row() >= 1)
            emit chosen(m_grid->row(), false);
        return true;
    case Qt::Key_Escape:
        emit cancelled();
        return true;
    default:
        return false;
    }
}

void HighlightList::moveTo(int row)
{
    // Never onto the header, never past the last row; staying put keeps
    // the highlight as it is.
    if (row < 1 || row > m_grid->rows() - 1 || row == m_grid->row())
        return;
    m_grid->setRow(row);
    placeHighlight();
}

int HighlightList::pageRows() const
{
    // The rows the grid shows at once, less one so that a page down keeps
    // the row it came from in sight.
    const int rowHeight = std::max(1, m_grid->verticalHeader()->defaultSectionSize());
    return std::max(1, m_grid->viewport()->height() / rowHeight - 1);
}

}  // namespace ui
