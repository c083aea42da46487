/*
 * Defines the member query window declaratively: form() describes its frame, its boxes, their grid
 * positions and the result columns, and PersonQueryWindow builds and runs them. The class looks up
 * the controls the frame made by name, adds the fields the shared query does not read, and handles
 * a row click. A click loads the member's points and record back into the boxes. From there
 * CmdEdit_Click can update the record, CmdSend_Click can mail him and CmdXfFs_Click can open his
 * discount window.
 */
#include "queries/member_query_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "db/database.h"
#include "db/lookups.h"
#include "masterdata/member_data.h"
#include "queries/member_query_data.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/window_host.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace queries {

using namespace ui;

namespace {

PersonQueryForm form()
{
    using B = PersonBox;
    // A box's result column is its index in formatString. For example, TxtSfhm's 6 is 身份证号, since
    // columns 0 to 5 are 编码, 姓名, 性别, 民族, 学历 and 生日. CboXydj's 16 is 信用.
    return {
        .setup = {.name = "FrmFdhy",
                  .caption = QStringLiteral("会员资料查询浏览"),
                  .windowNumber = FrmFdhy::kWindowNumber,
                  .columns = 17,
                  .formatString = QStringLiteral("<编码|<姓名|<性别|<民族|<学历|<生日|<身份证号|<单位|<职业|<地址|<电话|"
                                                 "<信箱|<加盟|<邮编|<爱好|<补充说明|^信用"),
                  .exportCaption = QStringLiteral("查询结果导出"),
                  .exportLayout = &memberQueryExportLayout(),
                  .sortNames = {"OptPlbm", "OptPlmc", "OptPlxb", "OptPlmz", "OptPlxl", "OptPlzy", "OptPlsr", "OptPlsj",
                                "OptPlxq"},
                  .sorts = memberQuerySorts()},
        // kind, name, typing limit, label, row, column, span, result column, list
        .boxes = {{B::LineWithTip, "TxtHybm", 5, "编码", 0, 0, 1, 0},
                  {B::LineWithTip, "TxtKhmc", 5, "姓名", 0, 1, 1, 1},
                  {B::Combo, "CboHymz", 0, "民族", 0, 2, 1, 3, "民族"},
                  {B::Choice, "CboKhxb", 0, "性别", 0, 3, 1, 2, "男|女"},
                  {B::EditableCombo, "CboHyxl", 0, "学历", 1, 0, 1, 4, "学历"},
                  {B::EditableCombo, "CboHyzy", 0, "职业", 1, 1, 1, 8, "职业"},
                  {B::Date, "TxtHysr1"},
                  {B::Date, "TxtHysr2"},
                  {B::Date, "TxtRhsj1"},
                  {B::Date, "TxtRhsj2"},
                  {B::Line, "TxtSfhm", 20, "身份证号", 3, 0, 1, 6},
                  {B::Line, "TxtYzbm", 20, "邮政编码", 3, 1, 1, 13},
                  {B::Line, "TxtWork", 50, "单位", 3, 2, 1, 7},
                  {B::Line, "TxtMail", 50, "信箱", 3, 3, 1, 11},
                  {B::Line, "TxtTele", 30, "电话", 4, 0, 1, 10},
                  {B::Line, "TxtKhdz", 50, "地址", 4, 1, 5, 9},
                  {B::Memo, "TxtHyqx", 100, "兴趣", 5, 0, 3, 14},
                  {B::Memo, "TxtBcsm", 100, "补充", 5, 2, 3, 15},
                  {B::Choice, "CboXydj", 0, "信用", 1, 2, 1, 16, "A|B|C"},
                  {B::Label, "LabHyds", 0, "积点：", 1, 3}},
        .birthdays = QStringLiteral("会员生日"),
        .joinedYearsBack = 5,
        .commands = {{"CmdEdit", QStringLiteral("修改会员资料")},
                     {"CmdSend", QStringLiteral("发送电子邮件")},
                     {"CmdXfFs", QStringLiteral("消费方式(&X)")}},
        .commandColumn = {"CmdFind", "CmdQcls", "CmdEdit", "CmdSend", "CmdXfFs", "CmdPint", "CmdExit", "CmdHelp"},
        .heightTwips = 8000,
        .values = masterdata::memberValues};
}

}  // namespace

FrmFdhy::FrmFdhy(QWidget* parent) : PersonQueryWindow(form(), parent)
{
    // The names must match the entries in form(), because box<T> finds each control by name.
    CboHyzy = box<QComboBox>("CboHyzy");
    TxtWork = box<QLineEdit>("TxtWork");
    TxtHyqx = box<QPlainTextEdit>("TxtHyqx");
    CboXydj = box<QComboBox>("CboXydj");
    LabHyds = box<QLabel>("LabHyds");
    CmdXfFs = box<QPushButton>("CmdXfFs");
    colourOnFocus(TxtHybm);
    colourOnFocus(TxtHyqx);
    connect(CmdEdit, &QPushButton::clicked, this, &FrmFdhy::CmdEdit_Click);
    connect(CmdSend, &QPushButton::clicked, this, &FrmFdhy::CmdSend_Click);
    connect(CmdXfFs, &QPushButton::clicked, this, &FrmFdhy::CmdXfFs_Click);
    tabChain({TxtHybm, TxtKhmc, CboHymz, CboKhxb, CboHyxl, CboHyzy, TxtHysr1, TxtHysr2, TxtRhsj1, TxtRhsj2, TxtSfhm,
              TxtYzbm, TxtWork, TxtMail, TxtTele, TxtKhdz, TxtHyqx, TxtBcsm, CboXydj},
             {CmdFind, CmdQcls, CmdEdit, CmdSend, CmdXfFs, CmdPint, CmdExit});
}

// The frame's Criteria is not used. readQuery fills the shared fields, and the four fields this
// window adds are read here.
std::vector<QStringList> FrmFdhy::rows(db::Database& db, const Criteria&, const QString& orderBy)
{
    MemberQuery q;
    readQuery(q);
    q.occupation = trimmedText(CboHyzy);
    q.employer = trimmedText(TxtWork);
    q.interests = trimmedText(TxtHyqx);
    q.level = trimmedText(CboXydj);
    return memberQueryRows(db, q, orderBy);
}

void FrmFdhy::found(int count)
{
    msgbox::info(QStringLiteral("搜索到") + QString::number(count) + QStringLiteral("条会员内容"));
}

void FrmFdhy::rowClicked(int row)
{
    // The header row 0 and a grid without data rows are ignored.
    if (MSFGrid->rows() < 2 || row < 1)
        return;
    std::optional<masterdata::MemberRecord> member;
    std::optional<Currency> points;
    if (!guarded([&] {
            db::Database& d = core::session().db();
            const QString code = MSFGrid->text(row, 0).trimmed();
            // The member record is read only when the points exist. If either is missing, the same
            // message is shown.
            points = clickedMemberPoints(d, code);
            if (points)
                member = masterdata::findMember(d, code);
        }))
        return;
    if (!points || !member) {
        msgbox::info(QStringLiteral("没有符合查询条件的内容"));
        return;
    }
    LabHyds->setText(points->format(money::kGroupedShort));
    // The birthday and joining date from the record go back into the date boxes along with the
    // row.
    showRow(row, member->birthday, member->joined);
}

void FrmFdhy::CmdEdit_Click()
{
    if (!hasRows())
        return;
    // A code shorter than 5 characters means no row was clicked to load a member.
    if (trimmedText(TxtHybm).size() < 5) {
        msgbox::info(QStringLiteral("请点击窗口下方要修改的会员资料内容"));
        return;
    }
    masterdata::MemberRecord r;
    readRecord(r);
    r.employer = textOf(TxtWork);
    r.occupation = textOf(CboHyzy);
    r.interests = textOf(TxtHyqx);
    r.level = textOf(CboXydj);
    // The record is checked against today's date, and an empty mail address is handled as
    // EmptyMail::OneBlank. A failure is shown through refuse and nothing is written.
    if (const auto failure = masterdata::checkMember(r, core::clock::today(), masterdata::EmptyMail::OneBlank)) {
        refuse(*failure);
        return;
    }
    bool stored = false;
    if (!guarded(
            [&] {
                db::Database& d = core::session().db();
                // The update runs only when the code still exists. Otherwise the message explains
                // that this window cannot add a member.
                stored = masterdata::findMember(d, r.code).has_value();
                if (stored)
                    masterdata::updateMember(d, r);
            },
            msgbox::ErrorVariant::Warning))
        return;
    if (!stored) {
        msgbox::info(QStringLiteral("系统中没有此会员资料，只能保存不能修改"));
        CmdFind->setFocus();
        return;
    }
    // After a successful update the form is cleared for the next query.
    Qpcls();
    TxtHybm->setFocus();
}

void FrmFdhy::CmdXfFs_Click()
{
    // The 证件类型 lookup check must pass before the discount window opens.
    if (!runCheck(db::lookup::Check::Zjlx))
        return;
    QString code = trimmedText(TxtHybm);
    if (code.size() < 5) {
        msgbox::info(QStringLiteral("请用鼠标点击窗口下方的内容,选择要修改或浏览的会员资料"));
        return;
    }
    // A code without a name stops here.
    if (FindHyName(code).trimmed().isEmpty())
        return;
    // The code is captured by value and handed to the opened window through
    // MemberWindow::setMember.
    host().open(QStringLiteral("FrmHyKl"), this, [code](QWidget* w) {
        if (auto* methods = dynamic_cast<MemberWindow*>(w))
            methods->setMember(code, {});
    });
}

void FrmFdhy::CmdSend_Click()
{
    if (!hasRows())
        return;
    const QString code = trimmedText(TxtHybm);
    if (code.size() < 5) {
        msgbox::info(QStringLiteral("请点击窗口下方要发送电子邮件的会员资料"));
        return;
    }
    std::optional<masterdata::MemberRecord> member;
    if (!guarded([&] { member = masterdata::findMember(core::session().db(), code); }, msgbox::ErrorVariant::Warning))
        return;
    // A member missing from the table passes an empty name and address to mailTo, together with
    // the text used when no mailbox is recorded.
    mailTo(member ? member->name : QString(), member ? member->email : QString(),
           QStringLiteral("会员没有登录信箱信息"), QStringLiteral("HyzlCx"));
}

}  // namespace queries
