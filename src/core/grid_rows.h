#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Database;
}

namespace core {

// Every row of a grid query as `columns` text cells, as stored.
std::vector<QStringList> gridRows(db::Database& db, const QString& sql, int columns);

// The stored values of one column, once each, in Chinese order. Table and
// column come from the windows' own code, never from input.
QStringList distinctValues(db::Database& db, const QString& table, const QString& column);

}  // namespace core
