#include "ui/picker_window.h"

#include "core/session.h"
#include "db/database.h"
#include "ui/flex_grid.h"
#include "ui/msgbox.h"
#include "ui/palette.h"
#include "ui/placement.h"
#include "ui/window_host.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

constexpr int px(int twips)
{
    return (twips + ui::FlexGrid::kTwipsPerPixel / 2) / ui::FlexGrid::kTwipsPerPixel;
}

// The picker's own place: centred across, a little below the middle.
QPoint pickerPosition(const QSize& room, const QSize& window)
{
    return {std::max(0, (room.width() - window.width()) / 2),
            std::max(0, (room.height() - window.height()) * 19 / 30)};
}

}  // namespace

FrmDlck::FrmDlck()
{
    setObjectName(QStringLiteral("FrmDlck"));
    setWindowTitle(QStringLiteral("请选择商品编码和名称"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(px(kWidthTwips), px(kHeightTwips));

    MSFGrid = new ui::FlexGrid(this);
    MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
    // The highlight keeps the keyboard; a click on the grid chooses at once.
    MSFGrid->setFocusPolicy(Qt::NoFocus);
    MSFGrid->setRowHeight(kRowTwips);
    MSFGrid->setHeaderHeight(kRowTwips);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MSFGrid);

    TxtLbNr = new QLineEdit(this);
    TxtLbNr->setObjectName(QStringLiteral("TxtLbNr"));
    TxtLbNr->setAlignment(Qt::AlignCenter);
    TxtLbNr->setFrame(false);
    paintBase(TxtLbNr, kLightBlue);
    TxtLbNr->hide();
    TxtLbNr->installEventFilter(this);

    connect(MSFGrid, &ui::FlexGrid::rowClicked, this, &FrmDlck::MSFGrid_Click);
    // The highlight stays over its cell when the wheel or the scroll bar
    // moves the rows.
    connect(MSFGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, &FrmDlck::followCell);
    connect(MSFGrid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FrmDlck::followCell);
    connect(MSFGrid->horizontalHeader(), &QHeaderView::sectionResized, this, &FrmDlck::followCell);
}

FrmDlck::~FrmDlck() = default;

FrmDlck* FrmDlck::open(QWidget* caller, const QString& tag, const PickerLayout& layout,
                       std::vector<QStringList> rows, Delivery deliver)
{
    if (rows.empty())
        return nullptr;
    auto* picker = new FrmDlck;
    core::session().OpenerTag = tag;
    picker->m_caller = caller;
    picker->m_deliver = std::move(deliver);
    picker->fill(layout, std::move(rows));
    picker->showPlaced();
    picker->MSFGrid->setRow(1);
    picker->placeHighlight();
    return picker;
}

void FrmDlck::fill(const PickerLayout& layout, std::vector<QStringList>&& rows)
{
    if (!layout.caption.isEmpty())
        setWindowTitle(layout.caption);
    MSFGrid->setFormatString(layout.formatString);
    for (size_t c = 0; c < layout.colWidths.size(); ++c)
        MSFGrid->setColWidth(static_cast<int>(c), layout.colWidths[c]);
    MSFGrid->setData(std::move(rows));
}

void FrmDlck::showPlaced()
{
    host().show(this, m_caller);
    placeChildBy(this, pickerPosition);
}

void FrmDlck::placeHighlight()
{
    MSFGrid->setCol(0);
    TxtLbNr->clear();
    followCell();
    TxtLbNr->show();
    TxtLbNr->raise();
    TxtLbNr->setText(MSFGrid->text(MSFGrid->row(), 0).trimmed());
    TxtLbNr->selectAll();
    TxtLbNr->setFocus();
}

void FrmDlck::followCell()
{
    // Clipped to the visible rows; a cell scrolled out of sight leaves the
    // highlight empty-sized but still holding the focus.
    const QRect cell = MSFGrid->cellRect();
    const QRect visible = MSFGrid->viewport()->geometry();
    const QPoint origin = MSFGrid->mapTo(this, QPoint(0, 0));
    TxtLbNr->setGeometry(cell.intersected(visible).translated(origin));
}

void FrmDlck::MSFGrid_Click(int row)
{
    if (row < 1 || row > MSFGrid->rows() - 1)
        return;
    MSFGrid->setRow(row);
    deliver();
}

void FrmDlck::deliver()
{
    const int r = MSFGrid->row();
    if (m_delivered || r < 1)
        return;
    Choice choice;
    choice.row = r;
    for (int c = 0; c < MSFGrid->cols(); ++c)
        choice.cells += MSFGrid->text(r, c).trimmed();

    m_delivered = true;
    Delivery deliverTo = std::move(m_deliver);
    // The caller is enabled before it hears of the choice, so that it can
    // take the focus; the tag is emptied first, so that a caller that opens
    // the next picker from its delivery keeps its new tag.
    host().close(this);
    core::session().OpenerTag.clear();
    if (deliverTo)
        deliverTo(choice);
}

void FrmDlck::closeEvent(QCloseEvent* event)
{
    // No cancel: only a choice closes the picker.
    if (m_delivered)
        event->accept();
    else
        event->ignore();
}

bool FrmDlck::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != TxtLbNr || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Up:
        if (MSFGrid->row() > 1) {
            MSFGrid->setRow(MSFGrid->row() - 1);
            placeHighlight();
        }
        return true;
    case Qt::Key_Down:
        if (MSFGrid->row() + 1 <= MSFGrid->rows() - 1) {
            MSFGrid->setRow(MSFGrid->row() + 1);
            placeHighlight();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        deliver();
        return true;
    case Qt::Key_Escape:
        return true;
    default:
        // Typing only changes the highlight's own text, which is never read.
        return false;
    }
}

FrmDlck* pickFromList(QWidget* caller, const QString& tag, const PickerLayout& layout,
                      const std::function<std::vector<QStringList>(db::Database&)>& read,
                      const QString& emptyMessage, QWidget* exitButton, FrmDlck::Delivery deliver)
{
    std::vector<QStringList> rows;
    try {
        rows = read(core::session().db());
    } catch (const db::Error& e) {
        ui::msgbox::error(e);
        return nullptr;
    }
    if (rows.empty()) {
        ui::msgbox::info(emptyMessage);
        if (exitButton)
            exitButton->setFocus();
        return nullptr;
    }
    return FrmDlck::open(caller, tag, layout, std::move(rows), std::move(deliver));
}

}  // namespace ui
