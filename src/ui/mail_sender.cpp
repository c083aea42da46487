/*
 * Opens the mail sender through the window host under the name "FrmMail", and once the window
 * exists hands it the opener's tag, the recipients, the subject and the text, if the window
 * implements MailSender.
 */
#include "ui/mail_sender.h"

#include "ui/window_host.h"

#include <memory>

namespace ui {

QWidget* openMailSender(QWidget* opener, const QString& tag, std::vector<core::Recipient> recipients,
                        const QString& subject, const QString& content)
{
    // Held in a shared_ptr so the copied lambda carries the vector without copying it. The setup
    // moves it out, so it is handed over once.
    auto list = std::make_shared<std::vector<core::Recipient>>(std::move(recipients));
    return host().open(QStringLiteral("FrmMail"), opener, [=](QWidget* window) {
        // A window that is not a MailSender is left as it opened, with nothing set.
        if (auto* mail = dynamic_cast<MailSender*>(window))
            mail->setMail(tag, std::move(*list), subject, content);
    });
}

}  // namespace ui
