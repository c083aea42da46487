// The till: a posted bill brought back, and printing a bill.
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

// ---- Looking up a posted bill ----

void FrmSpxs::CmdLsqd_Click()
{
    hideBox();
    if (CboXsBm->currentText().isEmpty()) {
        msgbox::warning(QStringLiteral("选择输入要查询的部门"));
        CboXsBm->setFocus();
        return;
    }
    const QString number = TxtXshm->text().trimmed();
    if (number.isEmpty()) {
        msgbox::warning(QStringLiteral("输入要查询的销售销售单据号码"));
        TxtXshm->setFocus();
        return;
    }
    PostedBill bill;
    BillLookup found = BillLookup::NoBill;
    QString memberName, phone, address, employee, methodName;
    MemberStanding standing;
    // All reads run in one guarded call, and a failed read ends the lookup with the window
    // untouched. The member, employee and method name are read only once a bill with lines is
    // found. A member code with no row leaves name, phone and address empty.
    const bool read = guarded([&] {
        db::Database& d = core::session().db();
        // A department name that has no code gives an empty code, and the bill is then looked up
        // under that empty code.
        const QString dept = masterdata::departmentCode(d, CboXsBm->currentText()).value_or(QString());
        found = findPostedBill(d, number, dept, bill);
        if (found != BillLookup::Found)
            return;
        auto st = d.prepare(QStringLiteral("SELECT 姓名, 电话, 地址 FROM 会员资料 WHERE 编码 = ?"));
        st.bind(1, bill.member);
        if (st.step()) {
            memberName = st.text(0).trimmed();
            phone = st.text(1).trimmed();
            address = st.text(2).trimmed();
        }
        employee = d.scalar<QString>(QStringLiteral("SELECT 姓名 FROM 员工资料 WHERE 编码 = ?"), bill.employee);
        methodName = db::lookup::FindZheJiaName(d, bill.method);
        standing = memberStanding(d, bill.member);
    });
    if (!read)
        return;
    if (found == BillLookup::NoBill) {
        msgbox::info(QStringLiteral("没有要查询销售内容"));
        return;
    }
    if (found == BillLookup::NoLines) {
        msgbox::info(QStringLiteral("没有要查询销售内容明细"));
        return;
    }

    // m_quiet is held while the combos are refilled, so setting the ratio combo does not reprice
    // the lines from today's goods prices; the stored prices stay on the lines.
    m_quiet = true;
    TxtXssm->setText(bill.remark.trimmed());
    setPickerDate(TxtXssj, bill.date);
    TxtKhbm->setText(bill.member.trimmed());
    setComboText(CboXfFs, methodName.trimmed());
    setComboText(CboSpZj, bill.ratio.trimmed());
    TxtKhmc->setText(memberName);
    TxtLxdh->setText(phone);
    TxtLxdz->setText(address);
    setComboText(CboJbXm, employee.trimmed());
    m_bill = {};
    m_bill.resize(int(bill.lines.size()));
    for (size_t i = 0; i < bill.lines.size(); ++i) {
        const PostedLine& l = bill.lines[i];
        m_bill.setLine(int(i) + 1, {l.goods, l.name.trimmed(), l.guige.trimmed(), l.unit.trimmed(), l.quantity,
                                    l.price, l.amount});
    }
    showLines();
    m_quiet = false;

    // The stored bill as it was posted: its amounts as stored, nothing
    // computed again; the member's level and points as he stands now.
    m_member = bill.member.trimmed();
    // The till amounts are set from the stored figures, not computed again from the member's
    // account as it is now.
    m_amounts = {bill.balanceBefore, bill.arrearsBefore, bill.total, bill.received};
    m_backup.reset();
    m_level = standing.level;
    LabHyxy->setText(standing.level);
    LabHyjd->setText(shown(standing.points));
    // The labels are filled from a Sale built from the stored figures because showAmounts would
    // derive them from the member's current account. Only the change is recomputed, from the
    // stored receivable and received amounts.
    Sale stored;
    stored.total = bill.total;
    stored.balanceBefore = bill.balanceBefore;
    stored.balanceAfter = bill.balanceAfter;
    stored.arrearsBefore = bill.arrearsBefore;
    stored.receivable = bill.receivable;
    stored.change = saleChange(bill.receivable, bill.received);
    showAmountLabels(stored);
    TxtZfje->setText(shown(bill.received));
    // m_posted is set last; its presence makes printedBill print the stored bill and makes
    // CmdPrin_Click skip the check of the sale.
    m_posted = std::move(bill);

    // The grid is disabled so clicks cannot start editing a shown bill; SpJgXg also returns early
    // while the grid is disabled.
    MSFGrid->setEnabled(false);
    PinLsQd0();
}

PrintedBill FrmSpxs::printedBill() const
{
    // The shop heading, the member's contact and the employee come from the window in both cases;
    // for a bill brought back, CmdLsqd_Click filled them from the stored bill.
    PrintedBill b;
    b.memberName = TxtKhmc->text().trimmed();
    b.memberPhone = TxtLxdh->text().trimmed();
    b.memberAddress = TxtLxdz->text().trimmed();
    b.billNumber = TxtXshm->text().trimmed();
    b.shopName = LabXdmc->text();
    b.shopAddress = LabJydz->text();
    b.shopPhone = LabLxdh->text();
    b.employeeName = CboJbXm->currentText();
    if (m_posted) {
        // A bill brought back prints as stored.
        const PostedBill& p = *m_posted;
        b.memberCode = p.member.trimmed();
        b.saleDate = p.date.toString(kDateFormat);
        for (const PostedLine& l : p.lines)
            b.lines.push_back({l.name.trimmed(), l.guige.trimmed(), l.unit.trimmed(), l.quantity, l.price, l.amount});
        b.remark = p.remark.trimmed();
        b.total = p.total;
        b.received = p.received;
        b.change = saleChange(p.receivable, p.received);
        return b;
    }
    // The till's own sale: lines still without quantity, price or amount print those as zero.
    b.memberCode = TxtKhbm->text().trimmed();
    b.saleDate = pickerDate(TxtXssj).toString(kDateFormat);
    for (int r = 1; r <= lines(); ++r) {
        const TillLine& l = m_bill.line(r);
        b.lines.push_back({l.name, l.guige, l.unit, l.quantity.value_or(Currency()), l.price.value_or(Currency()),
                           l.amount.value_or(Currency())});
    }
    b.remark = TxtXssm->text().trimmed();
    b.total = m_amounts.total;
    b.received = m_amounts.received;
    b.change = m_amounts.change();
    return b;
}

void FrmSpxs::PrintBill(int paperWidth)
{
    const PrintedBill bill = printedBill();
    // A width of 100 prints the full-page layout; any other width prints the short-paper layout,
    // and billWidth returns no other nonzero width than 58. The job is named from the bill number
    // and the department.
    const QString name = billJobName(bill.billNumber, CboXsBm->currentText());
    if (paperWidth == 100)
        printDocument({name, kFullBillPage}, [&bill](PrintSurface& s) { PrintXsQd(s, bill); });
    else
        printDocument({name, kShortBillPaper}, [&bill](PrintSurface& s) { PrintXsQd2(s, bill); });
}

void FrmSpxs::CmdPrin_Click()
{
    // The bill counts as posted when a row in 商品销售 has this department's code and bill number. A
    // failed read re-enables the print button and stops.
    bool posted = false;
    if (!guarded(
            [&] {
                db::Database& d = core::session().db();
                const QString dept = masterdata::departmentCode(d, CboXsBm->currentText()).value_or(QString());
                posted = d.scalar<int>(QStringLiteral("SELECT EXISTS (SELECT 1 FROM 商品销售 WHERE 地址 = ? AND 销单 = ?)"),
                                       dept, TxtXshm->text().trimmed()) != 0;
            },
            msgbox::ErrorVariant::Warning)) {
        CmdPrin->setEnabled(true);
        return;
    }
    // A bill number not yet stored is refused with a message and nothing is printed.
    if (!posted) {
        msgbox::info(QStringLiteral("用户消费的商品内容尚保存，不能打印"));
        return;
    }
    hideBox();
    // A bill brought back prints as stored; the window's own sale is checked first.
    if (!m_posted && !SrNrJy())
        return;
    // A width of 0 means billWidth has already shown its warning.
    const int width = billWidth();
    if (width == 0)
        return;
    // The button stays disabled while printing so a second click cannot start another job.
    // Afterwards Qpcls empties the window for a new sale.
    CmdPrin->setEnabled(false);
    PrintBill(width);
    CmdPrin->setEnabled(true);
    Qpcls();
    TxtKhbm->setFocus();
}

}  // namespace sales
