/*
 * A standalone window that lists the members or employees whose birthday falls within a span of
 * one year, exports that list and mails a greeting to the people on it. The query runs through
 * birthdayRows. m_listedEmployees records which kind of person the grid held when it was filled,
 * and export and mail read that flag rather than the current option. Choosing either option, or
 * clearing, empties the grid, so the flag and the rows shown never describe different kinds of
 * people.
 */
#include "relations/birthday_query_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "ui/export_grid.h"
#include "relations/birthday_data.h"
#include "ui/mail_sender.h"
#include "masterdata/recipients.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/msgbox.h"
#include "ui/placement.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace relations {

using namespace ui;

FrmSrcx::FrmSrcx(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmSrcx"));
    setWindowTitle(QStringLiteral("生日情况查询浏览"));

    TxtQsSj = datePicker(this, "TxtQsSj");
    TxtJzsj = datePicker(this, "TxtJzsj");
    OptHyqk = optionButton(this, "OptHyqk", QStringLiteral("会员生日"), true);
    OptYwry = optionButton(this, "OptYwry", QStringLiteral("业务人员"));
    MSFGrid = new FlexGrid(this);
    MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
    MSFGrid->setFormatString(QStringLiteral("<姓名|<过生日时间"));
    MSFGrid->setColWidth(0, 3000);
    MSFGrid->setColWidth(1, 3000);
    MSFGrid->setHeaderHeight(300);
    MSFGrid->setRowHeight(300);

    CmdSeek = commandButton(this, "CmdSeek", QStringLiteral("查询(&F)"));
    CmdQcls = commandButton(this, "CmdQcls", QStringLiteral("清屏(&Q)"));
    CmdSend = commandButton(this, "CmdSend", QStringLiteral("发送邮件"));
    CmdPint = commandButton(this, "CmdPint", QStringLiteral("查询结果导出"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("退出(&T)"));
    connect(CmdSeek, &QPushButton::clicked, this, &FrmSrcx::CmdSeek_Click);
    connect(CmdQcls, &QPushButton::clicked, this, [this] {
        Qpcls();
        TxtQsSj->setFocus();
    });
    connect(CmdSend, &QPushButton::clicked, this, &FrmSrcx::CmdSend_Click);
    connect(CmdPint, &QPushButton::clicked, this, &FrmSrcx::CmdPint_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmSrcx::CmdExit_Click);
    // Another kind of person: the list no longer answers the question.
    for (QRadioButton* o : {OptHyqk, OptYwry})
        connect(o, &QRadioButton::clicked, this, [this] { MSFGrid->clearRows(); });

    auto* frame = new QGroupBox(QStringLiteral("查询条件"), this);
    auto* criteria = new QHBoxLayout(frame);
    criteria->addWidget(TxtQsSj);
    criteria->addWidget(new QLabel(QStringLiteral("至"), frame));
    criteria->addWidget(TxtJzsj);
    criteria->addWidget(OptHyqk);
    criteria->addWidget(OptYwry);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {CmdSeek, CmdQcls, CmdSend, CmdPint, CmdExit})
        commands->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(commands);
    layout->addWidget(MSFGrid, 1);
    resize(ui::px(7095), ui::px(6585));

    // Tab runs through the criteria and commands, and last the grid. Enter on the four watched
    // criteria steps forward through onEnter.
    setTabChain({TxtQsSj, TxtJzsj, OptHyqk, OptYwry, CmdSeek, CmdQcls, CmdSend, CmdPint, CmdExit, MSFGrid});
    auto* keys = new EntryKeys(this, [this](QWidget* c) { return onEnter(c); });
    keys->watch({TxtQsSj, TxtJzsj, OptHyqk, OptYwry});
    // Space still chooses an option.
    keys->keepBlanks(OptHyqk);
    keys->keepBlanks(OptYwry);
    // Sets the default span and empties the grid before the first show.
    Qpcls();
}

void FrmSrcx::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Placement and first focus happen on the first show only; later shows leave the window where
    // it was.
    if (m_shown)
        return;
    m_shown = true;
    placeTopCentred(this);
    TxtQsSj->setFocus();
}

void FrmSrcx::Qpcls()
{
    const QDate today = core::clock::today();
    // Default span: from the first of the current month to ten days after today.
    setPickerDate(TxtQsSj, QDate(today.year(), today.month(), 1));
    setPickerDate(TxtJzsj, today.addDays(10));
    MSFGrid->clearRows();
}

bool FrmSrcx::employees() const
{
    return OptYwry->isChecked();
}

bool FrmSrcx::onEnter(QWidget* control)
{
    // Enter steps through the dates and options to the search button. For any other control it
    // returns false, leaving the key to that control.
    if (control == TxtQsSj)
        TxtJzsj->setFocus();
    else if (control == TxtJzsj)
        OptHyqk->setFocus();
    else if (control == OptHyqk)
        OptYwry->setFocus();
    else if (control == OptYwry)
        CmdSeek->setFocus();
    else
        return false;
    return true;
}

void FrmSrcx::CmdSeek_Click()
{
    const QDate from = pickerDate(TxtQsSj);
    const QDate to = pickerDate(TxtJzsj);
    // The span must not run backwards; the focus returns to the start date for correction.
    if (from > to) {
        msgbox::info(QStringLiteral("查询起始时间不能大于查询截止时间"));
        TxtQsSj->setFocus();
        return;
    }
    // birthdayRows compares month and day only. A span crossing the year end would have its start
    // day after its end day and match nothing, so it is refused here.
    if (from.year() != to.year()) {
        msgbox::info(QStringLiteral("生日查询起始时间必须为同一年度"));
        TxtQsSj->setFocus();
        return;
    }
    std::vector<QStringList> rows;
    const bool staff = employees();
    // The old list is cleared before the query, so a failed or empty query leaves the grid empty.
    MSFGrid->clearRows();
    if (!guardedWaiting([&] { rows = birthdayRows(core::session().db(), staff, from, to); }))
        return;
    if (rows.empty()) {
        msgbox::info(QStringLiteral("没有符合查询条件的内容"));
        TxtQsSj->setFocus();
        return;
    }
    // Set only when rows are shown, so the flag describes the people the grid holds.
    m_listedEmployees = staff;
    // The wait cursor covers filling the grid.
    WaitCursor wait;
    MSFGrid->setData(std::move(rows));
}

void FrmSrcx::CmdSend_Click()
{
    // Row 0 is the header, so fewer than two rows means nobody is listed.
    if (MSFGrid->rows() < 2)
        return;
    QStringList names;
    for (int r = 1; r < MSFGrid->rows(); ++r)
        names << MSFGrid->text(r, 0);
    // The greeting goes to the people listed: employees to employees.
    std::vector<core::Recipient> people;
    if (!guarded([&] {
            db::Database& d = core::session().db();
            // The names are looked up in the table of the kind listed, as recorded when the grid
            // was filled, not the option checked now.
            people = m_listedEmployees ? masterdata::employeesNamed(d, names) : masterdata::membersNamed(d, names);
        }))
        return;
    // With no recipient returned, the mail window is not opened.
    if (people.empty()) {
        msgbox::warning(QStringLiteral("要联系的会员没有登录信箱地址"));
        return;
    }
    // Opens the mail window with the recipients, the subject and the greeting text.
    ui::openMailSender(this, QStringLiteral("SrTx"), std::move(people), QStringLiteral("生日快乐！"),
                   QStringLiteral("值此您生日之际，我们商店全体员工祝您生日快乐，身体健康！"));
}

void FrmSrcx::CmdPint_Click()
{
    if (MSFGrid->rows() < 2)
        return;
    // The export title follows the kind of person listed, not the current option.
    ui::ExportGrid(MSFGrid, birthdayExportLayout(m_listedEmployees), CmdPint);
}

void FrmSrcx::CmdExit_Click()
{
    host().close(this);
}

}  // namespace relations
