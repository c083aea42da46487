#pragma once

#include "core/mail.h"

#include <QStringList>

#include <vector>

namespace db {
class Database;
}

// Who of the people a window lists can be mailed: those with an e-mail
// address, each name and address once, by name.
namespace masterdata {

// Members whose (trimmed) name is one of the names.
std::vector<core::Recipient> membersNamed(db::Database& db, const QStringList& names);
// Members whose code is one of the codes.
std::vector<core::Recipient> membersCoded(db::Database& db, const QStringList& codes);
// Employees whose (trimmed) name is one of the names.
std::vector<core::Recipient> employeesNamed(db::Database& db, const QStringList& names);

}  // namespace masterdata
