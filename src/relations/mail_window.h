#pragma once

#include "relations/mail_data.h"
#include "relations/smtp.h"
#include "ui/mail_sender.h"

#include <QWidget>

#include <atomic>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressDialog;
class QPushButton;
class QThread;

namespace relations {

// 电子邮件发送程序: one plain-text mail to one person of the list its opener
// hands over, sent from the shop's mailbox. Several mails may go out in one
// opening. The server, port, account and authentication are settings held
// in hidden boxes, derived from the sender's address.
class FrmMail : public QWidget, public ui::MailSender {
    Q_OBJECT
public:
    explicit FrmMail(QWidget* parent = nullptr);
    ~FrmMail() override;

    // The people the mail may go to; the list shows their names.
    void setRecipients(std::vector<Recipient> recipients);
    // What its opener hands over before it shows: its tag, the people and
    // its own message (empty: none).
    void setMail(const QString& openerTag, std::vector<Recipient> recipients, const QString& subject,
                 const QString& content) override;
    // Who opened it (the opener's tag).
    void setOpenerTag(const QString& tag) { m_openerTag = tag; }
    const QString& openerTag() const { return m_openerTag; }

    void Qpcls();
    void CboGetM_Click();
    void CmdSend_Click();
    void CmdExit_Click();
    // False when the address is refused and the box keeps the focus.
    bool TxtFrom_LostFocus();

    // True while a mail is on its way.
    bool sending() const { return m_worker != nullptr; }
    // How long a sending waits for the connection and for each reply (the
    // defaults of SmtpSettings until set). For a test that must end a hung
    // sending with the cancel button alone.
    void setServerTimeouts(int connectSeconds, int replySeconds);

signals:
    // A sending has ended, however it ended.
    void sendingEnded();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onEnter(QWidget* control);
    void fillRecipientList();
    void deriveSettings();
    void startSending(const SmtpSettings& settings, const MailMessage& message);
    void sendingFinished(const SendResult& result);

    QLineEdit* TxtFrom = nullptr;
    QLineEdit* TxtPwd = nullptr;
    QComboBox* CboGetM = nullptr;
    QLineEdit* TxtTo = nullptr;
    QLineEdit* TxtSubject = nullptr;
    QPlainTextEdit* TxtContent = nullptr;
    QPushButton* CmdSend = nullptr;
    QPushButton* CmdExit = nullptr;
    // The hidden settings and the server's replies.
    QLineEdit* TxtSmtpServer = nullptr;
    QLineEdit* TxtSmtpPort = nullptr;
    QLineEdit* TxtUser = nullptr;
    QCheckBox* ChkSmtp = nullptr;
    QPlainTextEdit* TxtServerInf = nullptr;

    int m_connectTimeoutSeconds = SmtpSettings().connectTimeoutSeconds;
    int m_replyTimeoutSeconds = SmtpSettings().replyTimeoutSeconds;
    std::vector<Recipient> m_recipients;
    QString m_shopName;
    QString m_shopMailbox;
    bool m_shown = false;

    QString m_openerTag;
    QThread* m_worker = nullptr;
    QProgressDialog* m_progress = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancel;
};

}  // namespace relations
