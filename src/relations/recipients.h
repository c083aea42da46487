#pragma once

#include "relations/mail_data.h"

#include <QStringList>

#include <vector>

namespace db {
class Database;
}

// Who of the people a window lists can be mailed: those with an e-mail
// address, each name and address once, by name.
namespace relations {

// Members whose (trimmed) name is one of the names.
std::vector<Recipient> membersNamed(db::Database& db, const QStringList& names);
// Members whose code is one of the codes.
std::vector<Recipient> membersCoded(db::Database& db, const QStringList& codes);
// Employees whose (trimmed) name is one of the names.
std::vector<Recipient> employeesNamed(db::Database& db, const QStringList& names);

}  // namespace relations
