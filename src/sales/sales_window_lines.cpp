// The till: the bill lines and the entry box over them.
#include "sales/sales_window.h"

#include "sales/sales_window_parts.h"

#include "core/clock.h"
#include "core/session.h"
#include "db/database.h"
#include "db/search.h"
#include "masterdata/department_data.h"
#include "masterdata/employee_data.h"
#include "masterdata/parameters_data.h"
#include "masterdata/shop_data.h"
#include "sales/bill_data.h"
#include "sales/print_layouts.h"
#include "sales/sale_data.h"
#include "sales/till_data.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/highlight_list.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/palette.h"
#include "ui/printing.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <utility>

namespace sales {

using namespace ui;
using namespace till;

// ---- The bill lines ----

int FrmSpxs::lines() const
{
    // Bill lines are numbered from 1; the grid holds one row more than the bill, and row 0 is
    // never a bill line.
    return m_bill.count();
}

namespace {

// What the grid shows in a column of a line: quantity, price and amount
// as "###,##0.00", nothing where the line has none yet.
QString cellText(const TillLine& l, int col)
{
    // Columns 0 to 5 map to name, specification, unit, quantity, price and amount; any other
    // column gives an empty text.
    auto amount = [](const std::optional<Currency>& v) { return v ? shown(*v) : QString(); };
    switch (col) {
    case 0: return l.name;
    case 1: return l.guige;
    case 2: return l.unit;
    case 3: return amount(l.quantity);
    case 4: return amount(l.price);
    case 5: return amount(l.amount);
    default: return QString();
    }
}

}  // namespace

void FrmSpxs::showLine(int line)
{
    // A line outside 1 to lines() is ignored.
    if (line < 1 || line > lines())
        return;
    const TillLine& l = m_bill.line(line);
    for (int c = 0; c < MSFGrid->cols(); ++c)
        MSFGrid->setText(line, c, cellText(l, c));
}

void FrmSpxs::showLines()
{
    MSFGrid->setRows(lines() + 1);
    for (int r = 1; r <= lines(); ++r)
        showLine(r);
}

void FrmSpxs::placeBox()
{
    // The cell rectangle is mapped into the window's coordinates because the entry box and the
    // list button float over the grid as children of the window.
    MSFGrid->setRow(m_line);
    MSFGrid->setCol(m_col);
    QRect cell = MSFGrid->cellRect();
    cell.moveTopLeft(MSFGrid->mapTo(this, cell.topLeft()));
    if (m_col == 0) {
        // In the name column the button takes the right end of the cell, as wide as the cell is
        // high but never more than 24. A 20-high cell gets a 20-wide button; a 30-high cell gets a
        // 24-wide one. The box is narrowed by that width.
        const int button = std::min(cell.height(), 24);
        CmdSpsr->setGeometry(cell.right() - button + 1, cell.top(), button, cell.height());
        cell.setWidth(cell.width() - button);
        CmdSpsr->show();
        CmdSpsr->raise();
        TxtSrnr->setToolTip(kNameTip);
        TxtSrnr->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        CmdSpsr->hide();
        TxtSrnr->setToolTip(QString());
        TxtSrnr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    TxtSrnr->setGeometry(cell);
    // Number typing is on only for the quantity and price columns.
    setNumberTyping(TxtSrnr, m_col == 3 || m_col == 4);
    // The box starts with the cell's current text, selected, so typing replaces it; outside the
    // bill it starts empty.
    TxtSrnr->setText(m_line >= 1 && m_line <= lines() ? cellText(m_bill.line(m_line), m_col).trimmed() : QString());
    TxtSrnr->show();
    TxtSrnr->raise();
    TxtSrnr->selectAll();
    TxtSrnr->setFocus();
}

void FrmSpxs::hideBox()
{
    TxtSrnr->hide();
    CmdSpsr->hide();
}

void FrmSpxs::startEntry()
{
    // Entry starts only while saving is possible and a department is chosen; an empty bill first
    // gets one line.
    if (!CmdSave->isEnabled() || CboXsBm->currentText().isEmpty())
        return;
    PinLsLb0();
    if (lines() < 1) {
        m_bill.resize(1);
        showLines();
    }
    m_line = 1;
    m_col = 0;
    placeBox();
}

void FrmSpxs::entryKey(int key)
{
    if (key == Qt::Key_Escape) {
        hideBox();
        if (m_backup && m_backup->line == m_line) {
            // A correction given up: the line as it was.
            m_bill.setLine(m_line, m_backup->was);
            showLine(m_line);
        } else if (m_line == lines()) {
            removeLastLine();  // the new line being typed
        }
        // The totals are computed again because the restored or dropped line changes them.
        m_backup.reset();
        setTotal(linesTotal());
        focusSelect(TxtXssm);
        PinLsLb1();
        return;
    }
    // Only Enter goes on, and Enter on an empty box does nothing.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const QString typed = TxtSrnr->text();
    if (typed.trimmed().isEmpty())
        return;
    // Columns move 0 to 3 to 4: the name finds the goods and fills the line, the quantity is
    // taken, then the price completes the line. Columns 1, 2 and 5 are never edited through the
    // box.
    if (m_col == 0) {
        FindSpNr(typed.trimmed());
    } else if (m_col == 3) {
        // Text that does not parse as an amount keeps the box on the same cell with its text
        // selected.
        const auto quantity = Currency::parse(typed);
        if (!quantity) {
            msgbox::warning(QStringLiteral("商品数量输入错误"));
            focusSelect(TxtSrnr);
            return;
        }
        m_bill.setQuantity(m_line, *quantity);
        showLine(m_line);
        setTotal(linesTotal());  // a corrected line's amount follows its quantity
        m_col = 4;
        placeBox();
    } else if (m_col == 4) {
        const auto price = Currency::parse(typed);
        if (!price) {
            msgbox::warning(QStringLiteral("商品价格输入错误"));
            focusSelect(TxtSrnr);
            return;
        }
        m_bill.setPrice(m_line, *price);
        showLine(m_line);
        nextLine();
    }
}

void FrmSpxs::nextLine()
{
    // The total follows every completed line, the fiftieth too.
    setTotal(linesTotal());
    m_backup.reset();
    if (m_line < kBillLines) {
        ++m_line;
        m_col = 0;
        if (lines() < m_line) {
            m_bill.resize(m_line);
            showLines();
        } else {
            keepLine(m_line);  // after a correction, the next line is one already there
        }
        placeBox();
        return;
    }
    hideBox();
    PinLsLb1();
    focusSelect(TxtXssm);
}

void FrmSpxs::FindSpNr(const QString& typed)
{
    std::vector<db::GoodsHit> hits;
    // A failed search leaves the box as it is.
    if (!guardedWaiting([&] { hits = db::findGoods(core::session().db(), typed, db::GoodsForm::Sale); }))
        return;
    if (hits.empty()) {
        msgbox::warning(QStringLiteral("输入内容错误"));
        TxtSrnr->clear();
        TxtSrnr->setFocus();
        return;
    }
    // A single hit fills the line at the price discounted by the chosen ratio. Several hits go to
    // the goods list with their undiscounted prices, and listChosen applies the discount when one
    // is chosen.
    if (hits.size() == 1) {
        const db::GoodsHit& h = hits.front();
        const Currency price = discountedPrice(h.price, ratioOf(CboSpZj->currentText()));
        fillLine(h.code, h.name, h.guige, h.unit, price);
        return;
    }
    std::vector<QStringList> rows;
    rows.reserve(hits.size());
    for (const db::GoodsHit& h : hits)
        rows.push_back({h.code, h.name, h.guige, h.unit, shown(h.price)});
    showList(2, std::move(rows));
}

void FrmSpxs::fillLine(const QString& code, const QString& name, const QString& guige, const QString& unit,
                       Currency price)
{
    // Only an existing line is filled. Entry then moves to its quantity column.
    if (m_line < 1 || m_line > lines())
        return;
    m_bill.setGoods(m_line, code, name, guige, unit, price);
    showLine(m_line);
    m_col = 3;
    CmdSpsr->hide();
    placeBox();
}

void FrmSpxs::CmdSpsr_Click()
{
    // The whole goods list is shown. A failed read or an empty list sends focus to Exit.
    TxtSrnr->clear();
    std::vector<QStringList> rows;
    if (!guardedWaiting([&] { rows = goodsListRows(core::session().db()); })) {
        CmdExit->setFocus();
        return;
    }
    if (rows.empty()) {
        msgbox::info(QStringLiteral("商品资料尚未登录，会员消费登录不能使用"));
        CmdExit->setFocus();
        return;
    }
    showList(2, std::move(rows));
}

void FrmSpxs::keepLine(int line)
{
    // Only a line with a goods code is kept. An empty line has nothing to put back, so Esc drops
    // it when it is the last line.
    if (line < 1 || line > lines() || m_bill.line(line).code.isEmpty())
        return;
    m_backup = LineBackup{line, m_bill.line(line)};
}

void FrmSpxs::MSFGrid_Click(int row, int col)
{
    TxtSrnr->clear();
    hideBox();
    // Clicks on row 0, past the last line or outside the columns do nothing beyond hiding the box.
    if (row < 1 || row > lines() || col < 0 || col >= MSFGrid->cols())
        return;
    PinLsLb0();
    if (row >= 2 && !m_bill.line(row - 1).hasGoods()) {
        m_line = row - 1;
        m_col = 0;
        m_bill.clearName(m_line);
        showLine(m_line);
        placeBox();
        return;
    }
    if (col == 0) {
        const TillLine& before = m_bill.line(std::max(row - 1, 1));
        const bool above = row == 1 || (before.quantity && before.price);
        if (above) {
            m_line = row;
            m_col = 0;
            keepLine(row);
            placeBox();
        }
    } else if (col == 3 || col == 4) {
        if (m_bill.line(row).hasGoods()) {
            m_line = row;
            m_col = col;
            keepLine(row);
            placeBox();
        }
    }
}

void FrmSpxs::removeLastLine()
{
    // The grid keeps one row more than the new line count. m_line is pulled back so it never
    // points past the bill, and it may become 0.
    const int last = lines();
    if (last < 1)
        return;
    m_bill.resize(last - 1);
    MSFGrid->setRows(last);
    m_line = std::min(m_line, last - 1);
}

void FrmSpxs::CmdDele_Click()
{
    hideBox();
    // The bill keeps at least one line.
    if (lines() <= 1)
        return;
    removeLastLine();
    setTotal(linesTotal());
}

void FrmSpxs::SpJgXg()
{
    // Repricing is skipped on an empty bill or while the grid is disabled for a shown bill. Each
    // line's price is read again from its goods and discounted by the current ratio, stopping at
    // the first line without goods. A database error stops midway; lines already repriced keep
    // their new prices and are shown and totalled.
    if (lines() < 1 || !MSFGrid->isEnabled())
        return;
    const std::optional<Currency> ratio = ratioOf(CboSpZj->currentText());
    try {
        db::Database& d = core::session().db();
        for (int r = 1; r <= lines(); ++r) {
            if (!m_bill.line(r).hasGoods())
                break;
            // A line still waiting for its quantity gets its amount later.
            m_bill.reprice(r, discountedPrice(goodsPrice(d, m_bill.line(r).code), ratio));
        }
    } catch (const db::Error&) {
        msgbox::info(QStringLiteral("商品销售表单中内容有错误"));
    }
    showLines();
    setTotal(linesTotal());
}

}  // namespace sales
