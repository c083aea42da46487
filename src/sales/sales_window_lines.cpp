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
    return MSFGrid->rows() - 1;
}

void FrmSpxs::placeBox()
{
    MSFGrid->setRow(m_line);
    MSFGrid->setCol(m_col);
    QRect cell = MSFGrid->cellRect();
    cell.moveTopLeft(MSFGrid->mapTo(this, cell.topLeft()));
    if (m_col == 0) {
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
    TxtSrnr->setText(MSFGrid->text(m_line, m_col).trimmed());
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
    if (!CmdSave->isEnabled() || CboXsBm->currentText().isEmpty())
        return;
    PinLsLb0();
    if (lines() < 1)
        MSFGrid->setRows(2);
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
            for (int c = 0; c < int(m_backup->cells.size()); ++c)
                MSFGrid->setText(m_line, c, m_backup->cells[c]);
            m_codes[size_t(m_line)] = m_backup->code;
        } else if (m_line == lines()) {
            removeLastLine();  // the new line being typed
        }
        m_backup.reset();
        setTotal(linesTotal());
        focusSelect(TxtXssm);
        PinLsLb1();
        return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const QString typed = TxtSrnr->text();
    if (typed.trimmed().isEmpty())
        return;
    if (m_col == 0) {
        FindSpNr(typed.trimmed());
    } else if (m_col == 3) {
        const auto quantity = Currency::parse(typed);
        if (!quantity) {
            msgbox::warning(QStringLiteral("商品数量输入错误"));
            focusSelect(TxtSrnr);
            return;
        }
        MSFGrid->setText(m_line, 3, shown(*quantity));
        m_col = 4;
        placeBox();
    } else if (m_col == 4) {
        const auto price = Currency::parse(typed);
        if (!price) {
            msgbox::warning(QStringLiteral("商品价格输入错误"));
            focusSelect(TxtSrnr);
            return;
        }
        MSFGrid->setText(m_line, 4, shown(*price));
        const Currency amount = lineAmount(amountOf(MSFGrid->text(m_line, 3)), amountOf(MSFGrid->text(m_line, 4)));
        MSFGrid->setText(m_line, 5, shown(amount));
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
        if (lines() < m_line)
            MSFGrid->setRows(m_line + 1);
        else
            keepLine(m_line);  // after a correction, the next line is one already there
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
    if (!guardedWaiting([&] { hits = db::findGoods(core::session().db(), typed, db::GoodsForm::Sale); }))
        return;
    if (hits.empty()) {
        msgbox::warning(QStringLiteral("输入内容错误"));
        TxtSrnr->clear();
        TxtSrnr->setFocus();
        return;
    }
    if (hits.size() == 1) {
        const db::GoodsHit& h = hits.front();
        const Currency price = discountedPrice(h.price, ratioOf(CboSpZj->currentText()));
        fillLine(h.code, h.name, h.guige, h.unit, price.format(u"######0.00"));
        return;
    }
    std::vector<QStringList> rows;
    rows.reserve(hits.size());
    for (const db::GoodsHit& h : hits)
        rows.push_back({h.code, h.name, h.guige, h.unit, shown(h.price)});
    showList(2, std::move(rows));
}

void FrmSpxs::fillLine(const QString& code, const QString& name, const QString& guige, const QString& unit,
                       const QString& price)
{
    if (m_line < 1 || m_line > kBillLines)
        return;
    m_codes[size_t(m_line)] = code.trimmed();
    MSFGrid->setText(m_line, 0, name.trimmed());
    MSFGrid->setText(m_line, 1, guige.trimmed());
    MSFGrid->setText(m_line, 2, unit.trimmed());
    MSFGrid->setText(m_line, 4, price);
    m_col = 3;
    CmdSpsr->hide();
    placeBox();
}

void FrmSpxs::CmdSpsr_Click()
{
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
    if (line < 1 || line > lines() || line > kBillLines || m_codes[size_t(line)].isEmpty())
        return;
    LineBackup backup;
    backup.line = line;
    for (int c = 0; c < MSFGrid->cols(); ++c)
        backup.cells << MSFGrid->text(line, c);
    backup.code = m_codes[size_t(line)];
    m_backup = std::move(backup);
}

void FrmSpxs::MSFGrid_Click(int row, int col)
{
    TxtSrnr->clear();
    hideBox();
    if (row < 1 || row > lines() || col < 0 || col >= MSFGrid->cols())
        return;
    PinLsLb0();
    if (row >= 2 && MSFGrid->text(row - 1, 0).trimmed().isEmpty()) {
        m_line = row - 1;
        m_col = 0;
        MSFGrid->setText(m_line, 0, QString());
        placeBox();
        return;
    }
    if (col == 0) {
        const bool above = row == 1 || (Currency::parse(MSFGrid->text(row - 1, 3)) &&
                                        Currency::parse(MSFGrid->text(row - 1, 4)));
        if (above) {
            m_line = row;
            m_col = 0;
            keepLine(row);
            placeBox();
        }
    } else if (col == 3 || col == 4) {
        if (!MSFGrid->text(row, 0).trimmed().isEmpty()) {
            m_line = row;
            m_col = col;
            keepLine(row);
            placeBox();
        }
    }
}

void FrmSpxs::removeLastLine()
{
    const int last = lines();
    if (last < 1)
        return;
    if (last <= kBillLines)
        m_codes[size_t(last)].clear();
    MSFGrid->setRows(last);
    m_line = std::min(m_line, last - 1);
}

void FrmSpxs::CmdDele_Click()
{
    hideBox();
    if (lines() <= 1)
        return;
    removeLastLine();
    setTotal(linesTotal());
}

void FrmSpxs::SpJgXg()
{
    if (lines() < 1 || !MSFGrid->isEnabled())
        return;
    const std::optional<Currency> ratio = ratioOf(CboSpZj->currentText());
    try {
        db::Database& d = core::session().db();
        for (int r = 1; r <= lines() && r <= kBillLines; ++r) {
            if (MSFGrid->text(r, 0).trimmed().isEmpty())
                break;
            const Currency price = discountedPrice(goodsPrice(d, m_codes[size_t(r)]), ratio);
            MSFGrid->setText(r, 4, shown(price));
            // A line still waiting for its quantity gets its amount then.
            if (const auto quantity = Currency::parse(MSFGrid->text(r, 3)))
                MSFGrid->setText(r, 5, lineAmount(*quantity, price).format(money::kGrouped));
        }
    } catch (const db::Error&) {
        msgbox::info(QStringLiteral("商品销售表单中内容有错误"));
    }
    setTotal(linesTotal());
}

}  // namespace sales
