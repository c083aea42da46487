#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class Database;
}

// Adding a branch's data to the head shop's database: the branch sends a
// backup of its database file, and its master data, bill headers,
// pre-orders, contacts and departments are added whole, its sale lines and
// fund movements for a period.
namespace maintenance {

// The first day of the previous month to today.
QDate defaultBranchFrom(const QDate& today);

// What one table gave: rows added, and rows left out because the local
// table holds them already (same code, same bill number …).
struct BranchTableCount {
    QString table;
    int added = 0;
    int skipped = 0;
};

// An earlier import of the same branch whose period meets the new one.
struct PriorBranchImport {
    QDate from;
    QDate to;
    QDate importedOn;
    QString file;
};

// The tables in the order they are imported, with the progress (0 to 100)
// reached after each; the period column is empty for tables taken whole.
struct BranchStep {
    QString table;
    QString periodColumn;
    int progressAfter;
};
const std::vector<BranchStep>& branchSteps();

// One branch file, checked and attached to the local connection for as long
// as the object lives. On a server, where no file can be attached, the file
// is kept open beside the server's connection and its rows are carried
// across.
class BranchFile {
public:
    // Refuses (db::Error, the text for the operator) a path that is empty,
    // is not a database of this program opened with `key` (another key, not
    // a database, another program's), or is the local database itself.
    BranchFile(db::Database& local, const QString& path, const QByteArray& key);
    ~BranchFile();
    BranchFile(const BranchFile&) = delete;
    BranchFile& operator=(const BranchFile&) = delete;

    // The branch's shop name from its shop data; its file name when that is
    // empty. Imports are recorded and compared under this name.
    const QString& branch() const { return m_branch; }
    // True when the branch's shop name is this shop's own: the file may be a
    // backup of this very database, whose lines would all come in twice.
    bool sameShopAsHere() const { return m_sameShop; }

    // Earlier imports of this branch whose period shares a day with from..to.
    std::vector<PriorBranchImport> overlapping(const QDate& from, const QDate& to) const;

    // Imports in one transaction: every table, then the record of the
    // import, or nothing at all. Rows that a unique index of the local table
    // refuses are left out and counted as skipped. `progress` is called
    // often (between steps and within the large ones). Throws db::Error
    // naming the table that failed.
    std::vector<BranchTableCount> import(const QDate& from, const QDate& to, const QDate& today,
                                         const std::function<void(int)>& progress = {});

private:
    std::vector<BranchTableCount> importIntoServer(const QDate& from, const QDate& to,
                                                   const std::function<void(int)>& progress);

    db::Database& m_local;
    std::unique_ptr<db::Database> m_file;  // the branch's file, on a server
    QString m_path;
    QString m_branch;
    bool m_sameShop = false;
};

// The closing message: what was added and what was already there.
QString branchImportSummary(const std::vector<BranchTableCount>& counts);

}  // namespace maintenance
