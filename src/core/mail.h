#pragma once

#include <QString>

namespace core {

// An e-mail address the windows accept: empty, or holding "." and "@".
bool plausibleMail(const QString& address);

}  // namespace core
