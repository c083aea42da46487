#pragma once

#include <QString>

#include <optional>

// What the mail window decides without its controls.
namespace relations {

// A person the mail may go to, as the opening window lists them.
struct Recipient {
    QString name;
    QString address;
};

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
