/*
 * Shows one member's fund movements for a chosen period, his balance over all time, and prints
 * them as a statement. The member code in TxtHybm is resolved either by a search on Enter (FindHY)
 * or by the picker (CmdKhbm_Click); both end in chosen(), which fills the read-only name box, and
 * that name change triggers showBalance(). Any edit of the code clears the name and the grid, so
 * the code and name never stay out of step. CmdSeek_Click needs a code of at least five characters
 * and a filled name before it loads MSFGrid for the two picker dates and turns printing on.
 * CmdPrin_Click checks the code against the stored name again, reads the shop data, hands a
 * FundStatement to printFundStatement and then clears the window through Qpcls.
 */
#include "queries/fund_statement_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "db/database.h"
#include "db/lookups.h"
#include "db/search.h"
#include "masterdata/shop_data.h"
#include "queries/fund_query_data.h"
#include "queries/statement_layout.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/msgbox.h"
#include "ui/picker_window.h"
#include "ui/placement.h"
#include "ui/printing.h"
#include "ui/search_pick.h"
#include "ui/twips.h"
#include "ui/window_host.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace queries {

using namespace ui;

namespace {

// The member search and the picker both receive this same tag.
const QString kTag = QStringLiteral("7777");
const QString kTip = QStringLiteral("在此输入会员的名称、编码或电话后点击回车键后即可完成会员姓名的的快速输入");

}  // namespace

FrmFdzj::FrmFdzj(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmFdzj"));
    setWindowTitle(QStringLiteral("会员资金变动情况查询浏览"));

    TxtHybm = lineEdit(this, "TxtHybm", 10, kTip);
    TxtHybm->setAlignment(Qt::AlignCenter);
    CmdKhbm = listButton(this, "CmdKhbm");
    TxtHymc = lineEdit(this, "TxtHymc", 5);
    TxtHymc->setAlignment(Qt::AlignCenter);
    // Read-only: only chosen() and Qpcls() change it, and its textChanged signal drives
    // showBalance().
    TxtHymc->setReadOnly(true);
    TxtBdsj1 = datePicker(this, "TxtBdsj1");
    TxtBdsj2 = datePicker(this, "TxtBdsj2");
    TxtZjjy = lineEdit(this, "TxtZjjy", 20);
    TxtZjjy->setAlignment(Qt::AlignRight);
    // Only showBalance() fills this box, and Qpcls() puts back 0.00; CmdPrin_Click prints its text
    // as shown.
    TxtZjjy->setReadOnly(true);

    MSFGrid = new FlexGrid(this);
    MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
    // Row 0 is the header. CmdPrin_Click reads the data rows back from row 1 as these four
    // columns, in this order.
    MSFGrid->setFormatString(QStringLiteral("<时间|<资金变动内容|>借方|>贷方"));
    // The loop below expects exactly four widths, one for each column of the format string.
    const int widths[] = {1600, 3600, 2000, 2000};
    for (int c = 0; c < 4; ++c)
        MSFGrid->setColWidth(c, widths[c]);
    MSFGrid->setHeaderHeight(300);
    MSFGrid->setRowHeight(300);

    CmdSeek = commandButton(this, "CmdSeek", QStringLiteral("查询(&F)"));
    CmdQcls = commandButton(this, "CmdQcls", QStringLiteral("清屏(&Q)"));
    CmdPrin = commandButton(this, "CmdPrin", QStringLiteral("打印资金明细(&P)"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("退出(&T)"));
    CmdHelp = commandButton(this, "CmdHelp", QStringLiteral("操作说明(&H)"));
    // Although it is hidden, it stays in the layout and in the list of buttons that CmdSeek_Click
    // disables and enables again.
    CmdHelp->hide();
    connect(CmdSeek, &QPushButton::clicked, this, &FrmFdzj::CmdSeek_Click);
    connect(CmdQcls, &QPushButton::clicked, this, [this] {
        Qpcls();
        TxtHybm->setFocus();
    });
    connect(CmdPrin, &QPushButton::clicked, this, &FrmFdzj::CmdPrin_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmFdzj::CmdExit_Click);
    connect(CmdHelp, &QPushButton::clicked, this, [this] { openHelp(this, QStringLiteral("HYQK4")); });
    connect(CmdKhbm, &QPushButton::clicked, this, &FrmFdzj::CmdKhbm_Click);
    // Another code forgets the member shown; a member named shows his balance.
    connect(TxtHybm, &QLineEdit::textChanged, this, [this] {
        // Clearing the name makes CmdSeek_Click refuse to run until a member is chosen again.
        TxtHymc->clear();
        MSFGrid->clearRows();
    });
    connect(TxtHymc, &QLineEdit::textChanged, this, [this](const QString& name) {
        // A blank name is skipped, so the clearing on a code edit does not look up a balance for a
        // half-typed code.
        if (!name.trimmed().isEmpty())
            showBalance();
    });

    auto* code = withListButton(TxtHybm, CmdKhbm);
    auto* member = new QGridLayout;
    member->addWidget(new QLabel(QStringLiteral("会员编码"), this), 0, 0);
    member->addLayout(code, 0, 1);
    member->addWidget(new QLabel(QStringLiteral("会员名称"), this), 1, 0);
    member->addWidget(TxtHymc, 1, 1);
    auto* balance = new QGroupBox(QStringLiteral("资金结余"), this);
    auto* balanceLayout = new QVBoxLayout(balance);
    balanceLayout->addWidget(TxtZjjy);
    auto* criteria = new QHBoxLayout;
    criteria->addLayout(member);
    criteria->addWidget(rangeFrame(this, QStringLiteral("资金变动期间"), TxtBdsj1, TxtBdsj2));
    criteria->addWidget(balance);
    auto* commands = new QHBoxLayout;
    commands->addStretch();
    for (QPushButton* b : {CmdSeek, CmdQcls, CmdPrin, CmdExit, CmdHelp})
        commands->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addLayout(commands);
    layout->addWidget(MSFGrid, 1);
    resize(ui::px(10215), ui::px(6915));

    // The read-only name and balance boxes are left out, so Tab jumps over them.
    setTabChain({TxtHybm, CmdKhbm, TxtBdsj1, TxtBdsj2, CmdSeek, CmdQcls, CmdPrin, CmdExit, MSFGrid});
    // EntryKeys passes Enter in the watched boxes to onEnter; a false return leaves the key
    // unhandled.
    auto* keys = new EntryKeys(this, [this](QWidget* c) { return onEnter(c); });
    keys->watch({TxtHybm, TxtBdsj1, TxtBdsj2});
    // Sets the starting state: the default period, a zero balance and a disabled print button.
    Qpcls();
}

void FrmFdzj::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Placement and first focus happen only on the first showing; later showings keep the window
    // where the user left it.
    if (m_shown)
        return;
    m_shown = true;
    placeTopCentred(this);
    TxtHybm->setFocus();
}

void FrmFdzj::Qpcls()
{
    // The default period runs from 1 January of the current year to today.
    const QDate today = core::clock::today();
    // This also fires TxtHybm's textChanged, which clears the name and the grid a second time;
    // that does no harm.
    TxtHybm->clear();
    TxtHymc->clear();
    setPickerDate(TxtBdsj1, QDate(today.year(), 1, 1));
    setPickerDate(TxtBdsj2, today);
    TxtZjjy->setText(QStringLiteral("0.00"));
    MSFGrid->clearRows();
    // Printing stays off until CmdSeek_Click loads at least one row.
    CmdPrin->setEnabled(false);
}

void FrmFdzj::showBalance()
{
    // Over all time, whatever the period: the balance the till shows.
    Currency balance;
    // The balance is looked up by the trimmed code and ignores the period. If the lookup fails,
    // guarded returns false and the box keeps its earlier text.
    if (guarded([&] { balance = db::lookup::balance(core::session().db(), TxtHybm->text().trimmed()); }))
        TxtZjjy->setText(balance.format(money::kGrouped));
}

bool FrmFdzj::onEnter(QWidget* control)
{
    if (control == TxtHybm) {
        // With no code typed, Enter just moves on to the start date; otherwise it searches for the
        // typed text.
        if (TxtHybm->text().trimmed().isEmpty())
            TxtBdsj1->setFocus();
        else
            FindHY();
    } else if (control == TxtBdsj1) {
        TxtBdsj2->setFocus();
    } else if (control == TxtBdsj2) {
        // Enter on the end date runs the query directly.
        CmdSeek_Click();
    } else {
        // Any other control is left unhandled, so the key keeps its default effect there.
        return false;
    }
    return true;
}

void FrmFdzj::chosen(const QString& code, const QString& name)
{
    // The code must be set before the name: setting the code clears the name through textChanged,
    // and setting the name afterwards is what triggers showBalance().
    TxtHybm->setText(code.trimmed());
    TxtHymc->setText(name.trimmed());
    TxtBdsj1->setFocus();
}

void FrmFdzj::FindHY()
{
    // The search answers through a callback, so the QPointer stops chosen() from running on a
    // window that has already been destroyed.
    QPointer<FrmFdzj> self(this);
    const SearchCall call{TxtHybm->text(), TxtHybm, this, kTag, memberSearchLayout()};
    searchMembers(call, [self](const db::MemberHit& h) {
        if (self)
            self->chosen(h.code, h.name);
    });
}

void FrmFdzj::CmdKhbm_Click()
{
    // Same guard as in FindHY, because the picker also answers through a callback.
    QPointer<FrmFdzj> self(this);
    pickMember(this, kTag, QStringLiteral("请选择会员和姓名"), QStringLiteral("会员资料尚未登录,不能使用"), CmdExit,
        [self](const Choice& c) {
            if (self)
                self->chosen(c.code(), c.name());
        });
}

void FrmFdzj::CmdSeek_Click()
{
    // The old results and print permission go first, so any refusal below leaves nothing that can
    // be printed.
    CmdPrin->setEnabled(false);
    MSFGrid->clearRows();
    const QString code = TxtHybm->text().trimmed();
    // For example, a four-character code is refused here even if a name was somehow filled in.
    if (code.size() < 5) {
        msgbox::info(QStringLiteral("会员至少需要输入5位字符"));
        focusSelect(TxtHybm, 5);
        return;
    }
    // The name is filled only through chosen(), so a code typed without pressing Enter or using
    // the picker stops here.
    if (TxtHymc->text().trimmed().isEmpty()) {
        msgbox::info(QStringLiteral("选择或输入会员后点击回车键输入会员姓名"));
        focusSelect(TxtHybm);
        return;
    }
    std::vector<QStringList> rows;
    // If the read fails, its description is shown and the window stays empty with printing
    // disabled.
    if (!guardedWaiting(
            [&] { rows = fundMovementRows(core::session().db(), code, pickerDate(TxtBdsj1), pickerDate(TxtBdsj2)); },
            msgbox::ErrorVariant::DescriptionOnly))
        return;
    if (rows.empty()) {
        msgbox::info(QStringLiteral("此会员没有发生资金变动的行为"));
        focusSelect(TxtHybm);
        return;
    }
    // The buttons are off while the grid fills. The second loop turns every one of them back on,
    // and that includes CmdPrin, which is how printing becomes available.
    const std::initializer_list<QPushButton*> busy = {CmdSeek, CmdQcls, CmdExit, CmdPrin, CmdHelp};
    for (QPushButton* b : busy)
        b->setEnabled(false);
    MSFGrid->setData(std::move(rows));
    for (QPushButton* b : busy)
        b->setEnabled(true);
    CmdPrin->setFocus();
}

void FrmFdzj::CmdPrin_Click()
{
    // Row 0 is the header, so fewer than two rows means there are no data rows.
    if (MSFGrid->rows() < 2) {
        msgbox::info(QStringLiteral("没有需要打印的内容"));
        return;
    }
    if (!msgbox::question(QStringLiteral("确认打印吗？")))
        return;
    const QString code = TxtHybm->text();
    const QString name = TxtHymc->text();
    bool known = false;
    std::optional<masterdata::ShopData> shop;
    if (!guarded([&] {
            db::Database& d = core::session().db();
            const auto stored = db::lookup::find(d, db::lookup::Key::HyName, code.trimmed());
            // The name shown must still match the name stored for the code, with both sides
            // trimmed. Only then is the shop data read.
            known = stored && stored->trimmed() == name.trimmed();
            if (known)
                shop = masterdata::readShopData(d);
        }))
        return;
    // This covers both a code with no stored name and a stored name that differs from the one
    // shown.
    if (!known) {
        msgbox::info(QStringLiteral("会员名称编码不符"));
        focusSelect(TxtHybm);
        return;
    }
    // With no shop data there is no statement header, so nothing is printed and the print button
    // stays enabled.
    if (!shop) {
        msgbox::info(QStringLiteral("用户信息没有登录，请在系统维护中登录用户的信息") +
                     QStringLiteral("此次的打印内容，请到资料查询中－会员资料－") + QStringLiteral("        会员消费情况查询中进行。"));
        return;
    }
    using masterdata::ShopField;
    FundStatement st;
    // The period is printed as start/end, with both dates in kDateFormat.
    st.period = pickerDate(TxtBdsj1).toString(kDateFormat) + u'/' + pickerDate(TxtBdsj2).toString(kDateFormat);
    std::vector<QStringList> cells;
    // The loop starts at row 1 to skip the header and copies the four columns that statementRows
    // takes.
    for (int r = 1; r < MSFGrid->rows(); ++r)
        cells.push_back({MSFGrid->text(r, 0), MSFGrid->text(r, 1), MSFGrid->text(r, 2), MSFGrid->text(r, 3)});
    st.rows = statementRows(cells);
    st.memberName = name;
    st.shopName = masterdata::field(*shop, ShopField::Name).trimmed();
    st.taxNumber = masterdata::field(*shop, ShopField::TaxNumber).trimmed();
    st.shopAddress = masterdata::field(*shop, ShopField::Address).trimmed();
    st.shopPhone = masterdata::field(*shop, ShopField::Telephone).trimmed();
    st.bank = masterdata::field(*shop, ShopField::Bank).trimmed();
    st.account = masterdata::field(*shop, ShopField::Account).trimmed();
    st.balance = TxtZjjy->text();
    printFundStatement(st, CmdPrin);
    // The print button comes back when the printer's pause is over.
    Qpcls();
    TxtHybm->setFocus();
}

void FrmFdzj::CmdExit_Click()
{
    // The window host closes the window, not the window itself.
    host().close(this);
}

void printFundStatement(const FundStatement& statement, QPushButton* button)
{
    // The file name is the trimmed member name, an underscore and today's date as yyyy-MM-dd.
    const QString name = statement.memberName.trimmed() + u'_' + core::clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    ui::printDocument({name, kStatementPage}, [&statement](ui::PrintSurface& s) { PrintZjDz(s, statement); });
    // The button goes through a pause after the document is sent, as the note in CmdPrin_Click
    // relies on.
    ui::PrintPause(button);
}

}  // namespace queries
