/*
 * FrmDlck is built, filled, shown through the window host and started by open. The HighlightList's
 * chosen and cancelled signals lead to deliver and cancel. Both close through host().close and set
 * m_delivered, so only the first of them acts, and closeEvent refuses every close until then.
 * pickFromList reads the rows and deals with an error or an empty list before it calls open.
 */
#include "ui/picker_window.h"

#include "core/session.h"
#include "ui/controls.h"
#include "db/database.h"
#include "ui/flex_grid.h"
#include "ui/highlight_list.h"
#include "ui/msgbox.h"
#include "ui/placement.h"
#include "ui/twips.h"
#include "ui/window_host.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// The picker's own place: centred across, a little below the middle.
QPoint pickerPosition(const QSize& room, const QSize& window)
{
    // Example: room 1000×800 and window 480×205 give x = 520/2 = 260 and y = 595×19/30 = 376. A
    // window larger than the room clamps to 0.
    return {std::max(0, (room.width() - window.width()) / 2),
            std::max(0, (room.height() - window.height()) * 19 / 30)};
}

}  // namespace

FrmDlck::FrmDlck()
{
    setObjectName(QStringLiteral("FrmDlck"));
    setWindowTitle(QStringLiteral("请选择商品编码和名称"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The size is fixed in twips, converted to pixels by ui::px.
    setFixedSize(ui::px(kWidthTwips), ui::px(kHeightTwips));

    m_list = new HighlightList(this, "MSFGrid", "TxtLbNr");
    m_list->grid()->setRowHeight(kRowTwips);
    m_list->grid()->setHeaderHeight(kRowTwips);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    // The signals' arguments are ignored: deliver reads the grid's current row itself.
    connect(m_list, &HighlightList::chosen, this, [this] { deliver(); });
    connect(m_list, &HighlightList::cancelled, this, [this] { cancel(); });
}

FrmDlck::~FrmDlck() = default;

ui::FlexGrid* FrmDlck::grid() const
{
    return m_list->grid();
}

QLineEdit* FrmDlck::highlight() const
{
    return m_list->highlight();
}

FrmDlck* FrmDlck::open(QWidget* caller, const QString& tag, const PickerLayout& layout,
                       std::vector<QStringList> rows, Delivery deliver, QWidget* source)
{
    // With no rows, nothing is allocated or shown.
    if (rows.empty())
        return nullptr;
    auto* picker = new FrmDlck;
    picker->m_tag = tag;
    picker->m_caller = caller;
    picker->m_deliver = std::move(deliver);
    picker->fill(layout, std::move(rows));
    picker->showPlaced();
    // The source is taken after the picker is shown, and the highlight starts last.
    picker->m_source = source ? source : openerFocus(picker);
    picker->m_list->start();
    return picker;
}

void FrmDlck::fill(const PickerLayout& layout, std::vector<QStringList>&& rows)
{
    if (!layout.caption.isEmpty())
        setWindowTitle(layout.caption);
    FlexGrid* g = grid();
    g->setFormatString(layout.formatString);
    for (size_t c = 0; c < layout.colWidths.size(); ++c)
        g->setColWidth(static_cast<int>(c), layout.colWidths[c]);
    g->setData(std::move(rows));
}

void FrmDlck::showPlaced()
{
    host().show(this, m_caller);
    placeChildBy(this, pickerPosition);
}

void FrmDlck::placeHighlight()
{
    m_list->placeHighlight();
}

void FrmDlck::deliver()
{
    const FlexGrid* g = grid();
    const int r = g->row();
    // Row 0 is the header, so r < 1 chooses nothing. A second choice after the first is also
    // ignored.
    if (m_delivered || r < 1)
        return;
    Choice choice;
    choice.row = r;
    for (int c = 0; c < g->cols(); ++c)
        choice.cells += g->text(r, c).trimmed();

    m_delivered = true;
    // The delivery is moved to a local so it can still be called once the picker has closed; no
    // member is touched after host().close.
    Delivery deliverTo = std::move(m_deliver);
    // The caller is enabled before it hears of the choice, so that it can
    // take the focus.
    host().close(this);
    if (deliverTo)
        deliverTo(choice);
}

void FrmDlck::cancel()
{
    if (m_delivered)
        return;
    m_delivered = true;
    m_deliver = nullptr;
    // Copied to a local for the same reason. The source is checked for null and for being enabled,
    // because a disabled widget refuses the focus.
    QPointer<QWidget> source = m_source;
    host().close(this);
    if (source && source->isEnabled())
        focusSelect(source);
}

void FrmDlck::closeEvent(QCloseEvent* event)
{
    // Only a choice or Esc closes the picker, not the window's frame.
    if (m_delivered)
        event->accept();
    else
        event->ignore();
}

FrmDlck* pickFromList(QWidget* caller, const QString& tag, const PickerLayout& layout,
                      const std::function<std::vector<QStringList>(db::Database&)>& read,
                      const QString& emptyMessage, QWidget* exitButton, FrmDlck::Delivery deliver)
{
    std::vector<QStringList> rows;
    try {
        // A read error shows the error box and opens nothing.
        rows = read(core::session().db());
    } catch (const db::Error& e) {
        ui::msgbox::error(e);
        return nullptr;
    }
    if (rows.empty()) {
        ui::msgbox::info(emptyMessage);
        // `exitButton` may be null, in which case the focus is left where it is.
        if (exitButton)
            exitButton->setFocus();
        return nullptr;
    }
    return FrmDlck::open(caller, tag, layout, std::move(rows), std::move(deliver));
}

}  // namespace ui
