/*
 * Builds three sales query windows on shared query-window bases. Each window takes a setup from a
 * local function: its name, caption, grid columns and header format, button captions, sort choices
 * and, for two of them, a fixed export layout. It then adds its own controls and returns its rows
 * through the queries in sales_query_data. The goods window keeps the chosen department's code in
 * m_department from criteria() to rows(). The bill window takes its period from its month-query
 * base. The employee window hands its name combo to the amount-period base as the lead control and
 * reads the amount bounds that base keeps.
 */
#include "queries/sales_query_windows.h"

#include "core/clock.h"
#include "core/session.h"
#include "masterdata/department_data.h"
#include "masterdata/employee_data.h"
#include "queries/sales_query_data.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "ui/window_host.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace queries {

using namespace ui;

namespace {

// Setup for the goods window: two columns, one per field of the format string. The export layout
// is held as a pointer to the object that salesByGoodsExportLayout() returns by reference, while
// the sort choices are copied into the setup.
QueryWindowSetup goodsSetup()
{
    QueryWindowSetup s;
    s.name = "FrmFdsx";
    s.caption = QStringLiteral("商品销售情况查询浏览");
    s.windowNumber = FrmFdsx::kWindowNumber;
    s.columns = 2;
    s.formatString = QStringLiteral("<商品名称|>销售收入");
    s.findCaption = QStringLiteral("查询&F");
    s.clearCaption = QStringLiteral("清屏&Q");
    s.exportCaption = QStringLiteral("打印销售明细");
    s.exportLayout = &salesByGoodsExportLayout();
    s.sorts = salesByGoodsSorts();
    s.sortLists = true;
    s.clearFirst = true;
    return s;
}

// Setup for the bill window: thirteen columns, one per format field, with the row number column
// fixed. No export layout is set here, because FrmXsSk::exportLayout builds one for each period.
QueryWindowSetup billSetup()
{
    QueryWindowSetup s;
    s.name = "FrmXsSk";
    s.caption = QStringLiteral("商品销售收款情况统计查询");
    s.windowNumber = FrmXsSk::kWindowNumber;
    s.columns = 13;
    s.formatString = QStringLiteral(
        "^行号|<单据号码|<销售时间|<销售门点|<消费方式|>销售金额|>帐户初余|>帐户末余|>期初欠款|>应收金额|>实收金额|>会员姓名|>经办人");
    s.fixedCols = 1;
    s.findCaption = QStringLiteral("查询&F");
    s.exportCaption = QStringLiteral("打印&P");
    s.exitCaption = QStringLiteral("退出&E");
    s.sorts = billCollectionSorts();
    s.sortLists = true;
    s.resortAbove = 2;
    return s;
}

// Setup for the employee window: row number, name and amount, the three columns that
// employeePerformanceRows returns. Like the goods window, it sets clearFirst and a fixed export
// layout.
QueryWindowSetup employeeSetup()
{
    QueryWindowSetup s;
    s.name = "FrmYgyj";
    s.caption = QStringLiteral("员工业绩查询");
    s.windowNumber = FrmYgyj::kWindowNumber;
    s.columns = 3;
    s.formatString = QStringLiteral("^行号|<员工姓名|>销售金额");
    s.findCaption = QStringLiteral("查询");
    s.clearCaption = QStringLiteral("清屏");
    s.exportCaption = QStringLiteral("导出查询结果");
    s.exitCaption = QStringLiteral("退出");
    s.exportLayout = &employeePerformanceExportLayout();
    s.sorts = employeePerformanceSorts();
    s.sortLists = true;
    s.clearFirst = true;
    return s;
}

}  // namespace

// --- 商品销售情况查询浏览 ---

FrmFdsx::FrmFdsx(QWidget* parent) : QueryWindow(goodsSetup(), parent)
{
    TxtCksj1 = datePicker(this, "TxtCksj1");
    TxtCksj2 = datePicker(this, "TxtCksj2");
    CboXsMd = combo(this, "CboXsMd", false);
    CmdHelp = commandButton(this, "CmdHelp", QStringLiteral("帮助(&H)"));
    // The help button is created and wired but stays hidden.
    CmdHelp->hide();
    connect(CmdHelp, &QPushButton::clicked, this, [this] { openHelp(this, QStringLiteral("HWXS3")); });
    // The clear button resets the criteria and empties the grid through Qpcls.
    connect(CmdQcls, &QPushButton::clicked, this, &FrmFdsx::Qpcls);
    // The count is not shown here: the total row says it all.
    LabSl->hide();

    auto* criteria = new QHBoxLayout;
    criteria->addWidget(rangeFrame(this, QStringLiteral("销售时间"), TxtCksj1, TxtCksj2));
    criteria->addWidget(new QLabel(QStringLiteral("销售部门"), this));
    criteria->addWidget(CboXsMd, 1);
    auto* commands = new QHBoxLayout;
    commands->addWidget(new QLabel(QStringLiteral("排序方式"), this));
    commands->addWidget(CboPxFs);
    commands->addWidget(CboPxNr);
    commands->addStretch();
    for (QPushButton* b : {CmdFind, CmdQcls, CmdPint, CmdExit, CmdHelp})
        commands->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addLayout(commands);
    layout->addWidget(MSFGrid, 1);
    resize(ui::px(9360), ui::px(6930));

    // Tab runs through the three criteria and then the commands. Enter on a watched criterion goes
    // to onEnter, which steps forward and runs the query from the department box.
    tabChain({TxtCksj1, TxtCksj2, CboXsMd}, {CmdFind, CmdQcls, CmdPint, CmdExit});
    auto* keys = new EntryKeys(this, [this](QWidget* c) { return onEnter(c); });
    keys->watch({TxtCksj1, TxtCksj2, CboXsMd});
    ReadColW();
    MSFGrid->setHeaderHeight(300);
    // Qpcls runs last, once the combo and grid exist, so the window opens with the default period,
    // the department list and an empty grid.
    Qpcls();
}

void FrmFdsx::Qpcls()
{
    // Default period: from 1 January of the previous year to today. On any day of year Y the range
    // covers all of Y−1 and Y so far.
    const QDate today = core::clock::today();
    setPickerDate(TxtCksj1, QDate(today.year() - 1, 1, 1));
    setPickerDate(TxtCksj2, today);
    QStringList departments;
    // If the lookup fails inside guarded, departments stays empty and the reset still goes on to
    // the sort lists and the grid.
    guarded([&] { departments = masterdata::departmentNames(core::session().db()); });
    fillWithAll(CboXsMd, departments, QString());
    resetSortLists();
    MSFGrid->clearRows();
}

bool FrmFdsx::onEnter(QWidget* control)
{
    // Enter moves from the first date to the second, then to the department; Enter on the
    // department runs the query. Every case returns true.
    if (control == TxtCksj1)
        TxtCksj2->setFocus();
    else if (control == TxtCksj2)
        CboXsMd->setFocus();
    else if (control == CboXsMd)
        CmdFind_Click();
    return true;
}

std::optional<Criteria> FrmFdsx::criteria()
{
    // m_department is cleared first, so a blank choice or a failed lookup never leaves the
    // previous department's code for rows().
    m_department.clear();
    QString name = CboXsMd->currentText();
    // A blank department means all departments: rows() then passes an empty code.
    if (name.trimmed().isEmpty())
        return Criteria{};
    // A department that is gone has told the operator so.
    m_department = FindBmCode(name);
    // An unknown name gives an empty code. Returning nullopt here keeps it from being queried as
    // "all departments", which an empty code would otherwise mean.
    if (m_department.isEmpty())
        return std::nullopt;
    // The filter travels in m_department; the Criteria stays empty.
    return Criteria{};
}

std::vector<QStringList> FrmFdsx::rows(db::Database& db, const Criteria&, const QString& orderBy)
{
    // Takes the period straight from the pickers and the department code that criteria() left.
    return salesByGoodsRows(db, pickerDate(TxtCksj1), pickerDate(TxtCksj2), m_department, orderBy);
}

// The last grid row, rows() - 1, is the total row that salesByGoodsRows appends.
void FrmFdsx::filled()
{
    // The total row stands out a little taller.
    MSFGrid->setRowHeight(MSFGrid->rows() - 1, 380);
}

void FrmFdsx::noRows()
{
    msgbox::warning(QStringLiteral("没有符合查询条件的内容"));
}

// --- 商品销售收款情况统计查询 ---

FrmXsSk::FrmXsSk(QWidget* parent) : MonthQueryWindow(billSetup(), parent)
{
    // Only size and column widths are set here; the period pickers and their defaults come from
    // MonthQueryWindow.
    resize(ui::px(11775), ui::px(7185));
    ReadColW();
}

std::optional<Criteria> FrmXsSk::criteria()
{
    // Clears the previous result before each query and adds no filter: the period alone selects
    // the bills.
    MSFGrid->clearRows();
    return Criteria{};
}

std::vector<QStringList> FrmXsSk::rows(db::Database& db, const Criteria&, const QString& orderBy)
{
    // TxtQsSj and TxtZzSj are the month window's period pickers.
    return billCollectionRows(db, pickerDate(TxtQsSj), pickerDate(TxtZzSj), orderBy);
}

ExportLayout FrmXsSk::exportLayout(const QDate& from, const QDate& to) const
{
    // The layout depends on the period, so it is built for each export from the dates passed in
    // rather than fixed in the setup.
    return billCollectionExportLayout(from, to);
}

// --- 员工业绩查询 ---

FrmYgyj::FrmYgyj(QWidget* parent)
    : AmountPeriodWindow(employeeSetup(), QStringLiteral("销售商品金额合计"), QStringLiteral("员工姓名"),
                         combo(nullptr, "CboJbXm", false), parent)
{
    // The lead control handed to the base is the combo made in the initialiser list, so the cast
    // back to QComboBox holds.
    CboJbXm = static_cast<QComboBox*>(m_lead);
    resize(ui::px(9960), ui::px(7125));
    // The instructions button is created hidden and has no click handler.
    auto* help = commandButton(this, "CmdHelp", QStringLiteral("操作说明"));
    help->hide();
    // Clearing resets the period, the amount entries and the name list, then puts the focus back
    // on the name.
    connect(CmdQcls, &QPushButton::clicked, this, [this] {
        Qpcls();
        CboJbXm->setFocus();
    });
    ReadColW();
    Qpcls();
}

void FrmYgyj::Qpcls()
{
    resetPeriodAndAmounts();
    QStringList names;
    guarded([&] { names = masterdata::employeeNames(core::session().db()); });
    fillWithAll(CboJbXm, names, QStringLiteral(" "));
}

std::vector<QStringList> FrmYgyj::rows(db::Database& db, const Criteria&, const QString& orderBy)
{
    // The name is trimmed, so blank text such as the single space given to fillWithAll reaches
    // employeePerformanceRows as empty and matches every employee. m_lower and m_upper are the
    // amount bounds kept by the base.
    return employeePerformanceRows(db, pickerDate(TxtXfsj1), pickerDate(TxtXfsj2), CboJbXm->currentText().trimmed(),
                                   m_lower, m_upper, orderBy);
}

void FrmYgyj::noRows()
{
    msgbox::info(QStringLiteral("没有符合查询条件的内容或被查询的员工没有销售业绩"));
}

}  // namespace queries
