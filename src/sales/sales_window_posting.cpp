// The till: the amounts, the check of the sale, and posting it.
#include "sales/sales_window.h"

#include "sales/sales_window_parts.h"

#include "core/clock.h"
#include "core/session.h"
#include "db/database.h"
#include "db/tills.h"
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

// ---- Totals ----

Currency FrmSpxs::linesTotal() const
{
    return m_bill.total();
}

void FrmSpxs::setTotal(Currency total)
{
    m_amounts.total = total;
    showAmounts();
}

void FrmSpxs::showAmounts()
{
    const SaleTotals t = m_amounts.totals();
    // A refund pays out: nothing is received.
    TxtZfje->setEnabled(!t.receivable.isNegative());
    if (t.receivable.isNegative() && !m_amounts.received.isZero()) {
        m_amounts.received = Currency();
        TxtZfje->setText(shown(Currency()));
    }
    if (!money::typed(TxtZfje->text()))
        TxtZfje->setText(shown(m_amounts.received));
    Sale sale;
    setSaleAmounts(sale, m_amounts);
    showAmountLabels(sale);
}

void FrmSpxs::showAmountLabels(const Sale& s)
{
    LabXshj->setText(shown(s.total));
    LabZhjy->setText(shown(s.balanceBefore));
    LabXyye->setText(shown(s.arrearsBefore));
    LabZhxy->setText(shown(s.balanceAfter));
    LabYsje->setText(shown(s.receivable));
    TxtYfyk->setText(shown(s.change));
}

void FrmSpxs::TxtZfje_Change()
{
    // Typing only moves the change; a text that is no amount yet ("", "-",
    // ".") counts as nothing received until Enter or leaving checks it.
    m_amounts.received = money::typed(TxtZfje->text()).value_or(Currency());
    TxtYfyk->setText(shown(m_amounts.change()));
}

void FrmSpxs::TxtZfje_Leave()
{
    // Leaving refuses no move of the focus: a text that is no amount is
    // told and replaced by 0.00, as an emptied box always was.
    if (!money::typed(TxtZfje->text())) {
        msgbox::info(QStringLiteral("购货支付金额输入错误"));
        TxtZfje->setText(shown(Currency()));
        TxtZfje_Change();
        return;
    }
    TxtZfje_Enter();
}

bool FrmSpxs::TxtZfje_Enter()
{
    const auto paid = money::typed(TxtZfje->text());
    if (!paid) {
        msgbox::warning(QStringLiteral("收款金额输入错误"));
        focusSelect(TxtZfje);
        return false;
    }
    m_amounts.received = *paid;
    TxtZfje->setText(shown(*paid));
    TxtYfyk->setText(shown(m_amounts.change()));
    return true;
}

// ---- Checking and posting ----

bool FrmSpxs::SrNrJy()
{
    // Only the lines before the first line without goods count.
    for (int r = 1; r <= lines(); ++r) {
        if (!m_bill.line(r).hasGoods()) {
            m_bill.resize(r - 1);
            showLines();
            break;
        }
    }
    for (QLineEdit* e : {TxtKhbm, TxtKhmc, TxtXshm, TxtXssm, TxtZfje})
        e->setText(e->text().trimmed());
    // The amount received as it is taken: to the cent.
    if (const auto paid = money::typed(TxtZfje->text()))
        TxtZfje->setText(shown(*paid));

    SaleEntry entry;
    entry.member = TxtKhbm->text();
    entry.department = CboXsBm->currentText();
    entry.bill = TxtXshm->text();
    entry.employee = CboJbXm->currentText();
    entry.received = TxtZfje->text();
    entry.change = shown(m_amounts.change());
    entry.receivable = m_amounts.totals().receivable;
    entry.lines = m_bill.cells();
    if (const auto failure = checkSale(entry)) {
        msgbox::show({failure->warning ? msgbox::Icon::Warning : msgbox::Icon::Information, msgbox::Buttons::Ok,
                      failure->message, {}});
        switch (failure->field) {
        case SaleField::Member: CmdKhbm->setFocus(); break;
        case SaleField::Department: CboXsBm->setFocus(); break;
        case SaleField::Bill: focusSelect(TxtXshm, failure->select); break;
        case SaleField::Employee: CboJbXm->setFocus(); break;
        case SaleField::Received: focusSelect(TxtZfje); break;
        case SaleField::Lines: break;
        }
        return false;
    }

    setTotal(linesTotal());

    const int n = lines();
    if (n < 1 || m_bill.line(n).code.isEmpty()) {
        msgbox::warning(QStringLiteral("商品错误，重新输入"));
        if (n >= 1)
            removeLastLine();
        return false;
    }
    for (int r = 1; r <= n; ++r) {
        if (m_bill.line(r).code.isEmpty()) {
            msgbox::warning(QStringLiteral("商品编码发生错误,请与开发商联系."));
            break;
        }
    }
    return true;
}

void FrmSpxs::CmdSave_Click()
{
    hideBox();
    // A code typed over the chosen member's, without Enter: the totals and
    // the credit are the loaded member's, so the code is looked up as Enter
    // would, and the sale waits for the operator.
    const QString typed = TxtKhbm->text().trimmed();
    if (!typed.isEmpty() && typed != m_member) {
        FindHyQk();
        return;
    }
    if (!SrNrJy())
        return;
    if (pickerDate(TxtXssj) != core::clock::today()) {
        msgbox::info(QStringLiteral("商品销时输入错误，系统自动进行更正"));
        setPickerDate(TxtXssj, core::clock::today());
    }
    QString remark = TxtXssm->text();
    if (remark.isEmpty()) {
        if (msgbox::okCancel(QStringLiteral("商品销售说明没有输入，输入吗？"))) {
            TxtXssm->setFocus();
            return;
        }
        remark = QStringLiteral(" ");
    }

    const Currency paid = m_amounts.received;
    const Currency receivable = m_amounts.totals().receivable;
    if (paid < receivable) {
        const QString level = creditLevel(m_level);
        LabHyxy->setText(level);
        const Currency limit = level == u"A" ? m_limitA : level == u"B" ? m_limitB : m_limitC;
        if (!creditAllows(receivable, paid, limit)) {
            msgbox::warning(QStringLiteral("该客户的信用消费额度已经超过，此笔业务不能保存打印！"));
            focusSelect(TxtZfje);
            return;
        }
        if (m_amounts.total > Currency() &&
            !msgbox::question(QStringLiteral("用户支付金额少于应收金额，所欠款项如不更正将自动转入客户帐户的消费支出中，确认吗？"))) {
            focusSelect(TxtZfje);
            return;
        }
    }
    if (!msgbox::question(QStringLiteral("确认要保存的内容准确吗")))
        return;
    postAndPrint(remark);
}

bool FrmSpxs::postAndPrint(const QString& remark)
{
    db::Database& d = core::session().db();
    Sale sale;
    try {
        QString deptName = CboXsBm->currentText();
        sale.department = masterdata::departmentCode(d, deptName).value_or(QString());
        sale.bill = TxtXshm->text().trimmed();
        // A proposed number another till has taken since is replaced by
        // the next free one when posting; a typed one is the operator's.
        sale.billProposed = !m_proposedBill.isEmpty() && sale.bill == m_proposedBill;
        if (!sale.billProposed && billExists(d, sale.bill, sale.department)) {
            msgbox::info(QStringLiteral("商品销单重复，重新输入"));
            focusSelect(TxtXshm);
            return false;
        }
    } catch (const db::Error& e) {
        msgbox::error(e, msgbox::ErrorVariant::Warning);
        return false;
    }
    sale.followUp = msgbox::question(QStringLiteral("需要登录此用户回访联系吗？回访时间设定为3天"));

    QString employee = CboJbXm->currentText();
    sale.employee = FindYgCode(employee);
    sale.method = FindZheJiaCode(CboXfFs->currentText());
    // An employee deleted since the list was filled: the lookup has said
    // so; the sale waits for another choice.
    if (sale.employee.isEmpty()) {
        CboJbXm->setFocus();
        return false;
    }
    sale.remark = remark;
    sale.ratio = CboSpZj->currentText().trimmed();
    sale.member = m_member;
    sale.date = pickerDate(TxtXssj);
    setSaleAmounts(sale, m_amounts);
    sale.lines = m_bill.saleLines();

    if (m_postingId.isEmpty())
        m_postingId = db::newPostingId();
    sale.postingId = m_postingId;

    {
        WaitCursor wait;
        try {
            QString stored;
            const PostOutcome outcome = postSale(d, sale, &stored);
            switch (outcome) {
            case PostOutcome::Posted:
                break;
            case PostOutcome::AlreadyPosted:
                // An earlier attempt at this sale reached the server although
                // its answer did not: it is stored, once.
                wait.release();
                TxtXshm->setText(stored);
                msgbox::info(QStringLiteral("此笔销售已经保存，票据号码：") + stored);
                break;
            case PostOutcome::DuplicateBill:
                wait.release();
                msgbox::info(QStringLiteral("商品销单重复，重新输入"));
                focusSelect(TxtXshm);
                return false;
            case PostOutcome::NoFreeBill:
                wait.release();
                msgbox::info(QStringLiteral("本部门今天的票据号码已经用完，请输入其他票据号码"));
                focusSelect(TxtXshm);
                return false;
            case PostOutcome::NoSuchMember:
                // Deleted in another window since he was chosen.
                wait.release();
                msgbox::warning(QStringLiteral("输入内容错误"));
                TxtKhbm->setFocus();
                return false;
            case PostOutcome::MemberChanged:
                // Another till posted for him since his account was shown:
                // nothing is written; the window shows the account as it
                // is now, and the operator checks the amounts again.
                wait.release();
                refreshAccount();
                msgbox::warning(QStringLiteral("该会员的帐户刚被其他收款台改动，帐户金额已重新读取，请核对后再保存"));
                focusSelect(TxtZfje);
                return false;
            case PostOutcome::OverCredit:
                wait.release();
                refreshAccount();
                msgbox::warning(QStringLiteral("该客户的信用消费额度已经超过，此笔业务不能保存打印！"));
                focusSelect(TxtZfje);
                return false;
            }
            if (outcome == PostOutcome::Posted && stored != sale.bill) {
                // Another till took the proposed number meanwhile: what is
                // shown and printed is the number the sale is stored under.
                wait.release();
                TxtXshm->setText(stored);
                msgbox::info(QStringLiteral("票据号码已被其他收款台使用，此笔销售保存为：") + stored);
            }
        } catch (const db::Error& e) {
            // Nothing of the sale was written: the window keeps it to try again.
            wait.release();
            msgbox::error(e, msgbox::ErrorVariant::Warning);
            CmdPrin->setEnabled(true);
            return false;
        }
    }

    const int width = billWidth();
    if (width == 0)
        return true;
    if (msgbox::show({msgbox::Icon::Information, msgbox::Buttons::YesNo, QStringLiteral("打印消费清单？"), {}}) ==
        msgbox::Answer::Yes) {
        CmdPrin->setEnabled(false);
        PrintBill(width);
        CmdPrin->setEnabled(true);
    }
    Qpcls();
    TxtKhbm->setFocus();
    return true;
}

int FrmSpxs::billWidth()
{
    std::optional<masterdata::Parameters> params;
    if (!guardedWaiting([&] { params = masterdata::readParameters(core::session().db()); },
                        msgbox::ErrorVariant::Warning)) {
        CmdPrin->setEnabled(true);
        return 0;
    }
    if (!params) {
        msgbox::warning(QStringLiteral("打印设置异常，不能打印"));
        return 0;
    }
    if (params->billWidth != 58 && params->billWidth != 100) {
        msgbox::warning(QStringLiteral("打印设置被异常改动，不能打印"));
        return 0;
    }
    return params->billWidth;
}

}  // namespace sales
