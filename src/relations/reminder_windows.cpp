/*
 * Builds the three reminder windows on one base class. ReminderWindow sets up the grid, the
 * optional status list over column 0 and the button row, and each subclass supplies rows() and,
 * where it has a status list, mark(). load() commits any open status choice and disables the
 * buttons while it reads. It replaces the grid only when the read succeeds. A click on column 0 of
 * a data row floats the list over that cell, and commitStatus() writes the choice back through
 * mark() on focus loss, another click, a reload or exit. The exit handlers store the column widths
 * and may save every mark; sendTo() checks the counts before opening the mail sender.
 */
#include "relations/reminder_windows.h"

#include "core/session.h"
#include "db/database.h"
#include "ui/export.h"
#include "ui/export_grid.h"
#include "ui/grid_widths.h"
#include "ui/mail_sender.h"
#include "ui/activation.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"
#include "ui/msgbox.h"
#include "ui/palette.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace relations {

using namespace ui;

namespace {

// Shared by the tinted window background and the status list's base colour.
const QColor kReminderColour{0xC0, 0xC0, 0xFF};  // &HFFC0C0

}  // namespace

ReminderWindow::ReminderWindow(const Setup& setup, QWidget* parent) : QWidget(parent), m_setup(setup)
{
    setObjectName(QString::fromLatin1(setup.name));
    setWindowTitle(setup.caption);
    // The palette's Window colour only paints once auto-fill is on, so both steps are needed.
    if (setup.tinted) {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, kReminderColour);
        setPalette(p);
    }
    MSFGrid = new FlexGrid(this);
    MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
    MSFGrid->setFormatString(setup.formatString);
    MSFGrid->setRowHeight(300);
    MSFGrid->setToolTip(setup.tip);
    // One width per column; the same count is handed to ReadColW and WriteColW.
    for (size_t c = 0; c < setup.widths.size(); ++c)
        MSFGrid->setColWidth(int(c), setup.widths[c]);
    // The model's rows exclude the header, so the first data row (model row 0) arrives as row 1,
    // matching the grid's header-at-0 numbering.
    connect(MSFGrid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { MSFGrid_Click(i.row() + 1, i.column()); });

    // A window without status words (FrmTxSr) gets no list; CboLxZt stays null and every list path
    // checks for that.
    if (!setup.statuses.isEmpty()) {
        CboLxZt = combo(this, "CboLxZt", false);
        QStringList sorted = setup.statuses;
        // The sort only orders the display; commitStatus compares the chosen text with the
        // unsorted first word, so order here cannot change which word means done.
        sorted.sort();
        CboLxZt->addItems(sorted);
        paintBase(CboLxZt, kReminderColour);
        QFont f = CboLxZt->font();
        f.setPointSizeF(10.5);
        CboLxZt->setFont(f);
        CboLxZt->hide();
        // Lets eventFilter commit the choice when the list loses focus.
        CboLxZt->installEventFilter(this);
    }
    resize(ui::px(11805), ui::px(7125));
    // Back from the contact, pre-order or mail window the rows are read
    // again: what was done there shows here and is not written over.
    onActivation(this, [this] { load(); });
}

void ReminderWindow::buttons(std::initializer_list<QPushButton*> list, QPushButton* defaultButton)
{
    m_buttons = list;
    m_default = defaultButton;
    if (m_default) {
        m_default->setDefault(true);
        // The grid takes Enter for itself; here it belongs to the default button.
        MSFGrid->installEventFilter(this);
    }
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : list)
        row->addWidget(b);
    // The layout is created here, so each subclass calls buttons() once, from its constructor,
    // after making its buttons.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MSFGrid, 1);
    layout->addLayout(row);
    // Stored widths for this window number replace the setup widths; WriteColW stores them back on
    // exit.
    ui::ReadColW(MSFGrid, m_setup.windowNumber, int(m_setup.widths.size()));
}

void ReminderWindow::load()
{
    // A choice still open belongs to the rows as they were.
    commitStatus();
    // Disabled buttons also stop pressDefault(), so Enter does nothing during the read.
    for (QPushButton* b : m_buttons)
        b->setEnabled(false);
    std::vector<QStringList> fresh;
    bool read = false;
    {
        WaitCursor wait;
        // guarded() returning false means rows() did not finish, and fresh is then ignored.
        read = guarded([&] { fresh = rows(); });
    }
    // A failed read leaves the rows (and their marks) as they were.
    if (read)
        MSFGrid->setData(std::move(fresh));
    for (QPushButton* b : m_buttons)
        b->setEnabled(true);
}

// The base has no marks: an empty list makes commitStatus write no cells.
QStringList ReminderWindow::mark(int, bool)
{
    return {};
}

bool ReminderWindow::hasRows() const
{
    // Row 0 is the header, so more than one row means at least one data row.
    return MSFGrid->rows() > 1;
}

void ReminderWindow::MSFGrid_Click(int row, int col)
{
    // Commits first, so a pending choice goes to the previously clicked row, not the new one.
    commitStatus();
    m_row = row;
    if (!CboLxZt)
        return;
    if (col != 0) {
        CboLxZt->hide();
        return;
    }
    // Clicks on the header or below the data leave the list hidden.
    if (!isDataRow(MSFGrid, row))
        return;
    MSFGrid->setRow(row);
    MSFGrid->setCol(0);
    // The list is a child of the window, not of the grid, so the cell rectangle is moved into
    // window coordinates. The height is the list's own rather than the cell's.
    const QRect cell = MSFGrid->cellRect().translated(MSFGrid->mapTo(this, QPoint(0, 0)));
    CboLxZt->setGeometry(cell.left(), cell.top(), cell.width(), CboLxZt->sizeHint().height());
    setComboText(CboLxZt, MSFGrid->text(row, 0));
    CboLxZt->show();
    CboLxZt->raise();
    CboLxZt->setFocus();
}

void ReminderWindow::commitStatus()
{
    if (!CboLxZt || !CboLxZt->isVisible())
        return;
    if (isDataRow(MSFGrid, m_row)) {
        // Grid row to data index: grid row 3 is data row 2. The row counts as done only when the
        // text equals the first status word.
        const QStringList cells = mark(m_row - 1, CboLxZt->currentText() == m_setup.statuses.value(0));
        for (int c = 0; c < cells.size(); ++c)
            MSFGrid->setText(m_row, c, cells[c]);
    }
    CboLxZt->hide();
}

bool ReminderWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Opening the list's drop-down moves focus with PopupFocusReason; committing then would hide
    // the list mid-choice.
    if (watched == CboLxZt && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        commitStatus();
    // Enter is consumed here so the grid does not act on it, and it presses the default button
    // instead.
    if (watched == MSFGrid && event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        pressDefault();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ReminderWindow::keyPressEvent(QKeyEvent* event)
{
    // Reaches here from the window and the status list; the command
    // buttons take their own Enter.
    if (m_default && isEnter(event)) {
        pressDefault();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReminderWindow::pressDefault()
{
    // Buttons disabled by load() are not clicked.
    if (m_default && m_default->isEnabled())
        m_default->click();
}

void ReminderWindow::WriteColW()
{
    ui::WriteColW(MSFGrid, m_setup.windowNumber, int(m_setup.widths.size()));
}

void ReminderWindow::closeWindow()
{
    host().close(this);
}

void ReminderWindow::sendTo(Reminder which, const QString& tag, const QString& empty, const QString& noAddress,
                            const QString& subject, const QString& body)
{
    // An empty grid sends nothing and shows no message.
    if (!hasRows())
        return;
    std::vector<core::Recipient> people;
    bool any = false;
    // The count comes from the database, not the grid; addresses are read only when the count is
    // above zero. A failed read returns silently here.
    if (!guarded([&] {
            db::Database& d = core::session().db();
            any = reminderCount(d, which) > 0;
            if (any)
                people = reminderAddressees(d, which);
        }))
        return;
    // Two cases: nothing to remind of, or something to remind of with nobody having an address.
    if (!any) {
        msgbox::warning(empty);
        return;
    }
    if (people.empty()) {
        msgbox::warning(noAddress);
        return;
    }
    // The reminder's own greeting, ready to send, where it has one.
    if (subject.isEmpty())
        ui::openMailSender(this, tag, std::move(people));
    else
        ui::openMailSender(this, tag, std::move(people), subject, body);
}

// --- 客户联系提醒 ---

FrmTxlx::FrmTxlx(QWidget* parent)
    : ReminderWindow({"FrmTxlx", QStringLiteral("客户联系提醒"), kWindowNumber,
                      QStringLiteral("<联系状态|<会员姓名|<联系时间|<联系内容|<联系情况|<联系电话"),
                      {1800, 1200, 1200, 3700, 1200, 1800}, {QStringLiteral("已联系"), QStringLiteral("未联系")}, true,
                      QStringLiteral("用鼠标点联系状态栏，可直接编辑")},
                     parent)
{
    CmdHylx = commandButton(this, "CmdHylx", QStringLiteral("登录客户联系信息&D"));
    CmdPint = commandButton(this, "CmdPint", QStringLiteral("打印联系提醒信息&P"));
    CmdSend = commandButton(this, "CmdSend", QStringLiteral("发送电子邮件&S"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("退出&T"));
    connect(CmdHylx, &QPushButton::clicked, this, &FrmTxlx::CmdHylx_Click);
    connect(CmdPint, &QPushButton::clicked, this, &FrmTxlx::CmdPint_Click);
    connect(CmdSend, &QPushButton::clicked, this, &FrmTxlx::CmdSend_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmTxlx::CmdExit_Click);
    buttons({CmdHylx, CmdPint, CmdSend, CmdExit}, CmdExit);
}

std::vector<QStringList> FrmTxlx::rows()
{
    // The grid cells are built from the same rows m_marks keeps, so grid row i + 1 is m_marks row
    // i.
    m_marks.reload(contactReminderRows(core::session().db()));
    std::vector<QStringList> cells;
    for (const ContactReminderRow& row : m_marks.rows())
        cells.push_back(contactReminderCells(row));
    return cells;
}

QStringList FrmTxlx::mark(int index, bool done)
{
    // The mark stays in memory; only CmdExit_Click writes marks to the database.
    m_marks.setDone(index, done);
    return contactReminderCells(m_marks.at(index));
}

void FrmTxlx::CmdHylx_Click()
{
    host().open(QStringLiteral("FrmHylx"), this);
}

void FrmTxlx::CmdPint_Click()
{
    if (!hasRows())
        return;
    // Built once and kept for later prints; columns 0 to 5 take the Text property and a width of
    // 10.2.
    static const ui::ExportLayout layout = ui::simpleLayout(
        QStringLiteral("会员联系提醒一览表"),
        {QStringLiteral("联系状态"), QStringLiteral("会员姓名"), QStringLiteral("联系时间"), QStringLiteral("联系内容"),
         QStringLiteral("联系情况"), QStringLiteral("联系电话")},
        {{{0, 5}, ui::ExportLayout::Property::Text}, {{0, 5}, ui::ExportLayout::Property::Width, 10.2}});
    ui::ExportGrid(MSFGrid, layout, CmdPint);
}

void FrmTxlx::CmdSend_Click()
{
    sendTo(Reminder::Contacts, QStringLiteral("Swtx"), QStringLiteral("没有需要发送提醒内容的事项"),
           QStringLiteral("联系的会员没有信箱地址"), QString(), QString());
}

void FrmTxlx::CmdExit_Click()
{
    // Widths are stored first, so they are kept whatever the answer to the question or the result
    // of the save.
    WriteColW();
    // Puts a choice still in the list into m_marks before the save reads it.
    commitStatus();
    // When the save fails the window stays open, so the operator can try again; answering no
    // closes it and drops the unsaved marks.
    if (msgbox::question(QStringLiteral("如果联系状态已经修改，退出窗口前保存已经修改的内容吗？"))) {
        // Every changed mark, or none.
        if (!guardedWaiting([&] { saveContactMarks(core::session().db(), m_marks.rows()); }))
            return;
    }
    closeWindow();
}

// --- 会员预订商品交货提醒 ---

FrmTxYd::FrmTxYd(QWidget* parent)
    : ReminderWindow({"FrmTxYd", QStringLiteral("会员预订商品交货提醒"), kWindowNumber,
                      QStringLiteral("<付货状态|<订单号码|<销售部门|<交货时间|<会员姓名|<商品名称|>预订数量|<员工姓名|<联系电话"),
                      {2500, 2000, 1200, 1200, 1600, 1600, 1200, 1600, 1600},
                      {QStringLiteral("已付货"), QStringLiteral("未付货")}, true, QString()},
                     parent)
{
    CmdYdtx = commandButton(this, "CmdYdtx", QStringLiteral("登录会员预订商品信息&D"));
    CmdPint = commandButton(this, "CmdPint", QStringLiteral("打印联系提醒信息&P"));
    CmdSend = commandButton(this, "CmdSend", QStringLiteral(" 发送提醒电子信息&S"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("退出&T"));
    connect(CmdYdtx, &QPushButton::clicked, this, &FrmTxYd::CmdYdtx_Click);
    connect(CmdPint, &QPushButton::clicked, this, &FrmTxYd::CmdPint_Click);
    connect(CmdSend, &QPushButton::clicked, this, &FrmTxYd::CmdSend_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmTxYd::CmdExit_Click);
    buttons({CmdYdtx, CmdPint, CmdSend, CmdExit}, CmdExit);
}

std::vector<QStringList> FrmTxYd::rows()
{
    m_marks.reload(deliveryReminderRows(core::session().db()));
    std::vector<QStringList> cells;
    for (const DeliveryReminderRow& row : m_marks.rows())
        cells.push_back(deliveryReminderCells(row));
    return cells;
}

QStringList FrmTxYd::mark(int index, bool done)
{
    m_marks.setDone(index, done);
    return deliveryReminderCells(m_marks.at(index));
}

void FrmTxYd::CmdYdtx_Click()
{
    // Returning from that window triggers the activation reload, which shows its changes.
    host().open(QStringLiteral("FrmHwyd"), this);
}

void FrmTxYd::CmdPint_Click()
{
    if (!hasRows())
        return;
    static const ui::ExportLayout layout = ui::simpleLayout(
        QStringLiteral("会员预订货物提醒一览表"),
        {QStringLiteral("付货状态"), QStringLiteral("订单号码"), QStringLiteral("销售部门"), QStringLiteral("交货时间"),
         QStringLiteral("会员姓名"), QStringLiteral("商品名称"), QStringLiteral("订购数量"), QStringLiteral("员工姓名"),
         QStringLiteral("联系电话")},
        {{{0, 8}, ui::ExportLayout::Property::Text}, {{0, 8}, ui::ExportLayout::Property::Width, 11.2}});
    ui::ExportGrid(MSFGrid, layout, CmdPint);
}

void FrmTxYd::CmdSend_Click()
{
    // A subject is given, so the mail sender opens with this greeting filled in.
    sendTo(Reminder::Deliveries, QStringLiteral("Ydtx"), QStringLiteral("没有需要发送提醒内容的事项"),
           QStringLiteral("联系的会员没有信箱地址"), QStringLiteral("通知"),
           QStringLiteral("您预订的商品现在已经到货，请速与我们联系"));
}

void FrmTxYd::CmdExit_Click()
{
    WriteColW();
    // Same order as in FrmTxlx: widths, then the open choice, then the optional save of every
    // mark.
    commitStatus();
    if (msgbox::question(QStringLiteral("如果联系付货状态已经修改，退出窗口前保存已经修改的内容吗？"))) {
        if (!guardedWaiting([&] { saveDeliveryMarks(core::session().db(), m_marks.rows()); }))
            return;
    }
    closeWindow();
}

// --- 生日提醒浏览 ---

FrmTxSr::FrmTxSr(QWidget* parent)
    : ReminderWindow({"FrmTxSr", QStringLiteral("生日提醒浏览"), kWindowNumber,
                      QStringLiteral("<生日时间|<姓名|<性别|<民族|<学历|<家庭住址|<电话|<信箱|<身份识别"),
                      {1100, 1200, 1000, 1000, 1000, 2600, 1500, 1800, 1100}, {}, false, QString()},
                     parent)
{
    CmdHylx = commandButton(this, "CmdHylx", QStringLiteral("会员联系"));
    CmdSend = commandButton(this, "CmdSend", QStringLiteral("发送祝贺信息"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("关闭窗口"));
    connect(CmdHylx, &QPushButton::clicked, this, &FrmTxSr::CmdHylx_Click);
    connect(CmdSend, &QPushButton::clicked, this, &FrmTxSr::CmdSend_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmTxSr::CmdExit_Click);
    // No default button, so Enter is not redirected and the grid keeps its own key handling.
    buttons({CmdHylx, CmdSend, CmdExit});
}

std::vector<QStringList> FrmTxSr::rows()
{
    // Birthday rows carry no marks and are shown as read.
    return birthdayReminderRows(core::session().db());
}

void FrmTxSr::CmdHylx_Click()
{
    host().open(QStringLiteral("FrmHylx"), this);
}

void FrmTxSr::CmdSend_Click()
{
    sendTo(Reminder::Birthdays, QStringLiteral("Srtx"), QStringLiteral("没有需要发送祝贺内容的事项"),
           QStringLiteral("提醒的人员中没有信箱地址"), QStringLiteral("生日快乐"),
           QStringLiteral("值此您生日之际，我们恭祝您生日快乐，身体健康！"));
}

void FrmTxSr::CmdExit_Click()
{
    // There is no status list here, so nothing needs committing or saving.
    WriteColW();
    closeWindow();
}

}  // namespace relations
