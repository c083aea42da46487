/*
 * Makes an e-mail line edit act like a link. A MailField, parented to the window and deleted with
 * it, filters mouse and focus events from both the window and the field. Moving over the field
 * styles it as a link when the text passes core::plausibleMail, and moving over the window
 * restores the plain style. A press opens a mailto URL, and focus-in trims the text.
 */
#include "ui/mail_field.h"

#include "core/mail.h"

#include "ui/desktop.h"
#include "ui/msgbox.h"

#include <QEvent>
#include <QLineEdit>
#include <QUrl>

namespace ui {

namespace {

class MailField : public QObject {
public:
    MailField(QWidget* window, QLineEdit* mail) : QObject(window), m_window(window), m_mail(mail)
    {
        // Mouse tracking makes MouseMove arrive without a button held; that is what drives both
        // the hover style and its reset.
        window->setMouseTracking(true);
        mail->setMouseTracking(true);
        window->installEventFilter(this);
        mail->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Events from the window only reset the style, and every event is passed on.
        if (watched == m_window) {
            if (event->type() == QEvent::MouseMove)
                hover(false);
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::Enter: hover(true); break;
        case QEvent::Leave: hover(false); break;
        case QEvent::MouseButtonPress: pressed(); break;
        // Focus-in trims the box's text in place.
        case QEvent::FocusIn: m_mail->setText(m_mail->text().trimmed()); break;
        default: break;
        }
        return false;
    }

private:
    void hover(bool over)
    {
        const QString mail = m_mail->text();
        // The link style applies only while the mouse is over, the text is not empty and the
        // address is plausible. Otherwise italic and underline go off, and the text takes the
        // window's WindowText colour.
        const bool link = over && !mail.isEmpty() && core::plausibleMail(mail);
        QFont f = m_mail->font();
        f.setItalic(link);
        f.setUnderline(link);
        m_mail->setFont(f);
        QPalette p = m_mail->palette();
        p.setColor(QPalette::Text, link ? QColor(Qt::red) : m_window->palette().color(QPalette::WindowText));
        m_mail->setPalette(p);
    }

    void pressed()
    {
        const QString mail = m_mail->text().trimmed();
        if (mail.isEmpty())
            return;
        // An implausible address shows a message and selects the whole text for correcting.
        if (!core::plausibleMail(mail)) {
            msgbox::info(QStringLiteral("信箱输入错误"));
            m_mail->selectAll();
            return;
        }
        // If no handler opens the URL, the description-only error box shows; number 0 also keeps
        // the log entry free of a number.
        if (!openUrl(QUrl(QStringLiteral("mailto:") + mail)))
            msgbox::error(0, QStringLiteral("没有可以打开邮件地址的程序"), msgbox::ErrorVariant::DescriptionOnly);
    }

    QWidget* m_window;
    QLineEdit* m_mail;
};

}  // namespace

void watchMailField(QWidget* window, QLineEdit* mail)
{
    // No pointer is kept or returned; the filter object's life is tied to the window.
    new MailField(window, mail);
}

}  // namespace ui
