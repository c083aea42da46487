/*
 * Runs the member pre-order entry window: a form for one order above a grid of recent orders, with
 * save, change, delete, clear and exit buttons. Qpcls resets the form and refills the department
 * and employee lists. It then calls XsddAdd to propose an order number for the chosen department
 * and MsfgridAdd to reload the grid and m_rows. Clicking a grid row loads that order into the form
 * through m_rows. Enter moves between fields through onEnter and can open member or goods
 * searches, which fill the hidden code fields TxtKhbm and TxtHwbm; the buttons go through write,
 * which asks for confirmation, and store, which checks, writes and reacts to the outcome.
 */
#include "sales/preorder_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "masterdata/department_data.h"
#include "db/database.h"
#include "db/lookups.h"
#include "db/search.h"
#include "masterdata/employee_data.h"
#include "ui/grid_widths.h"
#include "sales/preorder_data.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/picker_window.h"
#include "ui/search_pick.h"
#include "ui/twips.h"
#include "ui/window_host.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace sales {

using namespace ui;

namespace {

// The values index the confirmation questions in write and are cast to PreorderWrite in store, so
// their order must stay Insert, Update, Delete.
enum Write { Insert, Update, Delete };

}  // namespace

FrmHwyd::FrmHwyd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmHwyd"));
    setWindowTitle(QStringLiteral("会员预订商品信息登录"));

    TxtDhsj = datePicker(this, "TxtDhsj");
    TxtDdhm = lineEdit(this, "TxtDdhm", 20, QStringLiteral("至少输入5位字符"));
    CboXsDz = combo(this, "CboXsDz", false);
    TxtHyxm = lineEdit(this, "TxtHyxm", 20,
                       QStringLiteral("在此输入会员的姓名、编码及电话的一部分或点击回车键后即可选择输入会员"));
    CmdHymc = listButton(this, "CmdHymc");
    TxtHWmc = lineEdit(this, "TxtHWmc", 30, QStringLiteral("在此输入商品的名称、编码的一部分或全部点击回车键即选择输入商品内容"));
    CmdHwmc = listButton(this, "CmdHwmc");
    TxtDgsl = lineEdit(this, "TxtDgsl", 20, QStringLiteral("输入阿拉伯数字"));
    numberBox(TxtDgsl, Sign::NotNegative);
    TxtDgsl->setAlignment(Qt::AlignRight);
    TxtJhsj = datePicker(this, "TxtJhsj");
    CboYdJb = combo(this, "CboYdJb", false);
    ChkHwdg = new QCheckBox(QStringLiteral("已完成"), this);
    ChkHwdg->setObjectName(QStringLiteral("ChkHwdg"));
    // TxtKhbm and TxtHwbm stay hidden; they hold the member and goods codes behind the visible
    // names, and store sends them with the entry.
    TxtKhbm = lineEdit(this, "TxtKhbm", 20);
    TxtKhbm->hide();
    TxtHwbm = lineEdit(this, "TxtHwbm", 20);
    TxtHwbm->hide();
    colourOnFocus(TxtDdhm);

    CmdSave = commandButton(this, "CmdSave", QStringLiteral("保存(&S)"));
    CmdEdit = commandButton(this, "CmdEdit", QStringLiteral("修改(&E)"));
    CmdDele = commandButton(this, "CmdDele", QStringLiteral("删除(&D)"));
    CmdQcls = commandButton(this, "CmdQcls", QStringLiteral("清屏(&Q)"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("退出(&T)"));
    CboPxFs = combo(this, "CboPxFs", false);
    CboPxNr = combo(this, "CboPxNr", false);

    MSFGrid = new FlexGrid(this);
    MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
    MSFGrid->setToolTip(QStringLiteral("这里反映的是二个月内，会员预订商品情况"));
    MSFGrid->setFormatString(
        QStringLiteral("^行号|<订单号码|<销售部门|<订购时间|<交货时间|<会员姓名|<货物名称|>订购数量|<经办姓名|<完成情况"));
    MSFGrid->setFixedCols(1);
    MSFGrid->setRowHeight(300);
    // Ten widths for the ten columns of the format string; ReadColW runs after these defaults so
    // that widths saved by CmdExit under kWindowNumber can take their place.
    const int widths[] = {800, 2500, 2000, 1300, 1300, 1300, 1600, 2000, 1300, 1300};
    for (int c = 0; c < 10; ++c)
        MSFGrid->setColWidth(c, widths[c]);
    ui::ReadColW(MSFGrid, kWindowNumber, 10);
    connect(MSFGrid, &FlexGrid::rowClicked, this, &FrmHwyd::MSFGrid_Click);

    connect(CmdSave, &QPushButton::clicked, this, &FrmHwyd::CmdSave_Click);
    connect(CmdEdit, &QPushButton::clicked, this, &FrmHwyd::CmdEdit_Click);
    connect(CmdDele, &QPushButton::clicked, this, &FrmHwyd::CmdDele_Click);
    connect(CmdQcls, &QPushButton::clicked, this, &FrmHwyd::CmdQcls_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmHwyd::CmdExit_Click);
    connect(CmdHymc, &QPushButton::clicked, this, &FrmHwyd::CmdHymc_Click);
    connect(CmdHwmc, &QPushButton::clicked, this, &FrmHwyd::CmdHwmc_Click);
    // Picking another department proposes a new number, because the number depends on the selected
    // department's code.
    connect(CboXsDz, &QComboBox::activated, this, [this] { XsddAdd(); });
    for (QComboBox* c : {CboPxFs, CboPxNr})
        connect(c, &QComboBox::activated, this, [this] {
            // The grid is reloaded only when both sort choices have text and the grid holds more
            // than two rows.
            if (!CboPxFs->currentText().isEmpty() && !CboPxNr->currentText().isEmpty() && MSFGrid->rows() > 2)
                MsfgridAdd();
        });

    auto* fields = new QGridLayout;
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    fields->addWidget(label("预订时间"), 0, 0);
    fields->addWidget(TxtDhsj, 0, 1);
    fields->addWidget(label("订单编号"), 0, 2);
    fields->addWidget(TxtDdhm, 0, 3);
    fields->addWidget(label("销售门点"), 0, 4);
    fields->addWidget(CboXsDz, 0, 5);
    fields->addWidget(label("会员"), 1, 0);
    fields->addLayout(withListButton(TxtHyxm, CmdHymc), 1, 1);
    fields->addWidget(label("货物名称"), 1, 2);
    fields->addLayout(withListButton(TxtHWmc, CmdHwmc), 1, 3);
    fields->addWidget(label("予订数量"), 1, 4);
    fields->addWidget(TxtDgsl, 1, 5);
    fields->addWidget(label("交货时间"), 2, 0);
    fields->addWidget(TxtJhsj, 2, 1);
    fields->addWidget(label("经办"), 2, 2);
    fields->addWidget(CboYdJb, 2, 3);
    fields->addWidget(ChkHwdg, 2, 5);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {CmdSave, CmdEdit, CmdDele, CmdQcls, CmdExit})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(CboPxFs);
    buttons->addWidget(CboPxNr);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(MSFGrid, 1);
    resize(ui::px(11805), ui::px(7125));

    setTabChain({TxtDhsj, TxtDdhm, CboXsDz, TxtHyxm, CmdHymc, TxtHWmc, CmdHwmc, TxtDgsl, TxtJhsj, CboYdJb, ChkHwdg,
                 CmdSave, CmdEdit, CmdDele, CmdQcls, CmdExit, CboPxFs, CboPxNr});
    // Enter in any watched control goes to onEnter; the buttons and the sort boxes are not
    // watched.
    auto* keys = new EntryKeys(this, [this](QWidget* c) { return onEnter(c); });
    keys->watch({TxtDhsj, TxtDdhm, CboXsDz, TxtHyxm, TxtHWmc, TxtDgsl, TxtJhsj, CboYdJb, ChkHwdg});

    // Called at construction so the window opens with its lists filled, a proposed number and the
    // grid loaded.
    Qpcls();
}

void FrmHwyd::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Focus goes to the order date on the first show only, so showing the window again keeps the
    // operator's place.
    if (m_shown)
        return;
    m_shown = true;
    TxtDhsj->setFocus();
}

void FrmHwyd::setButtonsEnabled(bool on)
{
    for (QPushButton* b : {CmdSave, CmdEdit, CmdDele, CmdQcls, CmdExit})
        b->setEnabled(on);
}

void FrmHwyd::setMember(const QString& code, const QString& name)
{
    TxtHyxm->setText(name);
    TxtKhbm->setText(code);
}

void FrmHwyd::Qpcls()
{
    // The buttons stay disabled while the lists and the grid are rebuilt; MsfgridAdd re-enables
    // them itself, so they are enabled once more at the end.
    setButtonsEnabled(false);
    const QDate today = core::clock::today();
    TxtDdhm->clear();
    setPickerDate(TxtDhsj, today);
    // The delivery date defaults to ten days after the order date.
    setPickerDate(TxtJhsj, today.addDays(10));
    for (QLineEdit* e : {TxtHyxm, TxtHWmc, TxtDgsl, TxtKhbm, TxtHwbm})
        e->clear();
    ChkHwdg->setChecked(false);
    m_filling = true;
    CboPxFs->clear();
    CboPxFs->addItems(sortedChinese({QStringLiteral("升序"), QStringLiteral("降序")}));
    CboPxFs->setCurrentIndex(0);
    CboPxNr->clear();
    CboPxNr->addItems(sortedChinese(preorderSortKeys()));
    // Index 4 of the collated key list is the default sort column, so reordering preorderSortKeys
    // or changing the collation changes which column that is.
    CboPxNr->setCurrentIndex(4);
    CboXsDz->clear();
    CboYdJb->clear();
    guarded([&] {
        db::Database& d = core::session().db();
        // Each entry carries its department's code, which is what the
        // number, the seek and the write use.
        for (const auto& [name, code] : masterdata::departmentList(d))
            CboXsDz->addItem(name, code);
        CboYdJb->addItems(masterdata::employeeNames(d));
    });
    // With an empty list the index is -1, so currentData is invalid and XsddAdd asks for a number
    // with an empty department code.
    CboXsDz->setCurrentIndex(CboXsDz->count() > 0 ? 0 : -1);
    CboYdJb->setCurrentIndex(CboYdJb->count() > 0 ? 0 : -1);
    m_filling = false;
    // The number is proposed only after CboXsDz is filled, because it depends on the selected
    // department's code.
    XsddAdd();
    MsfgridAdd();
    setButtonsEnabled(true);
}

void FrmHwyd::XsddAdd()
{
    // Cleared first so that, if the lookup fails inside guarded, no stale proposal is left to mark
    // a later save as proposed; TxtDdhm keeps its old text in that case.
    m_proposedNumber.clear();
    guarded([&] {
        m_proposedNumber =
            nextOrderNumber(core::session().db(), core::clock::today(), CboXsDz->currentData().toString());
        TxtDdhm->setText(m_proposedNumber);
    });
}

void FrmHwyd::MsfgridAdd()
{
    PreorderList list;
    setButtonsEnabled(false);
    guarded([&] {
        // Orders are sorted by the column named in CboPxNr, descending only when CboPxFs reads 降序.
        list = preorderRows(core::session().db(), core::clock::today(), CboPxNr->currentText(),
                            CboPxFs->currentText() == u"降序");
    });
    // Keys and rows come from the same call and are replaced together, so m_rows[i] is the order
    // of grid row i + 1.
    m_rows = std::move(list.keys);
    MSFGrid->setData(std::move(list.rows));
    setButtonsEnabled(true);
}

void FrmHwyd::MSFGrid_Click(int row)
{
    // Rejects rows that are not data rows; the size check keeps row - 1 inside m_rows, so with 5
    // keys row 5 reads m_rows[4] and row 6 is ignored.
    if (!isDataRow(MSFGrid, row) || row > int(m_rows.size()))
        return;
    // Each department numbers its own orders: the row's department code
    // says which of the orders of that number it is.
    const PreorderKey& key = m_rows[size_t(row - 1)];
    std::optional<PreorderView> v;
    // The form is left unchanged when the lookup fails or the order is no longer found.
    if (!guarded([&] { v = findPreorder(core::session().db(), key.number, key.department); }) || !v)
        return;
    setPickerDate(TxtDhsj, v->ordered);
    setPickerDate(TxtJhsj, v->delivery);
    // The department is matched by code, not by name; if no entry has that code, findData gives -1
    // and the combo shows no selection.
    CboXsDz->setCurrentIndex(CboXsDz->findData(v->departmentCode));
    TxtDdhm->setText(v->number);
    // A stored order's number, not a proposal: saving it as new is refused.
    m_proposedNumber.clear();
    // The codes stay with the names, so a change keeps the order's own
    // member and goods where another has the same name.
    TxtHyxm->setText(v->member);
    TxtKhbm->setText(v->memberCode.trimmed());
    TxtHWmc->setText(v->goods);
    TxtHwbm->setText(v->goodsCode.trimmed());
    // Shown with thousands separators and two decimals, e.g. 1234.5 as 1,234.50.
    TxtDgsl->setText(v->quantity.format(u"###,###,##0.00"));
    setComboText(CboYdJb, v->employee);
    ChkHwdg->setChecked(v->done);
}

void FrmHwyd::FindHY(std::function<void()> then)
{
    // The search may finish after the window is destroyed; the QPointer is then null and the
    // callback does nothing.
    QPointer<FrmHwyd> self(this);
    SearchCall call{TxtHyxm->text(), TxtHyxm, this, QStringLiteral("Hybm"),
                    PickerLayout{QStringLiteral("选择会员"), QStringLiteral("<会员编码|<会员姓名|<联系电话"),
                                 {3000, 1500, 2000}}};
    searchMembers(call, [self, then](const db::MemberHit& h) {
        if (!self)
            return;
        self->TxtKhbm->setText(h.code.trimmed());
        self->TxtHyxm->setText(h.name.trimmed());
        // With a continuation, which store passes for an ambiguous member, focus stays put and the
        // continuation runs instead.
        if (then)
            then();
        else
            self->TxtHWmc->setFocus();
    });
}

void FrmHwyd::FindPS()
{
    QPointer<FrmHwyd> self(this);
    SearchCall call{TxtHWmc->text(), TxtHWmc, this, QStringLiteral("Spbm"),
                    PickerLayout{QStringLiteral("选择商品"), QStringLiteral("<商品编码|<商品名称"), {3500, 2800}}};
    searchGoods(call, [self](const db::GoodsHit& h) {
        if (!self)
            return;
        self->TxtHwbm->setText(h.code.trimmed());
        self->TxtHWmc->setText(h.name.trimmed());
        self->TxtDgsl->setFocus();
    });
}

void FrmHwyd::CmdHymc_Click()
{
    QPointer<FrmHwyd> self(this);
    // The last message is the one shown when no member data has been entered; a pick fills the
    // code and the name and moves on to the goods name.
    pickMember(this, QStringLiteral("Hybm"), QStringLiteral("请选择会员和姓名"), QStringLiteral("会员资料尚未登录,不能使用"), CmdExit,
        [self](const Choice& c) {
            if (!self)
                return;
            self->TxtKhbm->setText(c.code());
            self->TxtHyxm->setText(c.name());
            self->TxtHWmc->setFocus();
        });
}

void FrmHwyd::CmdHwmc_Click()
{
    QPointer<FrmHwyd> self(this);
    // Works like the member list but over db::goodsList; a pick fills the goods code and name and
    // moves on to the quantity.
    pickFromList(
        this, QStringLiteral("Spbm"),
        PickerLayout{QStringLiteral("请选择商品和名称"), QStringLiteral("<商品编码|<商品名称"), {3500, 2800}},
        [](db::Database& d) { return db::goodsList(d); }, QStringLiteral("商品资料尚未登录，会员预订商品登录不能使用"), CmdExit,
        [self](const Choice& c) {
            if (!self)
                return;
            self->TxtHwbm->setText(c.code());
            self->TxtHWmc->setText(c.name());
            self->TxtDgsl->setFocus();
        });
}

// Handles Enter per control and returns true when it took the key; for any other control it
// returns false and leaves the key alone.
bool FrmHwyd::onEnter(QWidget* control)
{
    if (control == TxtDhsj) {
        focusSelect(TxtDdhm);
    } else if (control == TxtDdhm) {
        // Order numbers shorter than five characters after trimming are refused, and focus stays
        // in the field.
        if (TxtDdhm->text().trimmed().size() >= 5) {
            CboXsDz->setFocus();
        } else {
            msgbox::info(QStringLiteral("商品销售号码至少需要输入5位字符"));
            focusSelect(TxtDdhm);
        }
    } else if (control == CboXsDz) {
        if (!CboXsDz->currentText().isEmpty())
            focusSelect(TxtHyxm);
    } else if (control == TxtHyxm) {
        if (TxtHyxm->text().trimmed().isEmpty()) {
            msgbox::info(QStringLiteral("你至少需要输入一位以上字符"));
            focusSelect(TxtHyxm, 2);
        } else {
            // A non-blank name starts the member search; a pick then moves focus to the goods
            // name.
            FindHY();
        }
    } else if (control == TxtHWmc) {
        if (TxtHWmc->text().trimmed().isEmpty())
            focusSelect(TxtHWmc);
        else
            FindPS();
    } else if (control == TxtDgsl) {
        // A quantity that does not parse, or is zero or negative, keeps focus here; an accepted
        // one is rewritten with separators, e.g. 1234.5 becomes 1,234.50.
        const auto q = Currency::parse(TxtDgsl->text());
        if (!q) {
            msgbox::info(QStringLiteral("商品订购数量输入错误"));
            focusSelect(TxtDgsl);
        } else if (*q <= Currency()) {
            msgbox::info(QStringLiteral("商品订购数量不能小于或等于零"));
            focusSelect(TxtDgsl);
        } else {
            TxtDgsl->setText(q->format(u"##,###,##0.00"));
            TxtJhsj->setFocus();
        }
    } else if (control == TxtJhsj) {
        CboYdJb->setFocus();
    } else if (control == CboYdJb) {
        // An empty employee list, like an empty department list above, does not move focus on.
        if (!CboYdJb->currentText().isEmpty())
            ChkHwdg->setFocus();
    } else if (control == ChkHwdg) {
        CmdSave->setFocus();
    } else {
        return false;
    }
    return true;
}

void FrmHwyd::write(int what)
{
    // Indexed by Write: Insert asks to save, Update asks to save the changes, and Delete asks to
    // delete.
    const QString questions[] = {QStringLiteral("确认保存吗？"), QStringLiteral("确认保存所修改的内容吗？"),
                                 QStringLiteral("确认删除所选中的内容吗？")};
    // Declining leaves the form untouched.
    if (!msgbox::question(questions[what]))
        return;
    store(what);
}

void FrmHwyd::store(int what)
{
    // The department is sent both by its name and by its code from the combo's data; the trailing
    // false and empty date are overwritten below, once the checks pass.
    PreorderEntry e{TxtDdhm->text(),     CboXsDz->currentText(), CboXsDz->currentData().toString(),
                    pickerDate(TxtDhsj), pickerDate(TxtJhsj),    TxtHyxm->text(),
                    TxtKhbm->text(),     TxtHWmc->text(),        TxtHwbm->text(),
                    TxtDgsl->text(),     CboYdJb->currentText(), ChkHwdg->isChecked(), false, QDate()};
    // The full checks run on insert and update; a delete passes false.
    const auto failure = checkPreorder(e, what != Delete);
    // The entry's number, member, goods and quantity are copied back to the form whether or not a
    // check failed, so the form shows them as checkPreorder left them.
    TxtDdhm->setText(e.number);
    TxtHyxm->setText(e.member);
    TxtHWmc->setText(e.goods);
    TxtDgsl->setText(e.quantity);
    if (failure) {
        // A failure on the number, department or order date focuses that field; a failure on any
        // other field focuses the quantity box.
        QWidget* field = failure->field == PreorderField::Number       ? static_cast<QWidget*>(TxtDdhm)
                         : failure->field == PreorderField::Department ? static_cast<QWidget*>(CboXsDz)
                         : failure->field == PreorderField::OrderDate  ? static_cast<QWidget*>(TxtDhsj)
                                                                       : static_cast<QWidget*>(TxtDgsl);
        showFailure(failure->message, false, field, failure->select);
        return;
    }
    // A number the window proposed and another till stored since gives
    // way to the next free one; a typed number is the operator's.
    e.numberProposed = what == Insert && !m_proposedNumber.isEmpty() && e.number == m_proposedNumber;
    e.numberDay = core::clock::today();
    PreorderOutcome outcome = PreorderOutcome::Written;
    QString stored;
    // If the write fails inside guardedWaiting, the form is left as it was for another try.
    if (!guardedWaiting([&] { outcome = writePreorder(core::session().db(), e, PreorderWrite(what), &stored); }))
        return;
    using db::lookup::Key;
    switch (outcome) {
    case PreorderOutcome::Written:
        // Only an insert can move the number; the operator is told the stored number before the
        // form is cleared.
        if (what == Insert && stored != e.number)
            msgbox::info(QStringLiteral("订单号码已被其他收款台使用，此笔预订保存为：") + stored);
        // Clearing also proposes a fresh number and reloads the grid, so the new order shows at
        // once.
        Qpcls();
        TxtDhsj->setFocus();
        return;
    case PreorderOutcome::Exists:
        msgbox::info(QStringLiteral("系统中已有此笔商品预订信息，不能保存，可以修改"));
        CmdEdit->setFocus();
        return;
    case PreorderOutcome::Missing:
        msgbox::info(what == Update ? QStringLiteral("系统中没有登记此笔商品预订信息，不能修改，请先保存")
                                    : QStringLiteral("系统中没有登记此笔商品预订信息，不能删除，请先保存"));
        CmdSave->setFocus();
        return;
    // A name no lookup resolves is said and nothing is stored under a blank code.
    case PreorderOutcome::UnknownDepartment:
        showFailure(db::lookup::notFoundMessage(Key::BmCode), false, CboXsDz, -1);
        return;
    case PreorderOutcome::UnknownMember:
        showFailure(db::lookup::notFoundMessage(Key::HyCode), false, TxtHyxm, -1);
        return;
    // Several members have the name typed: picked as on Enter, then written.
    case PreorderOutcome::AmbiguousMember: {
        // After the member is picked, store runs again with the same operation and without asking
        // the confirmation question a second time; the QPointer stops this if the window is gone.
        QPointer<FrmHwyd> self(this);
        FindHY([self, what] {
            if (self)
                self->store(what);
        });
        return;
    }
    case PreorderOutcome::UnknownGoods:
        showFailure(db::lookup::notFoundMessage(Key::SpCode), false, TxtHWmc, -1);
        return;
    case PreorderOutcome::UnknownEmployee:
        showFailure(db::lookup::notFoundMessage(Key::YgCode), false, CboYdJb, -1);
        return;
    }
}

void FrmHwyd::CmdSave_Click()
{
    // Each button passes only its Write value; the confirmation, the checks and the outcome
    // handling are shared in write and store.
    write(Insert);
}

void FrmHwyd::CmdEdit_Click()
{
    write(Update);
}

void FrmHwyd::CmdDele_Click()
{
    write(Delete);
}

void FrmHwyd::CmdQcls_Click()
{
    Qpcls();
    TxtDhsj->setFocus();
}

void FrmHwyd::CmdExit_Click()
{
    // Column widths are saved under kWindowNumber for ten columns, the same pair that ReadColW
    // reads in the constructor.
    ui::WriteColW(MSFGrid, kWindowNumber, 10);
    // The host gives back whichever window opened it, or the menus.
    host().close(this);
}

}  // namespace sales
