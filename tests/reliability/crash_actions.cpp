/*
 * Builds the list of crash-test actions and the helpers that create, copy, open and drop the shop
 * databases they run on. A shop is either an encrypted local file or a per-folder PostgreSQL
 * database, depending on onServer(). Each Action holds a name, a description, an optional setup
 * working on the base folder, and the operation run against a run folder. That operation takes an
 * attempt number and calls start just before the step under test. An action may also list files
 * the operation leaves behind, and split-sale alone sets the trailing flag. makeShop builds a
 * shop, copyShop clones one into another folder, and dropShops removes server databases.
 */
#include "crash_actions.h"

#include "core/data_folder.h"
#include "data_generator.h"
#include "db/database.h"
#include "db/schema.h"
#include "maintenance/backup_data.h"
#include "maintenance/branch_import.h"
#include "maintenance/purge_data.h"
#include "maintenance/worksheet_import.h"
#include "masterdata/batch_methods_data.h"
#include "masterdata/methods_data.h"
#include "sales/rebate_data.h"
#include "sales/sale_data.h"
#include "support/server_database.h"
#include "support/workbook_writer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <stdexcept>

namespace crash {

namespace {

const QDate kToday(2026, 12, 13);
// Sizes handed to bench::generateShop: kShop for every shop made by makeShop, kBranch for the
// branch file that the branch action imports.
const bench::ShopSize kShop{2000, 200, 20, 5, 30000};
const bench::ShopSize kBranch{3000, 200, 20, 5, 12000};
// Used both to write the member sheet and to check that the import added every row.
constexpr int kSheetRows = 5000;
// Also sets the split in split-sale: kSaleLines / 2 gives two halves of 25 lines.
constexpr int kSaleLines = 50;

QString inFolder(const QString& folder, const char* name)
{
    return QDir(folder).filePath(QString::fromUtf8(name));
}

// Every failure in setup or in an action goes through here as a std::runtime_error, with the
// QString converted to std::string.
[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

// The shop's backup: the encrypted file's copy, or pg_dump's file.
QString backupFile(const QString& folder)
{
    // The same folder must be passed to backupTo and to the restore; the restore action uses the
    // base folder for both.
    return inFolder(folder, onServer() ? "backup.dump" : "backup.db");
}

// Runs statements on the cluster's maintenance database.
void onCluster(const QString& sql)
{
    // Connects to the maintenance database rather than a shop's, since PostgreSQL cannot create or
    // drop the database a session is connected to; the connection lives only for this one call.
    db::Database admin(db::Database::Server{testing_support::serverUrl(QStringLiteral("postgres"))});
    admin.exec(sql);
}

// A 50-line sale for a member with money on his account, priced and
// totalled as the till does it, with the follow-up contact.
sales::Sale fiftyLineSale(db::Database& d)
{
    std::vector<sales::SaleLine> lines;
    for (int i = 0; i < kSaleLines; ++i) {
        const Currency quantity = Currency::fromInt(1 + i % 3);
        const Currency price = Currency::fromInt(5 + i);
        lines.push_back({QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0')), quantity, price, price * quantity});
    }
    sales::Sale s = bench::tillSale(d, QStringLiteral("1000042"), kToday, std::move(lines));
    // split-sale copies this sale and clears followUp on its second half, so only the first half
    // carries the contact.
    s.followUp = true;
    return s;
}

// 5,000 new members as a shop's sheet holds them: codes as text, phones
// and points as numbers, dates as date cells.
void writeMemberSheet(const QString& path)
{
    using testing_support::SheetCell;
    testing_support::SheetRows rows;
    std::vector<SheetCell> header;
    for (const char* title : {"编码", "姓名", "性别", "民族", "学历", "生日", "身份", "单位", "职业", "地址", "电话",
                              "信箱", "入会", "邮编", "爱好", "补充", "消费", "时间", "等级"})
        header.emplace_back(QString::fromUtf8(title));
    // The header row comes first, so the sheet has kSheetRows + 1 rows in all.
    rows.push_back(header);
    const QString surnames = QStringLiteral("张王李赵刘陈杨黄");
    for (int r = 1; r <= kSheetRows; ++r) {
        // Codes are "2" plus the row number padded to six digits, so row 42 gets 2000042. They are
        // written as text cells so leading digits survive.
        rows.push_back({QStringLiteral("2%1").arg(r, 6, 10, QLatin1Char('0')),
                        surnames.mid(r % 8, 1) + QStringLiteral("新会员%1").arg(r),
                        r % 2 ? QStringLiteral("男") : QStringLiteral("女"), QStringLiteral("汉"), QStringLiteral("大学"),
                        QDate(1960 + r % 40, 1 + r % 12, 1 + r % 28),
                        QStringLiteral("1101011980%1").arg(r, 8, 10, QLatin1Char('0')), QStringLiteral("澄霁商贸有限公司"),
                        QStringLiteral("职员"), QStringLiteral("北京市朝阳区建国路%1号").arg(r % 500 + 1),
                        13900000000.0 + r, QStringLiteral("n%1@example.com").arg(r), QDate(2026, 1 + r % 11, 1 + r % 28),
                        QStringLiteral("100020"), QStringLiteral("读书"), QStringLiteral(" "), double(r % 300),
                        QDate(2026, 12, 1), r % 3 == 0 ? QStringLiteral("A") : QStringLiteral("C")});
    }
    if (!testing_support::writeXlsx(path, rows))
        fail(QStringLiteral("the member sheet could not be written: ") + path);
}

std::vector<Action> makeActions()
{
    std::vector<Action> list;

    // Fields in order: name, description, setup (none here), the operation, the kept-files
    // function (none), and no trailing flag.
    list.push_back({QStringLiteral("sale"), QStringLiteral("a 50-line sale posted at the till"), {},
                    [](const QString&, const QString& run, int, const std::function<void()>& start) {
                        const auto shop = openShop(run);
                        db::Database& d = *shop;
                        // The sale is composed before start(), so only the posting itself falls
                        // inside the measured span.
                        const sales::Sale sale = fiftyLineSale(d);
                        start();
                        // Any outcome other than Posted is treated as a bill-number clash, and the
                        // action fails.
                        if (sales::postSale(d, sale) != sales::PostOutcome::Posted)
                            fail(QStringLiteral("the bill number was taken"));
                    },
                    {}});

    list.push_back({QStringLiteral("rebate"), QStringLiteral("a points rebate for every member over 100 points"), {},
                    [](const QString&, const QString& run, int, const std::function<void()>& start) {
                        const auto shop = openShop(run);
                        db::Database& d = *shop;
                        sales::Rebate r;
                        // Candidates are gathered before start() from the threshold of 100, so the
                        // rebate covers exactly the members found here.
                        for (const sales::RebateCandidate& c : sales::rebateCandidates(d, Currency::fromInt(100)))
                            r.members << c.code;
                        r.points = Currency::fromInt(0);
                        r.date = kToday;
                        r.stamp = kToday;
                        r.description = QStringLiteral("年终积点返利");
                        start();
                        // A non-empty result from applyRebate means at least one member was
                        // refused, and that fails the action.
                        if (!sales::applyRebate(d, r).isEmpty())
                            fail(QStringLiteral("a member had a rebate on that day already"));
                    },
                    {}});

    list.push_back({QStringLiteral("methods"), QStringLiteral("two consumption methods given to every member at once"),
                    [](const QString& base) {
                        // Some members have a method of their own already; the batch replaces it.
                        const auto shop = openShop(base);
                        db::Database& d = *shop;
                        QStringList some;
                        // The loop walks every member but keeps only the first 300 codes it meets.
                        for (const masterdata::MemberEntry& m : masterdata::allMemberEntries(d))
                            if (some.size() < 300)
                                some << m.code;
                        masterdata::assignMethods(d, some, {{QStringLiteral("充值卡"), QStringLiteral("3%"), QStringLiteral("老会员")}});
                    },
                    [](const QString&, const QString& run, int, const std::function<void()>& start) {
                        const auto shop = openShop(run);
                        db::Database& d = *shop;
                        QStringList members;
                        // Every member code is collected before start(), so the timed step is just
                        // the one assignMethods call over all members with both rows.
                        for (const masterdata::MemberEntry& m : masterdata::allMemberEntries(d))
                            members << m.code;
                        const std::vector<masterdata::MemberMethodRow> rows = {
                            {QStringLiteral("现金"), QStringLiteral("5%"), QStringLiteral("年终优惠")},
                            {QStringLiteral("充值卡"), QStringLiteral("8%"), QStringLiteral(" ")}};
                        start();
                        masterdata::assignMethods(d, members, rows);
                    },
                    {}});

    list.push_back({QStringLiteral("import"), QStringLiteral("a worksheet of 5,000 members imported"),
                    [](const QString& base) { writeMemberSheet(inFolder(base, "members.xlsx")); },
                    [](const QString& base, const QString& run, int, const std::function<void()>& start) {
                        const auto shop = openShop(run);
                        db::Database& d = *shop;
                        start();
                        const auto count = maintenance::importWorkbook(d, maintenance::WorksheetKind::Members,
                                                                       inFolder(base, "members.xlsx"), kToday);
                        // Only an exact count passes: a sheet of 5,000 rows must add 5,000
                        // members, not merely import without error.
                        if (count.added != kSheetRows)
                            fail(QStringLiteral("%1 of the sheet's rows were added").arg(count.added));
                    },
                    {}});

    list.push_back({QStringLiteral("branch"), QStringLiteral("a branch's file imported for two years"),
                    [](const QString& base) {
                        const QString path = inFolder(base, "branch.db");
                        // A new encrypted file is built with the same key as the shop, since
                        // BranchFile opens it with key().
                        db::BuildDatabase(path, key());
                        db::Database b(path, key());
                        bench::generateShop(b, kBranch);
                        // Gives the branch file a unit name in its user table.
                        b.exec(QStringLiteral("INSERT INTO 用户资料 (用户单位名称) VALUES ('城东分店')"));
                    },
                    [](const QString& base, const QString& run, int, const std::function<void()>& start) {
                        const auto shop = openShop(run);
                        db::Database& d = *shop;
                        // The branch file is opened before start(), so only import falls inside
                        // the measured span. The import runs from the start of the previous year
                        // up to kToday.
                        maintenance::BranchFile branch(d, inFolder(base, "branch.db"), key());
                        start();
                        branch.import(QDate(2025, 1, 1), kToday, kToday);
                    },
                    {}});

    list.push_back({QStringLiteral("purge"), QStringLiteral("everything older than a year purged, then the file compacted"),
                    {},
                    [](const QString&, const QString& run, int, const std::function<void()>& start) {
                        const auto shop = openShop(run);
                        db::Database& d = *shop;
                        start();
                        // Purges records dated more than a year before kToday with all three flags
                        // on. Compaction follows in the same span, so a kill can land in either
                        // step.
                        maintenance::purgeBefore(d, kToday.addYears(-1), {true, true, true});
                        maintenance::compact(d);
                    },
                    {}});

    list.push_back({QStringLiteral("restore"), QStringLiteral("a backup restored over the shop's database"),
                    [](const QString& base) {
                        // The backup holds the shop as it was after a purge:
                        // half the sales fewer, so a mix would show.
                        const QString newer = inFolder(base, "newer");
                        // The purge runs on a throwaway copy, so the base shop keeps its full
                        // history and the backup holds only the reduced one.
                        copyShop(base, newer);
                        {
                            const auto shop = openShop(newer);
                            maintenance::purgeBefore(*shop, kToday.addYears(-1), {true, true, true});
                            maintenance::backupTo(*shop, backupFile(base), key());
                        }
                        dropShops({newer});
                        QDir(newer).removeRecursively();
                        if (onServer())
                            return;
                        // A file from an earlier version, without the table of
                        // branch imports: the restore adds that after the rename.
                        db::Database backup(backupFile(base), key());
                        // Only the file backup is changed; a server run has returned already, so
                        // its dump keeps every table.
                        backup.exec(QStringLiteral("DROP TABLE 分店导入"));
                    },
                    [](const QString& base, const QString& run, int attempt, const std::function<void()>& start) {
                        const QString source = backupFile(base);
                        std::unique_ptr<db::Database> connection = openShop(run);
                        // Both checks return an optional that holds a value when the backup is
                        // unacceptable. The check runs before start() so a refusal is never
                        // mistaken for a crash.
                        if (onServer() ? maintenance::checkServerRestoreFile(source).has_value()
                                       : maintenance::checkRestoreFile(source, key()).has_value())
                            fail(QStringLiteral("the backup was refused"));
                        // A second try is a later restore: its kept copy has a name of its own.
                        const QDateTime now(kToday, QTime(18, attempt));
                        start();
                        // The connection is passed as a unique_ptr, so restoreDatabase can replace
                        // or close the open session itself.
                        maintenance::restoreDatabase(connection, shopDatabase(run), source, key(), now);
                    },
                    [](const QString& run) {
                        // The file's copy beside it; on a server, pg_dump's
                        // file of the database in the data folder.
                        const QString name = onServer() ? serverDatabase(run) : QFileInfo(shopDatabase(run)).fileName();
                        // Returns full paths of the kept copies found in the run folder.
                        QStringList kept;
                        // A ".partial" is a copy the kill cut short; the
                        // program removes it at its next start.
                        for (const QString& f : QDir(run).entryList({name + QStringLiteral(".before-restore-*")}, QDir::Files))
                            if (!f.endsWith(QStringLiteral(".partial")))
                                kept << QDir(run).filePath(f);
                        return kept;
                    }});
    // Not atomic on purpose: the sale posted as two bills of 25 lines, each
    // in its own transaction. A kill between the two leaves half a sale,
    // which the driver must report; its own test expects exactly that.
    list.push_back({QStringLiteral("split-sale"), QStringLiteral("a sale posted as two transactions (must be reported)"),
                    {},
                    [](const QString&, const QString& run, int, const std::function<void()>& start) {
                        const auto shop = openShop(run);
                        db::Database& d = *shop;
                        sales::Sale first = fiftyLineSale(d);
                        // Copies the whole sale, so both halves share its member, date and payment
                        // data before each is trimmed.
                        sales::Sale second = first;
                        first.lines.resize(kSaleLines / 2);
                        second.lines.erase(second.lines.begin(), second.lines.begin() + kSaleLines / 2);
                        // The second bill number is the first with its last character replaced by
                        // '9', e.g. a bill ending in 01 becomes one ending in 09.
                        second.bill = first.bill.left(first.bill.size() - 1) + QLatin1Char('9');
                        second.followUp = false;
                        start();
                        // The first posting's outcome is not checked; only the second half must
                        // report Posted.
                        sales::postSale(d, first);
                        // The second half as a till would compose it: on the
                        // account the first half left.
                        bench::payInFull(d, second);
                        if (sales::postSale(d, second) != sales::PostOutcome::Posted)
                            fail(QStringLiteral("the second half was not posted"));
                    },
                    {}, true});
    return list;
}

}  // namespace

QByteArray key()
{
    // One fixed key serves every encrypted file in the run: shop, branch file and file backup.
    return QByteArrayLiteral("crash-test-key");
}

QString shopDatabase(const QString& folder)
{
    return core::databasePath(folder);
}

bool onServer()
{
    return testing_support::serverRun();
}

QString serverDatabase(const QString& folder)
{
    // Letters and digits only: the name goes into statements as it is.
    const QByteArray digest =
        QCryptographicHash::hash(QDir(folder).absolutePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    return QStringLiteral("crash_") + QString::fromLatin1(digest);
}

std::unique_ptr<db::Database> openShop(const QString& folder)
{
    // The caller owns the returned connection, and it closes when the pointer goes out of scope.
    if (onServer())
        return std::make_unique<db::Database>(db::Database::Server{testing_support::serverUrl(serverDatabase(folder))});
    return std::make_unique<db::Database>(shopDatabase(folder), key());
}

void makeShop(const QString& folder)
{
    // The folder is created in both modes, because the run folder also holds files such as a
    // restore's kept copies.
    QDir().mkpath(folder);
    if (onServer())
        onCluster(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(serverDatabase(folder), testing_support::kServerTemplate));
    else
        db::BuildDatabase(shopDatabase(folder), key());
    const auto d = openShop(folder);
    bench::generateShop(*d, kShop);
    bench::setUpShop(*d, QStringLiteral("管理员"), QStringLiteral("admin123"));
}

void copyShop(const QString& from, const QString& folder)
{
    // Clearing the folder first matters for files: QFile::copy does not overwrite an existing
    // target.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    if (onServer()) {
        // A killed child's session may still hold the old copy.
        onCluster(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(serverDatabase(folder)));
        // PostgreSQL refuses a template that has other sessions open, so the source shop must have
        // no connection left at this point.
        onCluster(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(serverDatabase(folder), serverDatabase(from)));
        return;
    }
    // File mode copies the single database file; no other file from the source folder is carried
    // over.
    if (!QFile::copy(shopDatabase(from), shopDatabase(folder)))
        fail(QStringLiteral("the shop could not be copied to ") + folder);
}

void endSessions(const QString& folder)
{
    // File shops have no sessions to end, so this does nothing outside a server run.
    if (!onServer())
        return;
    const auto d = openShop(folder);
    // Ends the other server sessions on this folder's database, from the connection opened here.
    testing_support::endOtherSessions(*d);
}

// Declared noexcept, so every error from the cluster is swallowed per folder, and one failed drop
// does not stop the others.
void dropShops(const QStringList& folders) noexcept
{
    if (!onServer())
        return;
    for (const QString& folder : folders) {
        try {
            onCluster(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(serverDatabase(folder)));
        } catch (...) {
            // The cluster goes at the end of the run, with every database in it.
        }
    }
}

const std::vector<Action>& actions()
{
    // The function-local static is built on the first call, once and safely across threads, and
    // every later call returns the same vector.
    static const std::vector<Action> list = makeActions();
    return list;
}

}  // namespace crash
