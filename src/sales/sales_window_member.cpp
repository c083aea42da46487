// The till: choosing the member, and the member and goods lists.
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
#include "ui/twips.h"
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

// ---- The member ----

void FrmSpxs::FindHyQk()
{
    // An empty code is refused. Several hits go to the member list; no hit empties the four member
    // boxes.
    const QString typed = TxtKhbm->text().trimmed();
    if (typed.isEmpty()) {
        msgbox::info(QStringLiteral("你至少需要输入一位以上字符"));
        TxtKhbm->setFocus();
        return;
    }
    std::vector<db::MemberHit> hits;
    if (!guardedWaiting([&] { hits = db::findMembers(core::session().db(), typed, db::MemberForm::Long); }))
        return;
    if (hits.empty()) {
        msgbox::warning(QStringLiteral("输入内容错误"));
        for (QLineEdit* e : {TxtKhbm, TxtKhmc, TxtLxdh, TxtLxdz})
            e->clear();
        TxtKhbm->setFocus();
        return;
    }
    if (hits.size() == 1) {
        // A single hit is taken at once, and focus moves on to the consumption method.
        const db::MemberHit& h = hits.front();
        takeMember({h.code, h.name, h.phone, h.address});
        CboXfFs->setFocus();
        return;
    }
    std::vector<QStringList> rows;
    rows.reserve(hits.size());
    for (const db::MemberHit& h : hits)
        rows.push_back({h.code, h.name, h.phone, h.address});
    showList(1, std::move(rows));
}

void FrmSpxs::CmdKhbm_Click()
{
    // The typed code is cleared and the whole member list is shown; an empty list sends focus to
    // Exit.
    TxtKhbm->clear();
    std::vector<QStringList> rows;
    if (!guardedWaiting([&] { rows = memberListRows(core::session().db()); }))
        return;
    if (rows.empty()) {
        msgbox::info(QStringLiteral("会员资料尚未登录，会员消费登录不能使用"));
        CmdExit->setFocus();
        return;
    }
    showList(1, std::move(rows));
}

void FrmSpxs::takeMember(const QStringList& cells)
{
    // Cells are taken by position as code, name, phone and address, the order of the member list's
    // columns.
    TxtKhbm->setText(cells.value(0).trimmed());
    TxtKhmc->setText(cells.value(1).trimmed());
    TxtLxdh->setText(cells.value(2).trimmed());
    TxtLxdz->setText(cells.value(3).trimmed());
    // Every choice of a member loads his own account, also when his name
    // is that of the member before or a single character.
    loadAccount();
}

void FrmSpxs::loadAccount()
{
    const QString member = TxtKhbm->text().trimmed();
    // The ratio lookup runs with m_quiet set, so a change of ratio does not reprice the bill that
    // is emptied just after.
    m_quiet = true;
    if (!CboXfFs->currentText().isEmpty())
        FindSpzj();
    m_quiet = false;
    // A newly chosen member starts a new bill with one empty line; line and column 0 mean no line
    // is being edited.
    m_bill = {};
    m_bill.resize(1);
    showLines();
    m_line = m_col = 0;

    m_backup.reset();
    // With no goods yet the receivable is the member's arrears.
    m_member = member;
    // m_member is set before the read because memberStanding reads by it. A failed read clears it,
    // so no sale is posted for a member whose account was not loaded.
    if (!refreshAccount())
        m_member.clear();
}

bool FrmSpxs::refreshAccount()
{
    MemberStanding standing;
    // An error shows its box and leaves level, amounts and labels as they were.
    try {
        standing = memberStanding(core::session().db(), m_member);
    } catch (const db::Error& e) {
        msgbox::error(e);
        return false;
    }
    m_level = standing.level;
    LabHyxy->setText(standing.level);
    m_amounts.arrears = standing.arrears;
    m_amounts.balance = standing.balance;
    LabHyjd->setText(shown(standing.points));
    // The bill is kept; setTotal works out the receivable again from its lines and the new arrears
    // and balance.
    setTotal(linesTotal());
    return true;
}

void FrmSpxs::showList(int mode, std::vector<QStringList>&& rows)
{
    FlexGrid* g = m_list->grid();
    // Mode 1 lists members in four columns, any other mode lists goods in five. The member list is
    // placed over the grid, the goods list at a fixed offset from the top.
    m_listMode = mode;
    if (mode == 1) {
        g->setFormatString(kMemberListFormat);
        const int w[] = {1500, 1200, 1800, 3400};
        for (int c = 0; c < 4; ++c)
            g->setColWidth(c, w[c]);
    } else {
        g->setFormatString(kGoodsListFormat);
        const int w[] = {2500, 2200, 1400, 1100, 1200};
        for (int c = 0; c < 5; ++c)
            g->setColWidth(c, w[c]);
        // For goods, the current line's name is cleared while the list is open.
        if (m_line >= 1 && m_line <= lines()) {
            m_bill.clearName(m_line);
            showLine(m_line);
        }
    }
    g->setData(std::move(rows));
    PinLsLb0();
    hideBox();
    if (mode == 1)
        Fram->move(MSFGrid->pos());
    else
        Fram->move(ui::px(120), 0);
    Fram->show();
    Fram->raise();
    // The controls are disabled and the box hidden, so the list has the keyboard until a choice or
    // Esc.
    m_list->start();
}

void FrmSpxs::hideList()
{
    Fram->hide();
}

void FrmSpxs::listChosen(int row, bool byClick)
{
    FlexGrid* g = m_list->grid();
    QStringList cells;
    for (int c = 0; c < g->cols(); ++c)
        cells << g->text(row, c).trimmed();
    hideList();
    // A member choice re-enables the controls and loads his account.
    if (m_listMode == 1) {
        PinLsLb1();
        takeMember(cells);
        CboXfFs->setFocus();
        return;
    }
    // The goods list: the chosen item fills the line being entered.
    if (byClick)
        PinLsLb1();
    // The price column is read back from its shown text; a text that is no amount counts as zero
    // before the discount.
    const Currency price = discountedPrice(amountOf(cells.value(4)), ratioOf(CboSpZj->currentText()));
    fillLine(cells.value(0), cells.value(1), cells.value(2), cells.value(3), price);
}

void FrmSpxs::listCancelled()
{
    // Esc gives the list up: back to the box it came from, the member's
    // code box or the line's name cell.
    hideList();
    if (m_listMode == 1) {
        PinLsLb1();
        focusSelect(TxtKhbm);
        return;
    }
    // For goods, entry returns to the name cell of the same line, which showList emptied.
    m_col = 0;
    placeBox();
}

}  // namespace sales
