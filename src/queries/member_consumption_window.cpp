/*
 * Lists the members whose purchases in a date range, at one sales point or at all of them, add up
 * to an amount inside a range. It then shows the lines of whichever member is clicked, sorted by
 * the chosen column and direction, and exports them. Qpcls fills in the default criteria, and
 * CmdFind_Click checks them through criteria(). The accepted criteria are kept in m_criteria and
 * fill MSFGrid1. MSFGrid1_Click, the sort combos and CmdPint_Click then all work from m_criteria
 * rather than from the controls, so changing a field has no effect until 查询 runs again. The hidden
 * TxtHybm holds the chosen member's code, which the detail queries read.
 */
#include "queries/member_consumption_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "db/database.h"
#include "db/search.h"
#include "masterdata/department_data.h"
#include "ui/criteria.h"
#include "ui/export_grid.h"
#include "ui/grid_widths.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/picker_window.h"
#include "ui/search_pick.h"
#include "ui/twips.h"
#include "ui/window_host.h"

#include <QCollator>
#include <QComboBox>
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

#include <algorithm>

namespace queries {

using namespace ui;

namespace {

// The same tag is handed to both member pickers, FindHY's search and CmdKhbm_Click's list.
const QString kTag = QStringLiteral("CHybm");
// The pattern the amount boxes are rewritten in once their text parses.
const QStringView kMoney = u"###,###,##0.00";

}  // namespace

FrmFdxf::FrmFdxf(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmFdxf"));
    setWindowTitle(QStringLiteral("会员消费情况查询浏览"));

    TxtHymc = lineEdit(this, "TxtHymc", 10);
    TxtHymc->setAlignment(Qt::AlignCenter);
    CmdKhbm = listButton(this, "CmdKhbm");
    TxtHybm = lineEdit(this, "TxtHybm", 10);
    // This box stays hidden and only carries the code of the chosen member. A picker, the search
    // or a click on MSFGrid1 sets it, and listLines reads it.
    TxtHybm->hide();
    TxtXfsj1 = datePicker(this, "TxtXfsj1");
    TxtXfsj2 = datePicker(this, "TxtXfsj2");
    TxtXfje1 = lineEdit(this, "TxtXfje1", 20);
    TxtXfje2 = lineEdit(this, "TxtXfje2", 20);
    for (QLineEdit* amount : {TxtXfje1, TxtXfje2})
        numberBox(amount, Sign::NotNegative);
    for (QLineEdit* e : {TxtXfje1, TxtXfje2})
        e->setAlignment(Qt::AlignRight);
    CboXsMd = combo(this, "CboXsMd", false);
    CboPxFs = combo(this, "CboPxFs", false);
    // The direction combo is sorted by collation, so index 0 is whichever caption sorts first.
    // listLines compares the text with kDescending, so the position in the list does not matter.
    CboPxFs->addItems(sortedChinese({kAscending, kDescending}));
    CboPxNr = combo(this, "CboPxNr", false);
    QStringList keys;
    for (const SortColumn& s : consumptionSorts())
        keys << s.caption;
    // The column captions are matched by text in orderBy and mergedColumn, so sorting them here
    // does not break the lookup.
    CboPxNr->addItems(sortedChinese(keys));

    MSFGrid1 = new FlexGrid(this);
    MSFGrid1->setObjectName(QStringLiteral("MSFGrid1"));
    // MSFGrid1_Click reads the code from column 0 and the name from column 1.
    MSFGrid1->setFormatString(QStringLiteral("<会员编码|<会员名称"));
    MSFGrid1->setColWidth(0, 1000);
    MSFGrid1->setColWidth(1, 1200);
    MSFGrid1->setHeaderHeight(380);
    MSFGrid1->setRowHeight(300);
    MSFGrid1->setFixedWidth(ui::px(2600));
    MSFGrid2 = new FlexGrid(this);
    MSFGrid2->setObjectName(QStringLiteral("MSFGrid2"));
    MSFGrid2->setFormatString(
        QStringLiteral("^行号|<购货地址|<时间|<商品名称|<规格|<单位|>数量|>原价|>售价|>金额|>消费方式"));
    MSFGrid2->setRowHeight(300);
    // Restores the widths saved under kWindowNumber. CmdExit_Click writes them back under the same
    // key and count.
    ui::ReadColW(MSFGrid2, kWindowNumber, 11);
    connect(MSFGrid1, &FlexGrid::rowClicked, this, &FrmFdxf::MSFGrid1_Click);

    CmdFind = commandButton(this, "CmdFind", QStringLiteral("查询"));
    CmdQcls = commandButton(this, "CmdQcls", QStringLiteral("清屏"));
    CmdPint = commandButton(this, "CmdPint", QStringLiteral("打印消费清单"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("退出"));
    CmdHelp = commandButton(this, "CmdHelp", QStringLiteral("操作说明"));
    CmdHelp->hide();
    connect(CmdFind, &QPushButton::clicked, this, &FrmFdxf::CmdFind_Click);
    connect(CmdQcls, &QPushButton::clicked, this, [this] {
        Qpcls();
        TxtHymc->setFocus();
    });
    connect(CmdPint, &QPushButton::clicked, this, &FrmFdxf::CmdPint_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmFdxf::CmdExit_Click);
    connect(CmdKhbm, &QPushButton::clicked, this, &FrmFdxf::CmdKhbm_Click);
    // A sort change re-queries only when the detail grid holds more than two rows, so an empty
    // grid stays untouched. listLines(true) keeps the current list if the query fails.
    for (QComboBox* c : {CboPxFs, CboPxNr})
        connect(c, &QComboBox::activated, this, [this] {
            if (MSFGrid2->rows() > 2)
                listLines(true);
        });

    auto* name = withListButton(TxtHymc, CmdKhbm);
    auto* criteriaRow = new QHBoxLayout;
    criteriaRow->addWidget(new QLabel(QStringLiteral("姓名"), this));
    criteriaRow->addLayout(name);
    criteriaRow->addWidget(rangeFrame(this, QStringLiteral("消费时间"), TxtXfsj1, TxtXfsj2));
    criteriaRow->addWidget(rangeFrame(this, QStringLiteral("消费金额合计"), TxtXfje1, TxtXfje2));
    criteriaRow->addWidget(new QLabel(QStringLiteral("销售门点"), this));
    criteriaRow->addWidget(CboXsMd);
    auto* commands = new QHBoxLayout;
    commands->addWidget(CboPxFs);
    commands->addWidget(CboPxNr);
    commands->addStretch();
    for (QPushButton* b : {CmdFind, CmdQcls, CmdPint, CmdExit, CmdHelp})
        commands->addWidget(b);
    auto* details = new QGroupBox(QStringLiteral("消费明细浏览"), this);
    auto* detailLayout = new QVBoxLayout(details);
    detailLayout->addWidget(MSFGrid2);
    auto* grids = new QHBoxLayout;
    grids->addWidget(MSFGrid1);
    grids->addWidget(details, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(criteriaRow);
    layout->addLayout(commands);
    layout->addLayout(grids, 1);
    resize(ui::px(11805), ui::px(7125));

    // The member list after 查询, so a member is picked with the arrows and Enter.
    setTabChain({TxtHymc, CmdKhbm, TxtXfsj1, TxtXfsj2, TxtXfje1, TxtXfje2, CboXsMd, CmdFind, MSFGrid1, CmdQcls, CmdPint,
                 CmdExit, CboPxFs, CboPxNr, MSFGrid2});
    // onEnter's return value tells EntryKeys whether the Enter on that control was handled here.
    auto* entryKeys = new EntryKeys(this, [this](QWidget* c) { return onEnter(c); });
    entryKeys->watch({TxtHymc, TxtXfsj1, TxtXfsj2, TxtXfje1, TxtXfje2, CboXsMd});
    // The text is reformatted only when it parses. Bad text is left as typed so that onEnter or
    // criteria() can report it.
    for (QLineEdit* e : {TxtXfje1, TxtXfje2})
        connect(e, &QLineEdit::editingFinished, this, [e] {
            if (const auto v = Currency::parse(e->text()))
                e->setText(v->format(kMoney));
        });

    // Running Qpcls here fills in the defaults and the department list before the window is first
    // shown.
    Qpcls();
}

void FrmFdxf::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The initial focus is set only on the first show. Later shows keep the focus wherever it was.
    if (m_shown)
        return;
    m_shown = true;
    TxtHymc->setFocus();
}

void FrmFdxf::Qpcls()
{
    // The default period runs from the first of January of the current year to today.
    const QDate today = core::clock::today();
    TxtHymc->clear();
    TxtHybm->clear();
    setPickerDate(TxtXfsj1, QDate(today.year(), 1, 1));
    setPickerDate(TxtXfsj2, today);
    TxtXfje1->setText(QStringLiteral("0.00"));
    TxtXfje2->setText(QStringLiteral("999,999.99"));
    CboXsMd->clear();
    QStringList departments;
    // If the department lookup fails or finds none, the combo stays empty and criteria() sees a
    // blank department.
    guarded([&] { departments = masterdata::departmentNames(core::session().db()); });
    if (!departments.isEmpty()) {
        // A blank entry first stands for every department.
        CboXsMd->addItem(QString());
        CboXsMd->addItems(departments);
        // Index 1 preselects the first real department rather than the blank entry that means all
        // of them.
        CboXsMd->setCurrentIndex(1);
    }
    CboPxFs->setCurrentIndex(0);
    CboPxNr->setCurrentIndex(0);
    MSFGrid1->clearRows();
    MSFGrid2->clearRows();
    // Printing stays off until listLines has filled the detail grid, which re-enables the button.
    CmdPint->setEnabled(false);
}

void FrmFdxf::FindHY()
{
    // The callback may run after the window is gone. The QPointer turns that case into a no-op.
    QPointer<FrmFdxf> self(this);
    SearchCall call{TxtHymc->text(), TxtHymc, this, kTag,
                    PickerLayout{QStringLiteral("选择会员"), QStringLiteral("<会员编码|<会员姓名|<联系电话"), {3000, 1500, 2000}}};
    searchMembers(call, [self](const db::MemberHit& h) {
        if (!self)
            return;
        // The hidden code and the shown name are set together, so later detail queries use the
        // member that was actually picked.
        self->TxtHybm->setText(h.code.trimmed());
        self->TxtHymc->setText(h.name.trimmed());
        self->TxtXfsj1->setFocus();
    });
}

void FrmFdxf::CmdKhbm_Click()
{
    QPointer<FrmFdxf> self(this);
    pickMember(this, kTag, QStringLiteral("请选择会员姓名"), QStringLiteral("会员资料尚未登录，会员消费登录不能使用"), CmdExit,
        [self](const Choice& c) {
            if (!self)
                return;
            self->TxtHybm->setText(c.code());
            self->TxtHymc->setText(c.name());
            self->TxtXfsj1->setFocus();
        });
}

// Enter walks through the criteria in order. On the name box it searches only when the box is not
// blank, and on the department combo it runs the query. Any other control returns false.
bool FrmFdxf::onEnter(QWidget* control)
{
    if (control == TxtHymc) {
        if (!TxtHymc->text().trimmed().isEmpty())
            FindHY();
    } else if (control == TxtXfsj1) {
        TxtXfsj2->setFocus();
    } else if (control == TxtXfsj2) {
        focusSelect(TxtXfje1);
    } else if (control == TxtXfje1 || control == TxtXfje2) {
        // Only the two amount boxes reach this branch, which is what the cast relies on.
        auto* box = static_cast<QLineEdit*>(control);
        // A bad amount keeps the focus in its own box and does not move on.
        if (!Currency::parse(box->text())) {
            msgbox::info(QStringLiteral("输入消费金额错误"));
            focusSelect(box);
        } else if (box == TxtXfje1) {
            focusSelect(TxtXfje2);
        } else {
            CboXsMd->setFocus();
        }
    } else if (control == CboXsMd) {
        CmdFind_Click();
    } else {
        return false;
    }
    return true;
}

// Trims the text boxes in place and validates both amounts. It then reads the dates and resolves
// the department name to its code. It returns nullopt once a message has been shown.
std::optional<ConsumptionCriteria> FrmFdxf::criteria()
{
    ConsumptionCriteria c;
    for (QLineEdit* e : {TxtHybm, TxtHymc, TxtXfje1, TxtXfje2})
        e->setText(e->text().trimmed());
    for (QLineEdit* box : {TxtXfje1, TxtXfje2}) {
        const auto value = Currency::parse(box->text());
        // A value that parses but is negative gets its own message, separate from text that does
        // not parse.
        if (!value || value->isNegative()) {
            msgbox::info(value ? QStringLiteral("消费金额不能小于零") : QStringLiteral("消费金额输入错误"));
            focusSelect(box);
            return std::nullopt;
        }
        (box == TxtXfje1 ? c.lower : c.upper) = *value;
    }
    // Only the name goes into the criteria. The member code is read separately from TxtHybm by the
    // detail queries.
    c.name = TxtHymc->text();
    c.from = pickerDate(TxtXfsj1);
    c.to = pickerDate(TxtXfsj2);
    QString department = CboXsMd->currentText();
    if (department.trimmed().isEmpty())
        return c;
    // A department that is gone has told the operator so, and its blank
    // code then matches no line; an error stops the query.
    c.department = FindBmCode(department);
    if (c.department.isEmpty())
        return std::nullopt;
    return c;
}

// Both grids are cleared first, so a refused or failed query leaves nothing stale on screen.
void FrmFdxf::CmdFind_Click()
{
    MSFGrid1->clearRows();
    MSFGrid2->clearRows();
    const auto c = criteria();
    if (!c)
        return;
    // m_criteria changes only when the criteria are valid. Clicks, re-sorts and printing all use
    // this copy.
    m_criteria = *c;
    std::vector<QStringList> members;
    // The return value is false when the query failed, and the function stops there.
    if (!guardedWaiting([&] { members = consumptionMembers(core::session().db(), m_criteria); }))
        return;
    if (members.empty()) {
        msgbox::info(QStringLiteral("没有符合查询条件的内容或被查询的会员没有发生消费"));
        return;
    }
    MSFGrid1->setData(std::move(members));
}

// Copies the clicked member into the name boxes and checks that he has purchases within
// m_criteria, which gives a specific message if not. Only then does it list his lines.
void FrmFdxf::MSFGrid1_Click(int row)
{
    // Clicks on the header or on empty rows are ignored.
    if (!isDataRow(MSFGrid1, row))
        return;
    TxtHybm->setText(MSFGrid1->text(row, 0).trimmed());
    TxtHymc->setText(MSFGrid1->text(row, 1).trimmed());
    MSFGrid2->clearRows();
    bool inRange = false;
    if (!guardedWaiting([&] { inRange = memberInRange(core::session().db(), TxtHybm->text(), m_criteria); }))
        return;
    if (!inRange) {
        msgbox::info(QStringLiteral("该会员没有发生消费行为"));
        return;
    }
    if (!listLines(false))
        return;
    // After a successful listing, printing is the next step.
    CmdPint->setFocus();
}

// A quiet call serves re-sorts. Its errors are swallowed, no message appears, and the grid keeps
// the list already shown, because nothing cleared it. A loud call comes after MSFGrid1_Click has
// cleared the grid.
bool FrmFdxf::listLines(bool quiet)
{
    std::vector<QStringList> lines;
    // The ORDER BY text comes from the chosen caption, descending only when the direction text
    // equals kDescending.
    const QString order = orderBy(consumptionSorts(), CboPxNr->currentText(), CboPxFs->currentText() == kDescending);
    bool ran = false;
    if (quiet) {
        try {
            lines = memberLines(core::session().db(), TxtHybm->text(), m_criteria, order);
            ran = true;
        } catch (const db::Error&) {
            // A re-sort keeps what is shown.
        }
    } else {
        ran = guardedWaiting([&] { lines = memberLines(core::session().db(), TxtHybm->text(), m_criteria, order); });
    }
    if (!ran)
        return false;
    if (lines.empty()) {
        if (!quiet)
            msgbox::info(QStringLiteral("该会员没有发生消费行为"));
        return false;
    }
    // The buttons are disabled while the grid is refilled and enabled again afterwards. This is
    // also where CmdPint is first enabled after Qpcls.
    for (QPushButton* b : {CmdFind, CmdQcls, CmdExit, CmdPint})
        b->setEnabled(false);
    MSFGrid2->setData(std::move(lines));
    MSFGrid2->setRowHeight(300);
    // The total row stands out a little taller.
    MSFGrid2->setRowHeight(MSFGrid2->rows() - 1, 380);
    // The merged column follows the chosen sort caption.
    MSFGrid2->setMergedColumn(mergedColumn(consumptionSorts(), CboPxNr->currentText()));
    for (QPushButton* b : {CmdFind, CmdQcls, CmdExit, CmdPint})
        b->setEnabled(true);
    return true;
}

void FrmFdxf::CmdPint_Click()
{
    // The title uses the current name box, but the period comes from m_criteria, that is, from the
    // last 查询 rather than from the pickers now shown.
    const ExportLayout layout = memberLinesExportLayout(TxtHymc->text().trimmed(), m_criteria.from, m_criteria.to);
    ExportGrid(MSFGrid2, layout, CmdPint);
}

void FrmFdxf::CmdExit_Click()
{
    // Saves the detail grid's column widths, which the constructor restores, before the host
    // closes the window.
    ui::WriteColW(MSFGrid2, kWindowNumber, 11);
    host().close(this);
}

}  // namespace queries
