/*
 * Two query windows over sales of a period: a member amount window with a period and an amount
 * range, and a sale detail window whose dates and sort lists sit in a column beside the grid. Each
 * concrete window passes a frame from the setup functions below to its base, and the base builds
 * the criteria controls, lays them out around the grid and chains Enter through them. In the
 * amount window, criteria() validates the two amounts and stores them in m_lower and m_upper.
 * rows() reads those stored bounds, so they are only current after criteria() has passed. The rows
 * themselves come from the period query data functions.
 */
#include "queries/period_query_windows.h"

#include "core/clock.h"
#include "ui/export_grid.h"
#include "queries/period_query_data.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace queries {

using namespace ui;

namespace {

// The four grid columns are row number, member name, method and total, in the same order as the
// fields memberAmountRows puts into each row.
QueryWindowSetup amountSetup()
{
    QueryWindowSetup s;
    s.name = "FrmXfJe";
    s.caption = QStringLiteral("会员消费金额查询");
    s.windowNumber = FrmXfJe::kWindowNumber;
    s.columns = 4;
    s.formatString = QStringLiteral("^行号|<会员姓名|<消费方式|>消费金额");
    s.findCaption = QStringLiteral("查询");
    s.clearCaption = QStringLiteral("清屏");
    s.exportCaption = QStringLiteral("导出查询结果");
    s.exitCaption = QStringLiteral("退出");
    // Only the address of the returned reference is kept, so the layout has to outlive the setup
    // and the window.
    s.exportLayout = &memberAmountExportLayout();
    s.sorts = memberAmountSorts();
    s.sortLists = true;
    s.clearFirst = true;
    return s;
}

// No export layout or clear caption is set here: MonthQueryWindow builds the layout from the dates
// at each print, and it hides the clear command.
QueryWindowSetup detailSetup()
{
    QueryWindowSetup s;
    s.name = "FrmXfMx";
    s.caption = QStringLiteral("销售明细查询");
    s.windowNumber = FrmXfMx::kWindowNumber;
    s.columns = 12;
    s.formatString = QStringLiteral(
        "^行号|<单据号码|<销售时间|<销售门点|<消费方式|<商品名称|>数量|>商品定价|>实际售价|>销售金额|<会员姓名|<经办人");
    // Twelve columns, one per field of a sale line plus the row number; only the row number column
    // is fixed.
    s.fixedCols = 1;
    s.findCaption = QStringLiteral("查询&F");
    s.exportCaption = QStringLiteral("打印&P");
    s.exitCaption = QStringLiteral("退出&E");
    s.sorts = salesDetailSorts();
    s.sortLists = true;
    s.resortAbove = 2;
    return s;
}

}  // namespace

// --- period and amount range ---

AmountPeriodWindow::AmountPeriodWindow(const QueryWindowSetup& setup, const QString& amountTitle,
                                       const QString& leadLabel, QWidget* lead, QWidget* parent)
    : QueryWindow(setup, parent), m_lead(lead)
{
    TxtXfsj1 = datePicker(this, "TxtXfsj1");
    TxtXfsj2 = datePicker(this, "TxtXfsj2");
    TxtXfje1 = lineEdit(this, "TxtXfje1", 20);
    TxtXfje2 = lineEdit(this, "TxtXfje2", 20);
    // Both amount boxes get the same not-negative number filter and right alignment.
    for (QLineEdit* amount : {TxtXfje1, TxtXfje2})
        numberBox(amount, Sign::NotNegative);
    for (QLineEdit* e : {TxtXfje1, TxtXfje2})
        e->setAlignment(Qt::AlignRight);
    // These windows show no count.
    LabSl->hide();

    // When `lead` is given, its label and widget come first in the criteria row, before the period
    // frame.
    auto* criteria = new QHBoxLayout;
    if (lead) {
        criteria->addWidget(new QLabel(leadLabel, this));
        criteria->addWidget(lead);
    }
    criteria->addWidget(rangeFrame(this, QStringLiteral("查询时期"), TxtXfsj1, TxtXfsj2));
    criteria->addWidget(rangeFrame(this, amountTitle, TxtXfje1, TxtXfje2));
    auto* commands = new QHBoxLayout;
    commands->addWidget(CboPxFs);
    commands->addWidget(CboPxNr);
    commands->addStretch(1);
    for (QPushButton* b : {CmdFind, CmdQcls, CmdPint, CmdExit})
        commands->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addLayout(commands);
    layout->addWidget(MSFGrid, 1);

    // The lead control opens the tab chain only when there is one.
    if (lead)
        tabChain({lead, TxtXfsj1, TxtXfsj2, TxtXfje1, TxtXfje2}, {CmdFind, CmdQcls, CmdPint, CmdExit});
    else
        tabChain({TxtXfsj1, TxtXfsj2, TxtXfje1, TxtXfje2}, {CmdFind, CmdQcls, CmdPint, CmdExit});
    // Enter in any watched criterion goes to onEnter; the lead is watched only if present.
    auto* keys = new EntryKeys(this, [this](QWidget* c) { return onEnter(c); });
    keys->watch({TxtXfsj1, TxtXfsj2, TxtXfje1, TxtXfje2});
    if (lead)
        keys->watch({lead});
}

// In any year Y the period becomes 1 January of Y to today, and the amounts become 0.00 to
// 999,999.99.
void AmountPeriodWindow::resetPeriodAndAmounts()
{
    const QDate today = core::clock::today();
    setPickerDate(TxtXfsj1, QDate(today.year(), 1, 1));
    setPickerDate(TxtXfsj2, today);
    // amountsValid parses these texts, so the grouped upper default has to be a text that
    // Currency::parse accepts.
    TxtXfje1->setText(QStringLiteral("0.00"));
    TxtXfje2->setText(QStringLiteral("999,999.99"));
    resetSortLists();
    MSFGrid->clearRows();
    LabSl->clear();
    CmdPint->setEnabled(true);
}

// Checks only that the text parses; a negative amount passes here and is refused later by
// amountsValid.
bool AmountPeriodWindow::amountEntered(QLineEdit* box)
{
    if (!Currency::parse(box->text())) {
        msgbox::info(QStringLiteral("输入销售商品金额错误"));
        focusSelect(box);
        return false;
    }
    return true;
}

// Enter walks lead, start date, end date, lower and upper amount, then the find button. An amount
// that doesn't parse keeps the focus on its box with a message. Returns true for every control.
bool AmountPeriodWindow::onEnter(QWidget* control)
{
    if (m_lead && control == m_lead)
        TxtXfsj1->setFocus();
    else if (control == TxtXfsj1)
        TxtXfsj2->setFocus();
    else if (control == TxtXfsj2)
        focusSelect(TxtXfje1);
    else if (control == TxtXfje1 && amountEntered(TxtXfje1))
        focusSelect(TxtXfje2);
    else if (control == TxtXfje2 && amountEntered(TxtXfje2))
        CmdFind->setFocus();
    return true;
}

bool AmountPeriodWindow::amountsValid()
{
    // The lower bound first; nothing is read before both pass.
    for (QLineEdit* box : {TxtXfje1, TxtXfje2}) {
        // The trimmed text is written back, so the box shows exactly what was parsed.
        box->setText(box->text().trimmed());
        const auto value = Currency::parse(box->text());
        // A text that fails to parse gets the input error message, and a negative value gets the
        // less-than-zero message.
        if (!value || value->isNegative()) {
            msgbox::info(value ? QStringLiteral("销售商品金额不能小于零") : QStringLiteral("销售商品金额输入错误"));
            focusSelect(box);
            return false;
        }
        (box == TxtXfje1 ? m_lower : m_upper) = *value;
    }
    return true;
}

// Returns an empty Criteria because rows() reads the period from the pickers and the bounds from
// m_lower and m_upper.
std::optional<Criteria> AmountPeriodWindow::criteria()
{
    if (!amountsValid())
        return std::nullopt;
    return Criteria{};
}

// --- 会员消费金额查询 ---

FrmXfJe::FrmXfJe(QWidget* parent) : AmountPeriodWindow(amountSetup(), QStringLiteral("会员消费金额合计"), {}, nullptr, parent)
{
    // The size is given in twips and converted by ui::px.
    resize(ui::px(9870), ui::px(7080));
    // Clearing resets the criteria and then puts the focus on the start date.
    connect(CmdQcls, &QPushButton::clicked, this, [this] {
        Qpcls();
        TxtXfsj1->setFocus();
    });
    ReadColW();
    // Sets the defaults when the window opens.
    Qpcls();
}

void FrmXfJe::Qpcls()
{
    resetPeriodAndAmounts();
}

std::vector<QStringList> FrmXfJe::rows(db::Database& db, const Criteria&, const QString& orderBy)
{
    // The Criteria argument is ignored; the bounds are those stored by the last amountsValid that
    // succeeded.
    return memberAmountRows(db, pickerDate(TxtXfsj1), pickerDate(TxtXfsj2), m_lower, m_upper, orderBy);
}

// --- 销售明细查询 ---

MonthQueryWindow::MonthQueryWindow(const QueryWindowSetup& setup, QWidget* parent) : QueryWindow(setup, parent)
{
    TxtQsSj = datePicker(this, "TxtQsSj");
    TxtZzSj = datePicker(this, "TxtZzSj");
    const QDate today = core::clock::today();
    // The dates are set only here, so they persist from one query to the next.
    setPickerDate(TxtQsSj, QDate(today.year(), today.month(), 1));
    setPickerDate(TxtZzSj, today);
    CmdQcls->hide();
    // No count either: it would count the total row.
    LabSl->hide();
    // The grid on the left; the labelled dates and sort lists, the count
    // and at the foot the commands in a column on its right.
    auto* side = new QVBoxLayout;
    const std::pair<const char*, QWidget*> fields[] = {
        {"起始时间", TxtQsSj}, {"截止时间", TxtZzSj}, {"排序方式", CboPxFs}, {"排序内容", CboPxNr}};
    for (const auto& [label, control] : fields) {
        side->addWidget(new QLabel(QString::fromUtf8(label), this));
        side->addWidget(control);
    }
    side->addStretch();
    for (QPushButton* b : {CmdFind, CmdPint, CmdExit})
        side->addWidget(b);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(MSFGrid, 1);
    layout->addLayout(side);
    // The sort lists are left out of the tab chain but are in the Enter chain below.
    tabChain({TxtQsSj, TxtZzSj}, {CmdFind, CmdPint, CmdExit});
    auto* keys = new EntryKeys(this, [this](QWidget* c) { return onEnter(c); });
    keys->watch({TxtQsSj, TxtZzSj, CboPxFs, CboPxNr});
}

// Enter walks start date, end date, sort method and sort content. Enter on the sort content runs
// the query directly instead of moving to the find button.
bool MonthQueryWindow::onEnter(QWidget* control)
{
    if (control == TxtQsSj)
        TxtZzSj->setFocus();
    else if (control == TxtZzSj)
        CboPxFs->setFocus();
    else if (control == CboPxFs)
        CboPxNr->setFocus();
    else if (control == CboPxNr)
        CmdFind_Click();
    return true;
}

std::optional<Criteria> MonthQueryWindow::criteria()
{
    return Criteria{};
}

// Empties the grid and the count before warning, so rows from an earlier query don't stay on
// screen.
void MonthQueryWindow::noRows()
{
    MSFGrid->clearRows();
    LabSl->clear();
    msgbox::warning(QStringLiteral("没有符合查询条件的内容"));
}

void MonthQueryWindow::CmdPint_Click()
{
    // The period line comes from the pickers at the moment of the click.
    const ExportLayout layout = exportLayout(pickerDate(TxtQsSj), pickerDate(TxtZzSj));
    ExportGrid(MSFGrid, layout, CmdPint);
}

FrmXfMx::FrmXfMx(QWidget* parent) : MonthQueryWindow(detailSetup(), parent)
{
    // Twips converted by ui::px.
    resize(ui::px(11805), ui::px(7125));
    ReadColW();
}

std::vector<QStringList> FrmXfMx::rows(db::Database& db, const Criteria&, const QString& orderBy)
{
    return salesDetailRows(db, pickerDate(TxtQsSj), pickerDate(TxtZzSj), orderBy);
}

ExportLayout FrmXfMx::exportLayout(const QDate& from, const QDate& to) const
{
    return salesDetailExportLayout(from, to);
}

}  // namespace queries
