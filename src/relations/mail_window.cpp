/*
 * Writes and sends one mail over SMTP. The window starts from the shop's mailbox and password and
 * derives the account and server from the sender address. Recipients given by the opener fill a
 * name list, and choosing one sets the address and puts a salutation in front of the body. Sending
 * checks the fields with checkMail, then runs the SMTP dialogue on a worker thread while a
 * progress dialogue's cancel raises a shared flag; sendingFinished frees the thread, reports the
 * outcome and emits sendingEnded. While m_worker is set, send and close do nothing and the
 * destructor cancels and waits.
 */
#include "relations/mail_window.h"

#include "core/log.h"
#include "core/mail.h"
#include "core/session.h"
#include "db/database.h"
#include "masterdata/shop_data.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/placement.h"
#include "ui/twips.h"
#include "ui/window_host.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace relations {

using namespace ui;

namespace {

QLabel* label(QWidget* parent, int index, const char* caption)
{
    // Object names are Label1_ followed by the index.
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QStringLiteral("Label1_%1").arg(index));
    return l;
}

}  // namespace

FrmMail::FrmMail(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmMail"));
    setWindowTitle(QStringLiteral("电子邮件发送程序"));
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(back);

    TxtFrom = lineEdit(this, "TxtFrom", 100, QStringLiteral("填写发信人电子信箱地址"));
    TxtPwd = passwordBox(this, "TxtPwd");
    TxtPwd->setAlignment(Qt::AlignCenter);
    TxtPwd->setToolTip(QStringLiteral("填写发信人电子信箱密码"));
    CboGetM = combo(this, "CboGetM", false);
    TxtTo = lineEdit(this, "TxtTo", 100);
    TxtSubject = lineEdit(this, "TxtSubject", 200);
    TxtContent = new QPlainTextEdit(this);
    TxtContent->setObjectName(QStringLiteral("TxtContent"));
    // Tab moves on instead of being typed into the body.
    TxtContent->setTabChangesFocus(true);
    for (QLineEdit* e : {TxtFrom, TxtPwd, TxtTo, TxtSubject})
        colourOnFocus(e);
    colourOnFocus(CboGetM);

    CmdSend = commandButton(this, "CmdSend", QStringLiteral("发送信件"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("关闭窗口"));
    connect(CmdSend, &QPushButton::clicked, this, &FrmMail::CmdSend_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmMail::CmdExit_Click);
    // activated fires only on the operator's choice, not when the list is refilled.
    connect(CboGetM, &QComboBox::activated, this, [this] { CboGetM_Click(); });

    TxtSmtpServer = lineEdit(this, "TxtSmtpServer", 100);
    TxtSmtpPort = lineEdit(this, "TxtSmtpPort", 5);
    TxtUser = lineEdit(this, "TxtUser", 100);
    ChkSmtp = new QCheckBox(QStringLiteral("SMTP服务器需要验证"), this);
    ChkSmtp->setObjectName(QStringLiteral("ChkSmtp"));
    TxtServerInf = new QPlainTextEdit(this);
    TxtServerInf->setObjectName(QStringLiteral("TxtServerInf"));
    TxtServerInf->setReadOnly(true);
    // The server's replies are kept for the failure message only; server,
    // port and account are the operator's to correct when the mailbox's
    // provider needs another server name or port (465, 587).
    TxtServerInf->hide();
    TxtSmtpServer->setToolTip(QStringLiteral("发信服务器：由发件人信箱地址自动得出，可以修改"));
    TxtSmtpPort->setToolTip(QStringLiteral("端口：465 为加密连接，其他端口使用 STARTTLS 加密"));

    auto* grid = new QGridLayout;
    grid->addWidget(label(this, 0, "发件人"), 0, 0);
    grid->addWidget(TxtFrom, 0, 1);
    grid->addWidget(label(this, 7, "信箱密码"), 0, 2);
    grid->addWidget(TxtPwd, 0, 3);
    grid->addWidget(label(this, 1, "收件人"), 1, 0);
    grid->addWidget(CboGetM, 1, 1);
    grid->addWidget(TxtTo, 1, 2, 1, 2);
    grid->addWidget(label(this, 2, "主题"), 2, 0);
    grid->addWidget(TxtSubject, 2, 1, 1, 3);
    grid->addWidget(label(this, 3, "邮件正文"), 3, 0, Qt::AlignTop);
    grid->addWidget(TxtContent, 3, 1, 1, 3);
    auto* server = new QHBoxLayout;
    server->addWidget(TxtSmtpServer, 3);
    server->addWidget(new QLabel(QStringLiteral("端口"), this));
    server->addWidget(TxtSmtpPort, 1);
    server->addWidget(new QLabel(QStringLiteral("帐号"), this));
    server->addWidget(TxtUser, 2);
    server->addWidget(ChkSmtp);
    grid->addWidget(new QLabel(QStringLiteral("发信服务器"), this), 4, 0);
    grid->addLayout(server, 4, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdSend);
    buttons->addWidget(CmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    resize(ui::px(9300), ui::px(4140));

    setTabChain({TxtFrom, TxtPwd, CboGetM, TxtTo, TxtSubject, TxtContent, TxtSmtpServer, TxtSmtpPort, TxtUser, ChkSmtp,
                 CmdSend, CmdExit});
    auto* keys = new EntryKeys(this, [this](QWidget* c) { return onEnter(c); });
    // TxtTo is not watched, so Enter there gets no handling of its own.
    keys->watch({TxtFrom, TxtPwd, CboGetM, TxtSubject, TxtContent});
    // A mail is free text: blanks stay wherever they are typed.
    for (QWidget* w : std::initializer_list<QWidget*>{TxtFrom, TxtPwd, CboGetM, TxtSubject, TxtContent})
        keys->keepBlanks(w);
    // The sender box's focus-out is intercepted in eventFilter to check the address.
    TxtFrom->installEventFilter(this);

    // Load
    Qpcls();
}

FrmMail::~FrmMail()
{
    // A mail still on its way is called off; the worker ends within a
    // moment, and must end before the window it reports to goes.
    if (m_worker) {
        // The flag is shared with the worker's progress callback, which returns false once it is
        // set.
        m_cancel->store(true);
        // Blocks until the thread has ended, which the cancel makes short.
        m_worker->wait();
        delete m_worker;
    }
}

void FrmMail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Centred across, the top at a fifth of the free height.
    placeChildBy(this, [](QSize free, QSize child) {
        // Example: free space 1000×800 and a window of 600×300 give (200, 100); a window larger
        // than the free space is placed at 0.
        return QPoint(std::max(0, (free.width() - child.width()) / 2), std::max(0, (free.height() - child.height()) / 5));
    });
    // The cursor starts at the first of sender, password and recipient that still needs filling.
    if (TxtFrom->text().isEmpty())
        TxtFrom->setFocus();
    else if (TxtPwd->text().isEmpty())
        TxtPwd->setFocus();
    else
        CboGetM->setFocus();
}

void FrmMail::setRecipients(std::vector<Recipient> recipients)
{
    m_recipients = std::move(recipients);
    // The list is rebuilt because its item data are indexes into m_recipients.
    fillRecipientList();
}

void FrmMail::setMail(const QString& openerTag, std::vector<Recipient> recipients, const QString& subject,
                      const QString& content)
{
    m_openerTag = openerTag;
    setRecipients(std::move(recipients));
    // An empty subject or content leaves that box as it was.
    if (!subject.isEmpty())
        TxtSubject->setText(subject);
    if (!content.isEmpty())
        TxtContent->setPlainText(content);
}

void FrmMail::fillRecipientList()
{
    CboGetM->clear();
    std::vector<size_t> order(m_recipients.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Names are compared by Chinese collation.
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    // Indexes are sorted, not the recipients, so item data stay valid indexes; stable_sort keeps
    // equal names in their given order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return collator.compare(m_recipients[a].name.trimmed(), m_recipients[b].name.trimmed()) < 0;
    });
    // Each entry keeps its own address: two people of one name are two entries.
    for (size_t i : order) {
        const QString name = m_recipients[i].name.trimmed();
        // People without a name are left out of the list.
        if (!name.isEmpty())
            CboGetM->addItem(name, QVariant::fromValue(qulonglong(i)));
    }
    // No one is preselected, so the address box keeps what was typed until a choice is made.
    CboGetM->setCurrentIndex(-1);
}

void FrmMail::Qpcls()
{
    for (QLineEdit* e : {TxtFrom, TxtTo, TxtSubject, TxtSmtpServer, TxtUser, TxtPwd})
        e->clear();
    TxtContent->clear();
    TxtServerInf->clear();
    // Port 25 and authentication are the defaults until the operator changes them.
    TxtSmtpPort->setText(QStringLiteral("25"));
    ChkSmtp->setChecked(true);
    fillRecipientList();
    m_shopName.clear();
    m_shopMailbox.clear();
    // The shop's mailbox is only a default: without it the operator types one.
    try {
        // Without shop data, sender and password stay empty.
        if (const auto shop = masterdata::readShopData(core::session().db())) {
            using masterdata::ShopField;
            m_shopName = masterdata::field(*shop, ShopField::Name).trimmed();
            m_shopMailbox = masterdata::field(*shop, ShopField::Mailbox).trimmed();
            TxtFrom->setText(m_shopMailbox);
            TxtPwd->setText(masterdata::field(*shop, ShopField::Password).trimmed());
        }
    } catch (const db::Error& e) {
        // A read error is logged and the window opens with the sender fields empty.
        core::log::error(objectName(), QStringLiteral("商店的发件信箱读取失败"), e);
    }
    // The box gets the account and server when it loses the focus; a
    // mailbox that comes from the shop's data may never have had it.
    deriveSettings();
}

void FrmMail::deriveSettings()
{
    // Without authentication, account and server are left as they are.
    if (!ChkSmtp->isChecked())
        return;
    // When no account can be derived from the address, the current account and server stay.
    if (const auto account = deriveAccount(TxtFrom->text())) {
        TxtUser->setText(account->user);
        TxtSmtpServer->setText(account->server);
    }
}

bool FrmMail::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TxtFrom && event->type() == QEvent::FocusOut) {
        // Not when a message box or another program takes the keyboard.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A refused address keeps the box and its selection: the box's own
        // focus-out, which would clear the selection, does not run.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !TxtFrom_LostFocus())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool FrmMail::TxtFrom_LostFocus()
{
    const QString from = TxtFrom->text().trimmed();
    // An empty sender passes here; checkMail refuses it at sending.
    if (!from.isEmpty() && !core::plausibleMail(from)) {
        msgbox::warning(QStringLiteral("发件人信箱地址输入错误。"));
        focusSelect(TxtFrom);
        return false;
    }
    deriveSettings();
    return true;
}

bool FrmMail::onEnter(QWidget* control)
{
    if (control == TxtFrom) {
        // Enter moves on from sender and password only when they hold text; otherwise the cursor
        // stays.
        if (!TxtFrom->text().isEmpty())
            focusSelect(TxtPwd);
    } else if (control == TxtPwd) {
        if (!TxtPwd->text().trimmed().isEmpty())
            CboGetM->setFocus();
    } else if (control == CboGetM) {
        // Enter on the list takes the current choice as a click would.
        CboGetM_Click();
    } else if (control == TxtSubject) {
        if (!TxtSubject->text().trimmed().isEmpty())
            focusSelect(TxtContent);
    } else if (control == TxtContent) {
        // A line break once there is something to break.
        return TxtContent->toPlainText().trimmed().isEmpty();
    } else {
        return false;
    }
    return true;
}

void FrmMail::CboGetM_Click()
{
    const int item = CboGetM->currentIndex();
    // Nothing chosen or a blank name: there is nothing to take.
    if (item < 0 || CboGetM->currentText().trimmed().isEmpty())
        return;
    // The item's data is the index into m_recipients stored by fillRecipientList; at() throws if
    // it is out of range.
    const Recipient& r = m_recipients.at(size_t(CboGetM->itemData(item).toULongLong()));
    TxtTo->setText(r.address.trimmed());
    // Each choice puts a further salutation in front of the body as it now is, earlier ones
    // included.
    TxtContent->setPlainText(withSalutation(r.name, TxtContent->toPlainText()));
    focusSelect(TxtSubject);
}

void FrmMail::CmdSend_Click()
{
    // One mail at a time: a click while sending does nothing.
    if (m_worker)
        return;
    const MailEntry entry{TxtFrom->text(), TxtPwd->text(), TxtTo->text(), TxtSubject->text(),
                          TxtContent->toPlainText()};
    if (const auto failure = checkMail(entry)) {
        msgbox::warning(failure->message);
        // The failure's field chooses the box to focus; From is the remaining case.
        QWidget* field = failure->field == MailField::Subject   ? static_cast<QWidget*>(TxtSubject)
                         : failure->field == MailField::Content  ? static_cast<QWidget*>(TxtContent)
                         : failure->field == MailField::Password ? static_cast<QWidget*>(TxtPwd)
                         : failure->field == MailField::To       ? static_cast<QWidget*>(TxtTo)
                                                                 : static_cast<QWidget*>(TxtFrom);
        if (failure->selectAll)
            focusSelect(field);
        else
            field->setFocus();
        return;
    }
    if (!msgbox::question(QStringLiteral("发送电子邮件前应保证你的电脑已经登录到InterNet，你现在在线吗")))
        return;

    SmtpSettings settings;
    settings.server = TxtSmtpServer->text().trimmed();
    // A port that is no number gives 0.
    settings.port = TxtSmtpPort->text().trimmed().toInt();
    settings.security = securityFor(settings.server, settings.port);
    settings.user = TxtUser->text().trimmed();
    // The password is used untrimmed, as typed.
    settings.password = TxtPwd->text();
    settings.authenticate = ChkSmtp->isChecked();
    settings.connectTimeoutSeconds = m_connectTimeoutSeconds;
    settings.replyTimeoutSeconds = m_replyTimeoutSeconds;

    MailMessage message;
    message.from = entry.from.trimmed();
    message.to = entry.to.trimmed();
    message.subject = entry.subject;
    message.body = entry.content;
    // The shop's name goes with the sender only when sending from the shop's mailbox, in any
    // letter case.
    if (message.from.compare(m_shopMailbox, Qt::CaseInsensitive) == 0)
        message.fromName = m_shopName;
    // The name goes with the address only while it is the chosen person's.
    if (const int item = CboGetM->currentIndex(); item >= 0) {
        const Recipient& r = m_recipients.at(size_t(CboGetM->itemData(item).toULongLong()));
        if (r.address.trimmed().compare(message.to, Qt::CaseInsensitive) == 0)
            message.toName = r.name.trimmed();
    }
    // Server replies from an earlier send are cleared before this one.
    TxtServerInf->clear();
    startSending(settings, message);
}

void FrmMail::setServerTimeouts(int connectSeconds, int replySeconds)
{
    m_connectTimeoutSeconds = connectSeconds;
    m_replyTimeoutSeconds = replySeconds;
}

void FrmMail::startSending(const SmtpSettings& settings, const MailMessage& message)
{
    // A fresh flag for each send, shared by the worker and the cancel button.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    // The result is shared, so it outlives this call until the finished handler reads it.
    auto result = std::make_shared<SendResult>();
    // The dialogue runs on a worker thread: the window repaints and the
    // operator can call the sending off while the server is slow.
    m_worker = QThread::create([settings, message, result, cancel = m_cancel] {
        *result = sendMail(settings, message, [cancel](qint64, qint64) { return !cancel->load(); });
    });
    // The handler runs on this window's thread, queued behind the worker's end, because the
    // receiver lives there.
    connect(m_worker, &QThread::finished, this, [this, result] { sendingFinished(*result); });

    // Send and close stay off until sendingFinished.
    CmdSend->setEnabled(false);
    CmdExit->setEnabled(false);
    // A range of 0 to 0 shows a busy indicator, not a percentage.
    m_progress = new QProgressDialog(QStringLiteral("正在发送信件……"), QStringLiteral("取消"), 0, 0, this);
    m_progress->setObjectName(QStringLiteral("SendProgress"));
    m_progress->setWindowTitle(windowTitle());
    // Window-modal: the mail window takes no input while sending, and the dialogue's cancel is the
    // way out.
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(0);
    // The dialogue neither closes nor resets by itself; it stays until sendingFinished deletes it.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    connect(m_progress, &QProgressDialog::canceled, this, [this] {
        // Cancel only raises the flag; the worker stops at its next progress check, and the finish
        // handler reports the outcome.
        m_cancel->store(true);
        m_progress->setLabelText(QStringLiteral("正在取消……"));
    });
    m_progress->show();
    m_worker->start();
}

void FrmMail::sendingFinished(const SendResult& result)
{
    // finished() comes just before the thread's very end.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    delete m_progress;
    m_progress = nullptr;
    CmdSend->setEnabled(true);
    CmdExit->setEnabled(true);
    // The replies are kept in the hidden box.
    TxtServerInf->setPlainText(result.replies);
    // Cancelled is looked at only when the send did not succeed.
    if (result.ok)
        msgbox::show({msgbox::Icon::None, msgbox::Buttons::Ok, QStringLiteral("信件发送完毕！"), msgbox::kProgramTitle});
    else if (result.cancelled)
        msgbox::warning(QStringLiteral("信件发送已取消。"));
    else {
        // Never the mailbox password, the addresses or the message.
        core::log::error(objectName(),
                         QStringLiteral("邮件发送失败：SMTP服务器 %1，端口 %2，%3")
                             .arg(TxtSmtpServer->text().trimmed(), TxtSmtpPort->text().trimmed(), result.logReason),
                         result.code != 0 ? std::optional<int>(result.code) : std::nullopt);
        // The operator sees the detail, while the log gets the server, the port, logReason and a
        // code only when it is nonzero.
        msgbox::warning(QStringLiteral("信件发送失败！\n\n") + result.detail);
    }
    CmdSend->setFocus();
    // Emitted after every send, whether it was sent, cancelled or failed.
    emit sendingEnded();
}

void FrmMail::CmdExit_Click()
{
    // Closing is refused while a mail is on its way.
    if (m_worker)
        return;
    host().close(this);
}

}  // namespace relations
