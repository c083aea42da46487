/*
 * Edits the contacts with one member. The member is chosen by search or from the list, his
 * contacts fill the grid, and the boxes are saved as a new contact, written over an existing one
 * or deleted. The hidden LabHybm carries the member code that every write uses. Typing in the name
 * box runs nameTyped, which empties that code and lists the contacts of members of that name, so
 * the code must be set after the name. m_rowMembers gives each row's member when a name matched
 * several, and clicking a row loads that contact into the boxes and enables mailing its member.
 */
#include "relations/contact_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "db/database.h"
#include "db/search.h"
#include "ui/grid_widths.h"
#include "relations/contact_data.h"
#include "ui/mail_sender.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/picker_window.h"
#include "ui/search_pick.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace relations {

using namespace ui;

namespace {

// Passed as the tag to both member searches of this window.
const QString kTag = QStringLiteral("LHybm");
// Tooltip shown on both memo boxes.
const QString kTip150 = QStringLiteral("最多可输入150个字符及汉字");

bool yes(const QString& question)
{
    // True only when the operator answers Yes in the question box.
    return msgbox::show({msgbox::Icon::Information, msgbox::Buttons::YesNo, question, {}}) == msgbox::Answer::Yes;
}

}  // namespace

FrmHylx::FrmHylx(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmHylx"));
    setWindowTitle(QStringLiteral("会员业务联系编辑"));

    TxtHymc = lineEdit(this, "TxtHymc", 5, QStringLiteral("在此输入会员的名称、编码或电话后可以选择输入会员内容"));
    CmdHybm = listButton(this, "CmdHybm");
    LabHybm = new QLabel(this);
    LabHybm->setObjectName(QStringLiteral("LabHybm"));
    LabHybm->hide();
    TxtDlsj = datePicker(this, "TxtDlsj");
    TxtLxsj = datePicker(this, "TxtLxsj");
    TxtLxnr = memo(this, "TxtLxnr", 150, false);
    TxtLxnr->setToolTip(kTip150);
    ChkHylx = new QCheckBox(QStringLiteral("完成联系"), this);
    ChkHylx->setObjectName(QStringLiteral("ChkHylx"));
    TxtLxjg = memo(this, "TxtLxjg", 150, false);
    TxtLxjg->setToolTip(kTip150);
    colourOnFocus(TxtHymc);
    colourOnFocus(TxtLxnr);
    colourOnFocus(TxtLxjg);

    MSFGrid = new FlexGrid(this);
    MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
    MSFGrid->setFormatString(QStringLiteral("<联系时间|<登录时间|<联系内容|<联系情况|<联系结果"));
    MSFGrid->setRowHeight(300);
    // Default widths of the five columns, replaced by saved widths wherever ReadColW finds them.
    const int widths[] = {1100, 1100, 4000, 4000, 800};
    for (int c = 0; c < 5; ++c)
        MSFGrid->setColWidth(c, widths[c]);
    ui::ReadColW(MSFGrid, kWindowNumber, 5);
    connect(MSFGrid, &FlexGrid::rowClicked, this, &FrmHylx::MSFGrid_Click);

    CmdSave = commandButton(this, "CmdSave", QStringLiteral("保存(&S)"));
    CmdEdit = commandButton(this, "CmdEdit", QStringLiteral("修改(&E)"));
    CmdDele = commandButton(this, "CmdDele", QStringLiteral("删除(&D)"));
    CmdQcls = commandButton(this, "CmdQcls", QStringLiteral("清屏(&Q)"));
    CmdSend = commandButton(this, "CmdSend", QStringLiteral("发送邮件"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("退出(&T)"));
    connect(CmdHybm, &QPushButton::clicked, this, &FrmHylx::CmdHybm_Click);
    connect(CmdSave, &QPushButton::clicked, this, &FrmHylx::CmdSave_Click);
    connect(CmdEdit, &QPushButton::clicked, this, &FrmHylx::CmdEdit_Click);
    connect(CmdDele, &QPushButton::clicked, this, &FrmHylx::CmdDele_Click);
    connect(CmdQcls, &QPushButton::clicked, this, &FrmHylx::CmdQcls_Click);
    connect(CmdSend, &QPushButton::clicked, this, &FrmHylx::CmdSend_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmHylx::CmdExit_Click);

    auto* member = withListButton(TxtHymc, CmdHybm);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("会员姓名"), this), 0, 0);
    fields->addLayout(member, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("登录时间"), this), 0, 2);
    fields->addWidget(TxtDlsj, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("联系时间"), this), 0, 4);
    fields->addWidget(TxtLxsj, 0, 5);
    fields->addWidget(new QLabel(QStringLiteral("联系内容"), this), 1, 0);
    fields->addWidget(TxtLxnr, 1, 1, 1, 5);
    fields->addWidget(ChkHylx, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("联系结果说明"), this), 3, 0);
    fields->addWidget(TxtLxjg, 3, 1, 1, 5);
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttonColumn({CmdSave, CmdEdit, CmdDele, CmdQcls, CmdSend, CmdExit}));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(MSFGrid, 1);
    resize(ui::px(11805), ui::px(7125));

    setTabChain({TxtHymc, CmdHybm, TxtDlsj, TxtLxsj, TxtLxnr, ChkHylx, TxtLxjg, CmdSave, CmdEdit, CmdDele, CmdQcls,
                 CmdSend, CmdExit});
    auto* keys = new EntryKeys(this, [this](QWidget* c) { return onEnter(c); });
    // Enter in each watched control is handed to onEnter.
    keys->watch({TxtHymc, TxtDlsj, TxtLxsj, TxtLxnr, ChkHylx, TxtLxjg});
    // Fires on every change of the name, setText included, so each method that sets a member sets
    // the name first and the code after.
    connect(TxtHymc, &QLineEdit::textChanged, this, &FrmHylx::nameTyped);
    // A result written down means the contact is done; the tick stays the
    // operator's to change.
    connect(TxtLxjg, &QPlainTextEdit::textChanged, this,
            [this] { ChkHylx->setChecked(!TxtLxjg->toPlainText().trimmed().isEmpty()); });

    Qpcls();
}

void FrmHylx::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Focus goes to the name box on the first show only.
    if (m_shown)
        return;
    m_shown = true;
    TxtHymc->setFocus();
}

void FrmHylx::Qpcls()
{
    TxtLxnr->clear();
    TxtLxjg->clear();
    TxtHymc->clear();
    setPickerDate(TxtDlsj, core::clock::today());
    // A new contact defaults to an entry date of today and a contact date three days on.
    setPickerDate(TxtLxsj, core::clock::today().addDays(3));
    LabHybm->clear();
    ChkHylx->setChecked(false);
    MSFGrid->clearRows();
    m_rowMembers.clear();
    // Mailing stays off until a contact is clicked in the grid.
    CmdSend->setEnabled(false);
}

void FrmHylx::nameTyped()
{
    MSFGrid->clearRows();
    // A new name is no longer the member chosen before: nothing is filed
    // under him until a member is picked again.
    LabHybm->clear();
    m_rowMembers.clear();
    const QString name = TxtHymc->text().trimmed();
    // A single character is too little to search by: the grid, code and row members stay empty.
    if (name.size() < 2)
        return;
    NamedContacts found;
    // A failed or empty lookup leaves the grid, code and row members empty.
    if (!guarded([&] { found = contactsOfName(core::session().db(), name); }) || found.rows.empty())
        return;
    MSFGrid->setData(std::move(found.rows));
    m_rowMembers = std::move(found.members);
    // found.member fills the code; when the rows belong to several members, each row's own member
    // comes from m_rowMembers.
    LabHybm->setText(found.member);
}

void FrmHylx::setMember(const QString& code, const QString& name)
{
    // The name goes first so that nameTyped, which clears LabHybm, runs before the code is set and
    // cannot undo it.
    TxtHymc->setText(name);
    LabHybm->setText(code);
}

void FrmHylx::MsfAdd()
{
    std::vector<QStringList> rows;
    // On a database error rows stays empty and the grid is cleared.
    guarded([&] { rows = contactsOfMember(core::session().db(), LabHybm->text().trimmed()); });
    MSFGrid->setData(std::move(rows));
    // Rows listed by member code all belong to LabHybm, so no row carries its own member.
    m_rowMembers.clear();
}

void FrmHylx::takeMember(const QString& code, const QString& name)
{
    // Name first: nameTyped may list by name and clears the code; the code set next and MsfAdd
    // then list this member's contacts only.
    TxtHymc->setText(name);
    LabHybm->setText(code);
    MsfAdd();
    TxtDlsj->setFocus();
}

void FrmHylx::FindHY()
{
    QPointer<FrmHylx> self(this);
    // The result list is laid out here, and errors of the search are shown as warnings.
    SearchCall call{TxtHymc->text(), TxtHymc, this, kTag,
                    PickerLayout{QStringLiteral("选择会员"), QStringLiteral("<会员编码|<会员姓名|<联系电话"),
                                 {3000, 1400, 2000}},
                    msgbox::ErrorVariant::Warning};
    searchMembers(call, [self](const db::MemberHit& h) {
        // The guarded pointer stops the callback once the window is gone; code and name are
        // trimmed before use.
        if (self)
            self->takeMember(h.code.trimmed(), h.name.trimmed());
    });
}

void FrmHylx::CmdHybm_Click()
{
    QPointer<FrmHylx> self(this);
    pickMember(this, kTag, QStringLiteral("请选择会员和姓名"), QStringLiteral("会员资料尚未登录，会员联系不能使用"), CmdExit,
        [self](const Choice& c) {
            if (self)
                self->takeMember(c.code(), c.name());
        });
}

void FrmHylx::MSFGrid_Click(int row)
{
    if (!isDataRow(MSFGrid, row))
        return;
    // Rows found by a name shared by several members carry their own member.
    const QString member =
        size_t(row) <= m_rowMembers.size() ? m_rowMembers[size_t(row) - 1] : LabHybm->text().trimmed();
    // Column 0 holds the contact date in kDateFormat.
    const QDate date = QDate::fromString(MSFGrid->text(row, 0).trimmed(), kDateFormat);
    std::optional<Contact> c;
    QString name;
    {
        WaitCursor wait;
        // The contact and the member's name are read under one guard; any failure returns with the
        // boxes as they were.
        if (!guarded([&] {
                db::Database& d = core::session().db();
                c = findContact(d, member, date);
                if (c)
                    name = db::lookup::find(d, db::lookup::Key::HyName, c->member).value_or(QString()).trimmed();
            }))
            return;
    }
    // No such contact in the database: nothing changes.
    if (!c)
        return;
    CmdSend->setEnabled(true);
    // When the name differs, setting it runs nameTyped, which refills or clears the grid and
    // empties LabHybm and m_rowMembers. That is why the member was taken above and the code is set
    // just after.
    TxtHymc->setText(name);
    LabHybm->setText(c->member);
    setPickerDate(TxtLxsj, c->date);
    TxtLxnr->setPlainText(c->content);
    // Setting the result fires its handler and sets the tick from the text; the stored done flag
    // below then overrides it.
    TxtLxjg->setPlainText(c->result);
    setPickerDate(TxtDlsj, c->entered);
    ChkHylx->setChecked(c->done);
}

bool FrmHylx::onEnter(QWidget* control)
{
    // An empty name does nothing, and Enter is still taken as handled.
    if (control == TxtHymc) {
        if (!TxtHymc->text().trimmed().isEmpty())
            FindHY();
    } else if (control == TxtDlsj) {
        TxtLxsj->setFocus();
    } else if (control == TxtLxsj) {
        focusSelect(TxtLxnr);
    } else if (control == ChkHylx) {
        focusSelect(TxtLxjg);
    } else if (control == TxtLxnr || control == TxtLxjg) {
        // Enter starts a new line once the box has a first one.
        return static_cast<QPlainTextEdit*>(control)->toPlainText().isEmpty();
    } else {
        return false;
    }
    return true;
}

bool FrmHylx::SrNrJy()
{
    // The texts are put back trimmed, so the boxes show what will be stored.
    TxtLxnr->setPlainText(TxtLxnr->toPlainText().trimmed());
    const QString result = TxtLxjg->toPlainText().trimmed();
    // The tick is read before the result is put back, because setting the result runs the handler
    // that sets the tick from it; it is restored afterwards.
    const bool done = ChkHylx->isChecked();
    TxtLxjg->setPlainText(result);
    ChkHylx->setChecked(done);
    LabHybm->setText(LabHybm->text().trimmed());
    // A name typed without choosing a member names nobody.
    if (TxtHymc->text().trimmed().isEmpty() || LabHybm->text().isEmpty()) {
        msgbox::info(QStringLiteral("请选择输入正确的会员"));
        CmdHybm->setFocus();
        return false;
    }
    if (TxtLxnr->toPlainText().isEmpty()) {
        msgbox::info(QStringLiteral("请输入与会员内容"));
        focusSelect(TxtLxnr);
        return false;
    }
    return true;
}

Contact FrmHylx::contactFromControls() const
{
    QString result = TxtLxjg->toPlainText().trimmed();
    // An empty result is stored as a single blank.
    if (result.isEmpty())
        result = QStringLiteral(" ");
    // Member code, contact date, content, done flag, result and entry date all come from the
    // controls as they stand now.
    return {LabHybm->text().trimmed(), pickerDate(TxtLxsj), TxtLxnr->toPlainText().trimmed(), ChkHylx->isChecked(),
            result, pickerDate(TxtDlsj)};
}

void FrmHylx::afterWrite()
{
    TxtLxnr->clear();
    TxtLxjg->clear();
    ChkHylx->setChecked(false);
    setPickerDate(TxtDlsj, core::clock::today());
    // Both dates go back to today, unlike the clear, which sets the contact date three days on.
    setPickerDate(TxtLxsj, core::clock::today());
    // The grid is listed again for the member still in LabHybm, so the write shows at once.
    MsfAdd();
    CmdHybm->setFocus();
}

void FrmHylx::CmdSave_Click()
{
    // Confirmation is asked before the checks.
    if (!yes(QStringLiteral("确认保存吗？")) || !SrNrJy())
        return;
    // Done is the starting value; only a returned Exists stops the clearing below.
    ContactWrite outcome = ContactWrite::Done;
    if (!guardedWaiting([&] { outcome = insertContact(core::session().db(), contactFromControls()); }))
        return;
    if (outcome == ContactWrite::Exists) {
        msgbox::info(QStringLiteral("系统中相同联系的会员联系资料已经保存，可以修改"));
        CmdEdit->setFocus();
        return;
    }
    afterWrite();
}

void FrmHylx::CmdEdit_Click()
{
    if (!yes(QStringLiteral("确认修改吗？")) || !SrNrJy())
        return;
    ContactWrite outcome = ContactWrite::Done;
    // The contact written is the one of the current code and contact date in the boxes, which need
    // not be the row last clicked.
    if (!guardedWaiting([&] { outcome = updateContact(core::session().db(), contactFromControls()); }))
        return;
    if (outcome == ContactWrite::Missing) {
        msgbox::info(QStringLiteral("系统中没有登录此会员联系资料，不能修改"));
        CmdSave->setFocus();
        return;
    }
    afterWrite();
}

void FrmHylx::CmdDele_Click()
{
    if (!yes(QStringLiteral("确认删除吗？")) || !SrNrJy())
        return;
    ContactWrite outcome = ContactWrite::Done;
    // Only the member code and the contact date name the contact to delete, though the checks
    // above still require a content.
    if (!guardedWaiting(
            [&] { outcome = deleteContact(core::session().db(), LabHybm->text(), pickerDate(TxtLxsj)); }))
        return;
    if (outcome == ContactWrite::Missing) {
        msgbox::info(QStringLiteral("系统中没有登录此会员联系资料，不能删除"));
        CmdSave->setFocus();
        return;
    }
    // After a delete everything is cleared, the member included.
    Qpcls();
    CmdHybm->setFocus();
}

void FrmHylx::CmdQcls_Click()
{
    Qpcls();
    TxtHymc->setFocus();
}

void FrmHylx::CmdSend_Click()
{
    // The name box must hold a member; the address is then looked up by the code in LabHybm.
    if (TxtHymc->text().trimmed().isEmpty()) {
        msgbox::warning(QStringLiteral("请选定发件人姓名"));
        return;
    }
    std::optional<QString> address;
    if (!guarded([&] { address = memberMailAddress(core::session().db(), LabHybm->text().trimmed()); }))
        return;
    if (!address) {
        msgbox::warning(QStringLiteral("该会员没有登录或没有登录信箱信息"));
        return;
    }
    sendMail(TxtHymc->text().trimmed(), *address);
}

void FrmHylx::sendMail(const QString& name, const QString& address)
{
    // Opens the mail window under the tag Hycxlx with this single recipient.
    ui::openMailSender(this, QStringLiteral("Hycxlx"), {{name, address}});
}

void FrmHylx::CmdExit_Click()
{
    // Column widths are saved under this window's number first.
    ui::WriteColW(MSFGrid, kWindowNumber, 5);
    // The till or the reminder that opened it gets it back; the menus
    // otherwise.
    host().close(this);
}

}  // namespace relations
