#pragma once

#include "core/mail.h"

#include <QString>

#include <vector>

class QWidget;

namespace ui {

// What the program's mail sender offers its opener: who opens it (the
// opener's tag), the people the mail may go to, and the opener's own
// message when it has one. Set before the window shows.
class MailSender {
public:
    virtual void setMail(const QString& openerTag, std::vector<core::Recipient> recipients, const QString& subject,
                         const QString& content) = 0;

protected:
    ~MailSender() = default;
};

// How every window with a send button opens the mail sender, named by
// `tag`: the opener is disabled until the sender closes, and the sender
// lists `recipients`, with the subject and text ready when given. Returns
// the sender, or nullptr when the program has no such window.
QWidget* openMailSender(QWidget* opener, const QString& tag, std::vector<core::Recipient> recipients,
                        const QString& subject = {}, const QString& content = {});

}  // namespace ui
