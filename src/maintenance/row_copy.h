#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace db {
class Database;
namespace schema {
struct Table;
enum class Type;
}
}  // namespace db

// Rows of a stored table carried from one connection to another — between
// the file and a server, where no statement reaches both — with each value
// read and written as its column's type says.
namespace maintenance::rows {

// Money and whole numbers: read and written as 64-bit integers.
bool isNumber(db::schema::Type type);

using Value = std::variant<std::monostate, QString, std::int64_t, QByteArray>;

struct Row {
    std::int64_t rowid = 0;
    std::vector<Value> values;  // one per column of the table, in order
};

// An optional condition on the rows read: a date column within from..to.
struct Period {
    QString column;
    QDate from;
    QDate to;
};

// Up to `limit` rows of `table` after row number `after`, in stored order.
std::vector<Row> readAfter(db::Database& d, const db::schema::Table& table, std::int64_t after, int limit,
                           const Period& period = {});

// Inserts the rows into `into` (the table's own name, or a staging table of
// its columns), row numbers included; many rows per statement, as many as
// the engine takes.
void insert(db::Database& d, const QString& into, const db::schema::Table& table, const std::vector<Row>& rows);

}  // namespace maintenance::rows
