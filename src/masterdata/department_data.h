#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace db {
class Database;
}

// The sales departments: a system-made four-digit code that sale lines,
// pre-orders and bills store, and a name the operator sees. Names are kept
// unique by the department window's checks.
namespace masterdata {

// Every department name, in Chinese order.
QStringList departmentNames(db::Database& db);
// Every department, name and code, in Chinese order of the names: for a
// list whose entries carry their codes, so that a department chosen is
// never looked up by the name shown.
std::vector<std::pair<QString, QString>> departmentList(db::Database& db);
// The code of a department by its name.
std::optional<QString> departmentCode(db::Database& db, const QString& name);
bool departmentNameExists(db::Database& db, const QString& name);

// The lowest of "0000" … "9999" not in use, so codes of deleted
// departments come back; nothing when every code is taken.
std::optional<QString> freeDepartmentCode(db::Database& db);
// Adds the department under the lowest free code and returns the code;
// nothing (and no row) when every code is taken.
std::optional<QString> insertDepartment(db::Database& db, const QString& name);
// The code stays, so every stored reference follows the new name.
void renameDepartment(db::Database& db, const QString& code, const QString& name);

// What keeps a department from being deleted, in the order it is looked for.
enum class DepartmentUse { SaleLine, PreOrder, Bill };
std::optional<DepartmentUse> departmentUse(db::Database& db, const QString& code);
// Deletes the department unless something refers to it; returns what does.
std::optional<DepartmentUse> deleteDepartmentIfUnused(db::Database& db, const QString& code);

}  // namespace masterdata
