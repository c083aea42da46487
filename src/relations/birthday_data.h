#pragma once

#include "ui/export.h"

#include <QDate>
#include <QStringList>

#include <vector>

namespace db {
class Database;
}

namespace relations {

// 生日情况: the members (or employees) whose birthday's month and day lie
// between those of `from` and `to` (one year): name and "5月7日", ordered
// as the shop's list always was, by the month-day text "5-7" (so 10-1 comes
// before 5-7, and 5-11 before 5-7).
std::vector<QStringList> birthdayRows(db::Database& db, bool employees, const QDate& from, const QDate& to);
ui::ExportLayout birthdayExportLayout(bool employees);

}  // namespace relations
