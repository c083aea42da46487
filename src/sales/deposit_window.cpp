/*
 * The deposit window: the card members fill the grid at the left, and the entry fields sit at the
 * right. Enter walks through code, date, direction and amount; a code is looked up by Enter or by
 * a grid click, which also loads the balance into m_balance. Saving runs checkDeposit, tests a
 * refund against the shown balance, asks for confirmation and calls saveDeposit with a posting id
 * kept for as long as the entry stays unchanged. Qpcls resets the fields, the balance and the
 * posting id together, and it runs at construction and after each save or clear.
 */
#include "sales/deposit_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "db/tills.h"
#include "db/database.h"
#include "db/lookups.h"
#include "sales/deposit_data.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/placement.h"
#include "ui/twips.h"
#include "ui/window_host.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sales {

using namespace ui;

namespace {

QString balanceText(Currency balance)
{
    // E.g. 1234567.5 shows as "1,234,567.50".
    return balance.format(u"#,###,##0.00");
}

}  // namespace

FrmHyzj::FrmHyzj(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmHyzj"));
    setWindowTitle(QStringLiteral("会员资金情况编辑"));

    MSFGrid = new FlexGrid(this);
    MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
    MSFGrid->setFormatString(QStringLiteral("<会员|<会员姓名"));
    // Column widths and row height are passed as numbers, while the widget's own size goes through
    // ui::px.
    MSFGrid->setColWidth(0, 1300);
    MSFGrid->setColWidth(1, 1500);
    MSFGrid->setRowHeight(300);
    MSFGrid->setFixedWidth(ui::px(3255));
    MSFGrid->setMinimumHeight(ui::px(2895));
    connect(MSFGrid, &FlexGrid::rowClicked, this, &FrmHyzj::MSFGrid_Click);

    QFont boxFont = font();
    boxFont.setPointSizeF(10.5);
    TxtHybm = lineEdit(this, "TxtHybm", 15);
    TxtHymc = lineEdit(this, "TxtHymc", 15);
    TxtHymc->setReadOnly(true);
    TxtCzsj = datePicker(this, "TxtCzsj");
    CboZjlx = combo(this, "CboZjlx", false);
    TxtBqfs = lineEdit(this, "TxtBqfs", 20);
    numberBox(TxtBqfs);
    TxtZjye = lineEdit(this, "TxtZjye", 15);
    TxtZjye->setReadOnly(true);
    for (QLineEdit* e : {TxtHybm, TxtHymc, TxtBqfs, TxtZjye})
        e->setFont(boxFont);
    TxtBqfs->setAlignment(Qt::AlignRight);
    TxtZjye->setAlignment(Qt::AlignRight);
    selectOnFocus(TxtBqfs);

    Label2 = new QLabel(QStringLiteral("窗口左方显示的是有充值（卡）消费方式的会员编码和姓名，这是编辑登录会员资金的前题"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setStyleSheet(QStringLiteral("color: blue"));

    CmdSave = commandButton(this, "CmdSave", QStringLiteral("保存(&S)"));
    mdQcls = commandButton(this, "mdQcls", QStringLiteral("清屏(&Q)"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("关闭退出(&T)"));
    connect(CmdSave, &QPushButton::clicked, this, &FrmHyzj::CmdSave_Click);
    connect(mdQcls, &QPushButton::clicked, this, &FrmHyzj::mdQcls_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmHyzj::CmdExit_Click);

    auto* fields = entryGrid(this,
                             {{"会员编码", TxtHybm},
                              {"会员名称", TxtHymc},
                              {"存款时间", TxtCzsj},
                              {"资金流向", CboZjlx},
                              {"存款金额", TxtBqfs},
                              {"资金余额", TxtZjye}},
                             2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {CmdSave, mdQcls, CmdExit})
        buttons->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addWidget(Label2);
    right->addStretch();
    right->addLayout(buttons);
    auto* outer = new QHBoxLayout(this);
    outer->addWidget(MSFGrid);
    outer->addLayout(right, 1);
    setMinimumSize(ui::px(7800), ui::px(3045));

    // The read-only name and balance boxes are left out of the tab chain.
    setTabChain({TxtHybm, TxtCzsj, CboZjlx, TxtBqfs, CmdSave, mdQcls, CmdExit});
    // onEnter returns true for the controls it handles, and false for any other.
    auto* keys = new EntryKeys(this, [this](QWidget* c) { return onEnter(c); });
    keys->watch({TxtHybm, TxtCzsj, CboZjlx, TxtBqfs});
    // A code typed over the one looked up is no member until Enter finds it.
    connect(TxtHybm, &QLineEdit::textEdited, this, [this] {
        TxtHymc->clear();
        TxtZjye->setText(QStringLiteral("0.00"));
    });

    // Sets the defaults before the first show: today's date, 存款, zero amounts.
    Qpcls();
}

void FrmHyzj::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Placing and filling the list happen on the first show only, not each time the window is
    // shown again.
    if (m_shown)
        return;
    m_shown = true;
    placeCentredThird(this);
    fillCardMembers();
    TxtHybm->setFocus();
}

void FrmHyzj::fillCardMembers()
{
    std::vector<QStringList> rows;
    // If the read fails, the grid keeps its rows.
    if (!guarded([&] { rows = cardMembers(core::session().db()); }))
        return;
    // An empty list warns and clears the old rows rather than keeping them.
    if (rows.empty()) {
        msgbox::warning(QStringLiteral("没有持充值卡的客户内容"));
        MSFGrid->clearRows();
        return;
    }
    MSFGrid->setData(std::move(rows));
}

void FrmHyzj::Qpcls()
{
    TxtHybm->clear();
    TxtHymc->clear();
    TxtBqfs->setText(QStringLiteral("0.00"));
    TxtZjye->setText(QStringLiteral("0.00"));
    m_balance = Currency();
    // Clearing the id means the next save is a new posting.
    m_postingId.clear();
    setPickerDate(TxtCzsj, core::clock::today());
    // The two directions are refilled on every clear, with 存款 selected.
    CboZjlx->clear();
    CboZjlx->addItems({kDeposit, kRefund});
    CboZjlx->setCurrentIndex(0);
}

void FrmHyzj::showBalance(const QString& member)
{
    Currency balance;
    // On a failed read both m_balance and the shown text keep their old values.
    if (!guarded([&] { balance = db::lookup::balance(core::session().db(), member); }))
        return;
    m_balance = balance;
    TxtZjye->setText(balanceText(balance));
}

void FrmHyzj::MSFGrid_Click(int row)
{
    // Clicks off the data rows, such as on the header, do nothing.
    if (!isDataRow(MSFGrid, row))
        return;
    TxtHybm->setText(MSFGrid->text(row, 0).trimmed());
    TxtHymc->setText(MSFGrid->text(row, 1).trimmed());
    showBalance(TxtHybm->text());
    TxtCzsj->setFocus();
}

void FrmHyzj::findMember()
{
    const QString code = TxtHybm->text().trimmed();
    // Same five-character minimum as checkDeposit; the first five characters are selected for
    // retyping.
    if (code.size() <= 4) {
        msgbox::info(QStringLiteral("会员至少需要输入5位字符"));
        focusSelect(TxtHybm, 5);
        return;
    }
    std::optional<QString> name;
    if (!guarded([&] { name = db::lookup::find(core::session().db(), db::lookup::Key::HyName, code); }))
        return;
    if (!name) {
        msgbox::info(QStringLiteral("会员输入错误"));
        focusSelect(TxtHybm);
        return;
    }
    TxtHymc->setText(name->trimmed());
    showBalance(code);
    TxtCzsj->setFocus();
}

bool FrmHyzj::onEnter(QWidget* control)
{
    if (control == TxtHybm) {
        findMember();
    } else if (control == TxtCzsj) {
        CboZjlx->setFocus();
    } else if (control == CboZjlx) {
        if (CboZjlx->currentText().isEmpty())
            msgbox::info(QStringLiteral("选择资金发生情况"));
        else
            focusSelect(TxtBqfs);
    } else if (control == TxtBqfs) {
        const auto amount = money::typed(TxtBqfs->text());
        if (!amount) {
            msgbox::info(QStringLiteral("存款金额输入错误"));
            focusSelect(TxtBqfs);
        } else {
            // The amount is shown back in grouped form, e.g. "1234.5" becomes "1,234.50".
            TxtBqfs->setText(balanceText(*amount));
            CmdSave->setFocus();
        }
    } else {
        return false;
    }
    return true;
}

void FrmHyzj::CmdSave_Click()
{
    // checkDeposit trims the texts in place, and the trimmed texts are written back to the boxes
    // whether it passes or fails.
    DepositEntry e{TxtHybm->text(), TxtHymc->text(), pickerDate(TxtCzsj), CboZjlx->currentText(), TxtBqfs->text()};
    const auto failure = checkDeposit(e, core::clock::today());
    TxtHybm->setText(e.member);
    TxtHymc->setText(e.name);
    TxtBqfs->setText(e.amount);
    TxtZjye->setText(TxtZjye->text().trimmed());
    if (failure) {
        // A failure names its field; Direction, the only one left, maps to the combo.
        QWidget* field = failure->field == DepositField::Member      ? static_cast<QWidget*>(TxtHybm)
                         : failure->field == DepositField::Date      ? static_cast<QWidget*>(TxtCzsj)
                         : failure->field == DepositField::Amount    ? static_cast<QWidget*>(TxtBqfs)
                                                                     : static_cast<QWidget*>(CboZjlx);
        showFailure(failure->message, false, field, failure->select);
        return;
    }
    // checkDeposit has already refused text money::typed cannot read, so this optional holds a
    // value.
    const Currency amount = *money::typed(e.amount);
    TxtBqfs->setText(balanceText(amount));
    const QString refused = QStringLiteral("退款后余额小于零,退款业务不能保存");
    if (e.direction == kRefund) {
        // An early refusal against the balance shown; saveDeposit tests again under the member's
        // lock.
        if ((m_balance - amount).isNegative()) {
            msgbox::warning(refused);
            CboZjlx->setFocus();
            return;
        }
    }
    if (!msgbox::question(QStringLiteral("确认吗")))
        return;
    // One id per entry: the same entry saved again after a failure is the
    // same posting; a changed one is a new posting.
    const QString entry = QStringList{e.member, e.date.toString(Qt::ISODate), e.direction, amount.format(u"0.0000")}.join(u'|');
    if (m_postingId.isEmpty() || m_postingFor != entry) {
        m_postingId = db::newPostingId();
        m_postingFor = entry;
    }
    DepositOutcome outcome = DepositOutcome::Saved;
    // A failure here keeps m_postingId, so saving the same entry again reuses it.
    if (!guarded([&] {
            outcome = saveDeposit(core::session().db(), e.member, e.date, e.direction, amount, m_postingId);
        }))
        return;
    // An entry already saved is reported and then cleared like a fresh save.
    if (outcome == DepositOutcome::AlreadySaved)
        msgbox::info(QStringLiteral("此笔业务已经保存"));
    if (outcome == DepositOutcome::UnknownMember) {
        showFailure(QStringLiteral("会员输入错误"), false, TxtHybm, -1);
        return;
    }
    if (outcome == DepositOutcome::RefundExceedsBalance) {
        msgbox::warning(refused);
        // The balance is reloaded, since another posting has changed it since it was shown.
        showBalance(e.member);
        CboZjlx->setFocus();
        return;
    }
    Qpcls();
    TxtHybm->setFocus();
}

void FrmHyzj::mdQcls_Click()
{
    Qpcls();
    TxtHybm->setFocus();
}

void FrmHyzj::CmdExit_Click()
{
    host().close(this);
}

}  // namespace sales
