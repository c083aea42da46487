#pragma once

#include <QString>

namespace core {

// A person a mail may go to, as the window that opens the mail sender lists
// them.
struct Recipient {
    QString name;
    QString address;
};

// An e-mail address the windows accept: empty, or holding "." and "@".
bool plausibleMail(const QString& address);

}  // namespace core
