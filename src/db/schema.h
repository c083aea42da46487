#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace db {

class Database;
enum class Engine;  // database.h

namespace schema {

using db::Engine;

// Field types of the stored tables and how they land in SQLite:
// Text(n) and Memo as TEXT (Text with a length CHECK), Date as ISO TEXT,
// Currency as INTEGER ten-thousandths, Integer and Long as INTEGER,
// Binary (long binary) as BLOB. On a server: the same checks and ISO text,
// bigint for every number (PostgreSQL's integer is 32 bits), bytea.
enum class Type { Text, Memo, Date, Currency, Integer, Long, Binary };

struct Column {
    QString name;
    Type type;
    int size = 0;  // characters, Text only
};

struct Index {
    QString name;        // the index's own name, unique per table
    QStringList columns;
    bool unique = false;
    bool required = false;  // no NULL in the indexed columns
};

struct Table {
    QString name;
    std::vector<Column> columns;
    std::vector<Index> indexes;
    // A table this program added after shops had files without it: a file
    // lacking it is still one of ours (restore, branch import), and opening
    // it adds the table.
    bool addedLater = false;
};

// The stored tables in creation order.
const std::vector<Table>& tables();

// The stored table of that name (one of tables()); throws std::out_of_range
// for a name that is none, which is a fault of the caller.
const Table& table(const QString& name);

// The name as an SQL identifier in double quotes.
QString quoted(const QString& identifier);

// SQLite keeps index names per database, not per table, and "khbmi" stands
// on three tables; the stored name is therefore "<table>_<index>".
QString sqlIndexName(const QString& table, const QString& index);

// The table as either engine creates it. On a server every table also gets
// `rowid`, numbered as rows are added, which SQLite keeps by itself: the
// stored order that "the first row" and the scratch lists' order mean.
QString createTableSql(const Table& table, Engine engine);
QString createTableSql(const Table& table);
// What a server database needs before its tables: the zh collation (pinyin
// order through ICU), which the file registers per connection instead.
QStringList serverPreludeSql();
QString createIndexSql(const Table& table, const Index& index);
QStringList createIndexSql(const Table& table);

}  // namespace schema

// Creates the encrypted database file with every stored table and index and
// no rows. Builds into a side file and renames it into place, so a failure
// never leaves a half-built database behind. Throws db::Error.
void BuildDatabase(const QString& path, const QByteArray& key);

// Creates every stored table and index in an empty server database, in one
// transaction (the server's DDL is transactional). Throws db::Error, e.g.
// when the role may not create tables there.
void buildServerSchema(Database& db);

// Makes a server database ready for the program: refuses one whose text
// order is not the plain one of character codes (bill numbers and codes are
// compared and ranged as the file does), and creates the tables in one that
// has none of them yet. Returns whether it created them (the shop is new:
// set-up follows). Throws db::Error, said for the operator.
bool prepareServerDatabase(Database& db);

// Adds what a file built by an earlier version lacks (tables and indexes
// added since, indexes widened), in one transaction. Building an index over
// years of sale lines takes seconds: `progress` hears of each index before
// it is built (done, total) and once at the end. Throws db::Error.
void upgradeSchema(Database& db, const std::function<void(int done, int total)>& progress = {});
// The indexes the file lacks, which upgradeSchema will build.
int missingIndexes(Database& db);

// The scratch tables: TEMP tables, private to the connection, each dropped
// and rebuilt by its owner.
enum class Scratch {
    LxTx,         // 事务提醒: due contacts
    SrTx,         // 生日提醒: coming birthdays
    YdTx,         // 预订提醒: due deliveries
    Srqk,         // 生日情况: birthday query
    MemberShort,  // 会员 (编码, 姓名, 电话)
    MemberLong,   // 会员 (…, 地址, 点数)
    GoodsShort,   // 商品 (编码, 名称)
    GoodsPrice,   // 商品 (…, 规格, 产地, 售价, 点数)
    GoodsSale,    // 商品 (…, 规格, 单位, 单价)
};

QString scratchTableName(Scratch which);

// Drops the scratch table (if present) and creates it empty.
void rebuildScratch(Database& db, Scratch which);

// Drops every scratch table, in the exit command's order, ignoring errors.
void dropScratchTables(Database& db) noexcept;

}  // namespace db
