/*
 * Searches contacts with members by contact-date range, done or not, member name and the text of
 * the contact and of its result, and lists them in the grid. Clicking a row copies that contact
 * into the boxes and records its member and date in m_clicked, which is what 修改 and 删除 act on.
 * Every new search, clear or member choice resets it. The member can be found by typing and Enter
 * or from the list button, and both paths end in chosen(). The listed members can be mailed, and
 * the grid's column widths are read at start and written back on exit.
 */
#include "relations/contact_query_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "db/search.h"
#include "ui/grid_widths.h"
#include "relations/contact_data.h"
#include "ui/mail_sender.h"
#include "masterdata/recipients.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/msgbox.h"
#include "ui/picker_window.h"
#include "ui/placement.h"
#include "ui/search_pick.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace relations {

using namespace ui;

namespace {

// Passed as the tag to both member searches of this window.
const QString kTag = QStringLiteral("FHybm");

}  // namespace

FrmFdlx::FrmFdlx(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmFdlx"));
    setWindowTitle(QStringLiteral("与会员联系情况查询浏览"));

    TxtQssj = datePicker(this, "TxtQssj");
    TxtJzsj = datePicker(this, "TxtJzsj");
    OptYlx = optionButton(this, "OptYlx", QStringLiteral("已联系"), true);
    OptWlx = optionButton(this, "OptWlx", QStringLiteral("未联系"));
    TxtHymc = lineEdit(this, "TxtHymc", 5, QStringLiteral("在此输入会员的编码、姓名或电话后点击回车键，可以快速输入"));
    CmdHybm = listButton(this, "CmdHybm");
    TxtHybm = lineEdit(this, "TxtHybm", 15);
    // Holds the chosen or clicked member's code out of sight; only the name box is shown.
    TxtHybm->hide();
    TxtLxnr = memo(this, "TxtLxnr", 200);
    TxtLxqk = memo(this, "TxtLxqk", 200);

    MSFGrid = new FlexGrid(this);
    MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
    MSFGrid->setFormatString(QStringLiteral("<会员编码|<会员姓名|<联系时间|<联系内容|<联系情况"));
    MSFGrid->setRowHeight(300);
    // Column widths saved under this window number are read over the format's defaults;
    // CmdExit_Click writes them back under the same number and column count.
    ui::ReadColW(MSFGrid, kWindowNumber, 5);
    connect(MSFGrid, &FlexGrid::rowClicked, this, &FrmFdlx::MSFGrid_Click);

    CmdSeek = commandButton(this, "CmdSeek", QStringLiteral("查询(&F)"));
    CmdQcls = commandButton(this, "CmdQcls", QStringLiteral("清屏(&Q)"));
    CmdSend = commandButton(this, "CmdSend", QStringLiteral("发送电子邮件"));
    CmdEdit = commandButton(this, "CmdEdit", QStringLiteral("修改(&E)"));
    CmdDele = commandButton(this, "CmdDele", QStringLiteral("删除(&D)"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("退出(&T)"));
    connect(CmdSeek, &QPushButton::clicked, this, &FrmFdlx::CmdSeek_Click);
    connect(CmdQcls, &QPushButton::clicked, this, [this] {
        Qpcls();
        TxtHymc->setFocus();
    });
    connect(CmdSend, &QPushButton::clicked, this, &FrmFdlx::CmdSend_Click);
    connect(CmdEdit, &QPushButton::clicked, this, &FrmFdlx::CmdEdit_Click);
    connect(CmdDele, &QPushButton::clicked, this, &FrmFdlx::CmdDele_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmFdlx::CmdExit_Click);
    connect(CmdHybm, &QPushButton::clicked, this, &FrmFdlx::CmdHybm_Click);
    // Picking done or not done sends the cursor on to the name box with its text selected.
    for (QRadioButton* o : {OptYlx, OptWlx})
        connect(o, &QRadioButton::clicked, this, [this] { focusSelect(TxtHymc); });

    auto* name = withListButton(TxtHymc, CmdHybm);
    auto* criteria = new QGridLayout;
    criteria->addWidget(rangeFrame(this, QStringLiteral("查询联系时间区间"), TxtQssj, TxtJzsj), 0, 0, 1, 2);
    criteria->addWidget(optionFrame(this, QStringLiteral("联系情况"), {OptYlx, OptWlx}), 0, 2);
    criteria->addWidget(new QLabel(QStringLiteral("会员名称"), this), 0, 3);
    criteria->addLayout(name, 0, 4);
    criteria->addWidget(new QLabel(QStringLiteral("联系事项内容"), this), 1, 0);
    criteria->addWidget(TxtLxnr, 1, 1, 1, 4);
    criteria->addWidget(new QLabel(QStringLiteral("联系结果反馈"), this), 2, 0);
    criteria->addWidget(TxtLxqk, 2, 1, 1, 4);
    auto* top = new QHBoxLayout;
    top->addLayout(criteria, 1);
    top->addLayout(buttonColumn({CmdSeek, CmdQcls, CmdSend, CmdEdit, CmdDele, CmdExit}));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(MSFGrid, 1);
    resize(ui::px(9375), ui::px(6825));

    setTabChain({TxtQssj, TxtJzsj, OptYlx, OptWlx, TxtHymc, CmdHybm, TxtLxnr, TxtLxqk, CmdSeek, CmdQcls, CmdSend, CmdEdit,
                 CmdDele, CmdExit, MSFGrid});
    // Enter in each watched box is handed to onEnter, which moves the cursor on through the
    // criteria.
    auto* keys = new EntryKeys(this, [this](QWidget* c) { return onEnter(c); });
    keys->watch({TxtQssj, TxtJzsj, TxtHymc, TxtLxnr, TxtLxqk});
    // Starts with empty criteria, the default date window and an empty grid.
    Qpcls();
}

void FrmFdlx::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Placing and first focus happen on the first show only, not each time the window is shown
    // again.
    if (m_shown)
        return;
    m_shown = true;
    placeTopCentred(this);
    TxtQssj->setFocus();
}

void FrmFdlx::Qpcls()
{
    // The default window runs from today to the same day a month on; QDate::addMonths falls back
    // to the month's last day when that day does not exist.
    const QDate today = core::clock::today();
    setPickerDate(TxtQssj, today);
    setPickerDate(TxtJzsj, today.addMonths(1));
    TxtHybm->clear();
    TxtHymc->clear();
    TxtLxnr->clear();
    TxtLxqk->clear();
    MSFGrid->clearRows();
    // Nothing is clicked once the grid is emptied, so edit and delete refuse until a row is
    // clicked again.
    m_clicked.reset();
}

bool FrmFdlx::onEnter(QWidget* control)
{
    // Returns true when Enter is handled here; false leaves it to the control.
    if (control == TxtQssj) {
        TxtJzsj->setFocus();
    } else if (control == TxtJzsj) {
        OptYlx->setFocus();
    } else if (control == TxtHymc) {
        // An empty name skips the member search; otherwise the typed code, name or phone is
        // searched and the hit goes to chosen().
        if (TxtHymc->text().trimmed().isEmpty())
            TxtLxnr->setFocus();
        else
            FindHY();
    } else if (control == TxtLxnr) {
        focusSelect(TxtLxqk);
    } else if (control == TxtLxqk) {
        CmdSeek->setFocus();
    } else {
        return false;
    }
    return true;
}

void FrmFdlx::chosen(const QString& code, const QString& name)
{
    TxtHybm->setText(code.trimmed());
    TxtHymc->setText(name.trimmed());
    // A member chosen to search by is no contact to correct.
    m_clicked.reset();
    TxtHymc->setFocus();
}

void FrmFdlx::FindHY()
{
    // The search may answer after the window is gone; the guarded pointer makes the callback do
    // nothing then.
    QPointer<FrmFdlx> self(this);
    PickerLayout layout = memberSearchLayout();
    // Three column widths for the result list, set over the shared member-search layout.
    layout.colWidths = {3000, 1400, 2000};
    const SearchCall call{TxtHymc->text(), TxtHymc, this, kTag, layout};
    searchMembers(call, [self](const db::MemberHit& h) {
        if (self)
            self->chosen(h.code, h.name);
    });
}

void FrmFdlx::CmdHybm_Click()
{
    QPointer<FrmFdlx> self(this);
    pickMember(this, kTag, QStringLiteral("请选择会员和姓名"), QStringLiteral("会员资料尚未登录,不能使用"), CmdExit,
        [self](const Choice& c) {
            if (self)
                self->chosen(c.code(), c.name());
        });
}

void FrmFdlx::CmdSeek_Click()
{
    // Every criterion is taken from the boxes as they stand; name and both texts are trimmed, so
    // blanks alone count as empty.
    ContactQuery q;
    q.from = pickerDate(TxtQssj);
    q.to = pickerDate(TxtJzsj);
    q.done = OptYlx->isChecked();
    q.name = TxtHymc->text().trimmed();
    q.content = TxtLxnr->toPlainText().trimmed();
    q.result = TxtLxqk->toPlainText().trimmed();
    std::vector<QStringList> rows;
    // If the query fails, guardedWaiting returns false and the grid keeps what it showed.
    if (!guardedWaiting([&] { rows = contactQueryRows(core::session().db(), q); }))
        return;
    // No rows: the old list is cleared too, so it can't be mistaken for this search's result.
    if (rows.empty()) {
        MSFGrid->clearRows();
        m_clicked.reset();
        msgbox::info(QStringLiteral("没有符合查询内容的记录"));
        return;
    }
    WaitCursor wait;
    MSFGrid->setData(std::move(rows));
    // Rows of an earlier list no longer match the grid, so the earlier click is forgotten.
    m_clicked.reset();
}

void FrmFdlx::MSFGrid_Click(int row)
{
    // Header and rows without data are ignored.
    if (!isDataRow(MSFGrid, row))
        return;
    TxtHybm->setText(MSFGrid->text(row, 0).trimmed());
    TxtHymc->setText(MSFGrid->text(row, 1).trimmed());
    // Column 2 holds the contact date as yyyy-MM-dd; text in another form gives an invalid QDate,
    // which is then what edit and delete use.
    const QDate date = QDate::fromString(MSFGrid->text(row, 2).trimmed(), QStringLiteral("yyyy-MM-dd"));
    m_clicked = Clicked{TxtHybm->text(), date};
    // Both ends of the range are set to the clicked date, so searching again narrows the list to
    // that day.
    setPickerDate(TxtQssj, date);
    setPickerDate(TxtJzsj, date);
    setMemoText(TxtLxnr, MSFGrid->text(row, 3).trimmed());
    setMemoText(TxtLxqk, MSFGrid->text(row, 4).trimmed());
}

void FrmFdlx::CmdEdit_Click()
{
    // Only the contact clicked in the grid is corrected, never one the
    // search boxes happen to name.
    const QString member = m_clicked ? m_clicked->member : QString();
    // With nothing clicked the code is empty; any code shorter than three characters is refused
    // the same way.
    if (member.size() < 3) {
        msgbox::info(QStringLiteral("请用鼠标点击窗口下方的内容，进行修改"));
        return;
    }
    // An empty result is stored as a blank, and the contact as not done.
    const bool done = !TxtLxqk->toPlainText().trimmed().isEmpty();
    const QString content = TxtLxnr->toPlainText().trimmed();
    if (content.isEmpty()) {
        msgbox::info(QStringLiteral("联系内容不能为空"));
        TxtLxnr->setFocus();
        return;
    }
    Contact c;
    c.member = member;
    c.date = m_clicked->date;
    // The content is stored as typed, while the check above used it trimmed.
    c.content = TxtLxnr->toPlainText();
    c.done = done;
    // Example: a result of only blanks counts as none, so done is false and a single blank is
    // stored.
    c.result = done ? TxtLxqk->toPlainText() : QStringLiteral(" ");
    ContactWrite outcome = ContactWrite::Missing;
    // A database error returns here with the boxes as they were.
    if (!guardedWaiting([&] { outcome = updateContact(core::session().db(), c); }))
        return;
    if (outcome == ContactWrite::Missing) {
        msgbox::info(QStringLiteral("系统中没有登录此会员联系资料，不能修改"));
        return;
    }
    TxtLxnr->clear();
    TxtLxqk->clear();
    // Clearing also empties the grid and the click, so the changed row has to be found by a new
    // search.
    Qpcls();
    TxtQssj->setFocus();
}

void FrmFdlx::CmdDele_Click()
{
    // The confirmation comes first; a missing click is reported only after it is answered yes.
    if (!msgbox::question(QStringLiteral("确认删除吗？")))
        return;
    const QString member = m_clicked ? m_clicked->member : QString();
    if (member.size() < 3) {
        msgbox::info(QStringLiteral("请用鼠标点击窗口下方的内容，进行修改"));
        return;
    }
    ContactWrite outcome = ContactWrite::Missing;
    // The contact is named only by the clicked member and date, not by anything in the boxes.
    if (!guardedWaiting([&] { outcome = deleteContact(core::session().db(), member, m_clicked->date); }))
        return;
    if (outcome == ContactWrite::Missing) {
        msgbox::info(QStringLiteral("系统中没有登录此会员联系资料，不能删除"));
        return;
    }
    Qpcls();
    TxtQssj->setFocus();
}

void FrmFdlx::CmdSend_Click()
{
    // Row 0 is the header: with no data row there is nobody to mail.
    if (MSFGrid->rows() < 2)
        return;
    // The members of the contacts shown.
    QStringList codes;
    // Codes are taken untrimmed from column 0, one per row, so a member listed with several
    // contacts is passed once for each.
    for (int r = 1; r < MSFGrid->rows(); ++r)
        codes << MSFGrid->text(r, 0);
    std::vector<core::Recipient> people;
    if (!guarded([&] { people = masterdata::membersCoded(core::session().db(), codes); }))
        return;
    // An empty list is reported as the members having no mailbox.
    if (people.empty()) {
        msgbox::warning(QStringLiteral("联系的会员没有信箱地址"));
        return;
    }
    // The mail window is opened under the tag LxCx with the recipients moved into it.
    ui::openMailSender(this, QStringLiteral("LxCx"), std::move(people));
}

void FrmFdlx::CmdExit_Click()
{
    // Column widths are saved before the host closes the window.
    ui::WriteColW(MSFGrid, kWindowNumber, 5);
    host().close(this);
}

}  // namespace relations
