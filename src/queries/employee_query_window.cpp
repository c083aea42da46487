/*
 * An employee query window built on PersonQueryWindow. form() describes the grid, the criteria
 * boxes and the commands, and the class adds the interests box, editing and e-mail. rows() reads
 * the boxes into an EmployeeQuery and passes it to employeeQueryRows. A clicked row is loaded
 * through listedEmployee and shown back in the same controls. Edit checks that data and updates
 * the employee with the code in TxtHybm, and Send mails the employee with that code.
 */
#include "queries/employee_query_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "db/database.h"
#include "masterdata/employee_data.h"
#include "queries/employee_query_data.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"
#include "ui/msgbox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace queries {

using namespace ui;

namespace {

// Date boxes give only a name. The result column ties a box to a grid column: for example, TxtYzbm
// has 11, the grid's 邮编 column, and TxtBcsm has 13, the notes column.
PersonQueryForm form()
{
    using B = PersonBox;
    return {
        .setup = {.name = "FrmFdyg",
                  .caption = QStringLiteral("员工资料查询"),
                  .windowNumber = FrmFdyg::kWindowNumber,
                  .columns = 14,
                  .formatString = QStringLiteral(
                      "<编码|<姓名|<性别|<民族|<学历|<生日|<身份证号|<地址|<电话|<信箱|<加盟|<邮编|<爱好|<补充说明"),
                  .exportCaption = QStringLiteral("查询结果导出"),
                  .exportLayout = &employeeQueryExportLayout(),
                  .sortNames = {"OptPlbm", "OptPlmc", "OptPlxb", "OptPlmz", "OptPlxl", "OptPlsr", "OptPlsj", "OptPlxq"},
                  .sorts = employeeQuerySorts()},
        // kind, name, typing limit, label, row, column, span, result column, list
        .boxes = {{B::LineWithTip, "TxtHybm", 5, "编号", 0, 0, 1, 0},
                  {B::LineWithTip, "TxtKhmc", 5, "姓名", 0, 1, 1, 1},
                  {B::Combo, "CboHymz", 0, "民族", 0, 2, 1, 3, "民族"},
                  {B::Choice, "CboKhxb", 0, "性别", 0, 3, 1, 2, "男|女"},
                  {B::Combo, "CboHyxl", 0, "学历", 1, 0, 1, 4, "学历"},
                  {B::Line, "TxtSfhm", 20, "身份证号", 1, 1, 3, 6},
                  {B::Date, "TxtHysr1"},
                  {B::Date, "TxtHysr2"},
                  {B::Date, "TxtRhsj1"},
                  {B::Date, "TxtRhsj2"},
                  {B::Line, "TxtMail", 50, "信箱", 1, 3, 1, 9},
                  {B::Line, "TxtYzbm", 20, "邮编", 3, 0, 1, 11},
                  {B::Line, "TxtKhdz", 50, "地址", 3, 1, 3, 7},
                  {B::Line, "TxtTele", 30, "电话", 3, 3, 1, 8},
                  {B::Line, "TxtHyxq", 30, "兴趣", 4, 0, 3, 12},
                  {B::Memo, "TxtBcsm", 200, "补充", 4, 2, 3, 13}},
        .birthdays = QStringLiteral("员工生日"),
        .joinedYearsBack = 0,
        .commands = {{"CmdEdit", QStringLiteral("修改(&E)")}, {"CmdSend", QStringLiteral("发送电子邮件(&S)")}},
        .commandColumn = {"CmdFind", "CmdEdit", "CmdSend", "CmdQcls", "CmdPint", "CmdExit", "CmdHelp"},
        .heightTwips = 7125,
        .values = masterdata::employeeValues};
}

}  // namespace

FrmFdyg::FrmFdyg(QWidget* parent) : PersonQueryWindow(form(), parent)
{
    // Fetches the interests box that the frame created from form(), because the handlers below
    // read it directly.
    TxtHyxq = box<QLineEdit>("TxtHyxq");
    connect(CmdEdit, &QPushButton::clicked, this, &FrmFdyg::CmdEdit_Click);
    connect(CmdSend, &QPushButton::clicked, this, &FrmFdyg::CmdSend_Click);
    tabChain({TxtHybm, TxtKhmc, CboHymz, CboKhxb, CboHyxl, TxtSfhm, TxtHysr1, TxtHysr2, TxtRhsj1, TxtRhsj2, TxtMail,
              TxtYzbm, TxtKhdz, TxtTele, TxtHyxq, TxtBcsm},
             {CmdFind, CmdEdit, CmdSend, CmdQcls, CmdPint, CmdExit});
}

// The interests text is set here in addition to what readQuery fills in.
std::vector<QStringList> FrmFdyg::rows(db::Database& db, const Criteria&, const QString& orderBy)
{
    EmployeeQuery q;
    readQuery(q);
    q.interests = trimmedText(TxtHyxq);
    return employeeQueryRows(db, q, orderBy);
}

// Row 0 is the header, so a grid with fewer than two rows has nothing to click. A failed read
// returns without a message.
void FrmFdyg::rowClicked(int row)
{
    if (MSFGrid->rows() < 2 || row < 1)
        return;
    std::optional<masterdata::EmployeeRecord> employee;
    if (!guarded([&] { employee = listedEmployee(core::session().db(), MSFGrid->text(row, 0).trimmed()); }))
        return;
    if (!employee) {
        msgbox::info(QStringLiteral("没有符合查询条件的内容"));
        return;
    }
    showRow(row, employee->birthday, employee->joined);
}

// Nothing is changed until the user confirms. checkEmployee runs on the trimmed texts with today's
// date.
void FrmFdyg::CmdEdit_Click()
{
    if (!msgbox::question(QStringLiteral("确认保存修改内容吗？")))
        return;
    // Trimmed in place, so a refused box shows and selects what is checked.
    for (QLineEdit* e : {TxtKhmc, TxtTele, TxtMail, TxtKhdz, TxtSfhm, TxtYzbm, TxtHyxq})
        e->setText(e->text().trimmed());
    setMemoText(TxtBcsm, TxtBcsm->toPlainText().trimmed());
    masterdata::EmployeeRecord r;
    readRecord(r);
    r.interests = textOf(TxtHyxq);
    // The employee is found by the code in the box; it is never changed.
    if (const auto failure = masterdata::checkEmployee(r, core::clock::today(), false)) {
        refuse(*failure);
        return;
    }
    // The update runs only when an employee with that code already exists, because this window
    // edits and never adds.
    bool stored = false;
    if (!guarded([&] {
            db::Database& d = core::session().db();
            stored = masterdata::findEmployee(d, r.code).has_value();
            if (stored)
                masterdata::updateEmployee(d, r);
        }))
        return;
    if (!stored) {
        msgbox::info(QStringLiteral("系统中没有此编码的员工资料，只能保存不能修改"));
        CmdExit->setFocus();
        return;
    }
    // After a successful update the boxes are cleared and focus returns to the code.
    Qpcls();
    TxtHybm->setFocus();
}

// A code shorter than five characters, such as an empty box, means no employee has been picked
// from the grid.
void FrmFdyg::CmdSend_Click()
{
    const QString code = trimmedText(TxtHybm);
    if (code.size() < 5) {
        msgbox::info(QStringLiteral("请点击窗口下方的要发送邮件的会员资料"));
        return;
    }
    if (MSFGrid->rows() < 2)
        return;
    std::optional<masterdata::EmployeeRecord> employee;
    if (!guarded([&] { employee = masterdata::findEmployee(core::session().db(), code); },
                 msgbox::ErrorVariant::Warning))
        return;
    // If the employee is not found, mailTo gets an empty name and address together with the
    // no-mailbox message.
    mailTo(employee ? employee->name : QString(), employee ? employee->email : QString(),
           QStringLiteral("查询结果中的会员没有登录信箱信息"), QStringLiteral("YgzlCx"));
}

}  // namespace queries
