#pragma once

#include "core/mail.h"

#include <QString>

#include <optional>

// What the mail window decides without its controls.
namespace relations {

using Recipient = core::Recipient;

// The content with the salutation to the chosen person put in front:
// "<name>，您好：", two line breaks, three blanks, then what was there.
QString withSalutation(const QString& name, const QString& content);

enum class MailField { Subject, Content, Password, To, From };

struct MailEntry {
    QString from;
    QString password;
    QString to;
    QString subject;
    QString content;
};

struct MailFailure {
    MailField field;
    QString message;
    bool selectAll = false;  // the whole text of the field selected
};

// The checks before sending, in the window's order: the first that fails.
std::optional<MailFailure> checkMail(const MailEntry& e);

}  // namespace relations
