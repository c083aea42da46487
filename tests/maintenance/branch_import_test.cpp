/*
 * Tests importing a branch shop's database file into the head shop's database. The fixture fills
 * the head with one member, bill and department that the branch also holds, and fills the branch
 * with master data, headers, and sales lines and fund movements dated around a November period.
 * Each test opens a BranchFile on the head database and the branch path, then calls import,
 * overlapping, branch or sameShopAsHere. Tests that expect a refusal or a failure compare the row
 * counts of every table the import writes, taken before and after, to show the head was left
 * untouched.
 */
#include "db/database.h"
#include "db/schema.h"
#include "maintenance/branch_import.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace maintenance;
using testing_support::testKey;

namespace {

// The period runs from the first to the last day of November; the lines and movements dated inside
// it, including both ends, are the ones that should be imported.
const QDate kFrom(2026, 11, 1);
const QDate kTo(2026, 11, 30);
// Stored as the import day in 分店导入, and later reported by overlapping as importedOn.
const QDate kToday(2026, 12, 13);

// The head shop has a member, a bill and a department the branch also sends.
class BranchImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Existing head rows with the same keys as branch rows, so each of these tables should
        // show one row skipped rather than added.
        head.db().exec(QStringLiteral(
            "INSERT INTO 会员资料 (编码, 姓名) VALUES ('10001', '张三');"
            "INSERT INTO 销售单表 (销单, 部门, 应收) VALUES ('0001', '01', 10000);"
            "INSERT INTO 销售部门 (编码, 部门) VALUES ('01', '总店')"));
        db::Database& b = branch.db();
        b.exec(QStringLiteral(
            "INSERT INTO 用户资料 (用户单位名称) VALUES ('城东分店');"
            "INSERT INTO 会员资料 (编码, 姓名) VALUES ('10001', '张三'), ('20001', '王五');"
            "INSERT INTO 商品资料 (编码, 名称) VALUES ('S1', '毛巾');"
            "INSERT INTO 员工资料 (编码, 姓名) VALUES ('E1', '赵六');"
            "INSERT INTO 销售单表 (销单, 部门, 应收) VALUES ('0001', '01', 20000), ('0002', '02', 30000);"
            "INSERT INTO 销售订单 (号码, 部门, 会员) VALUES ('D1', '02', '20001');"
            "INSERT INTO 联系情况 (会员, 联系) VALUES ('20001', '2026-11-05');"
            "INSERT INTO 销售部门 (编码, 部门) VALUES ('01', '总店'), ('02', '城东')"));
        // Lines and movements on each side of the period and on both of its ends.
        for (const char* day : {"2026-10-31", "2026-11-01", "2026-11-30", "2026-12-01"}) {
            // Four dates per table (the day before the period, both end days, and the day after),
            // so exactly two of each are inside the period.
            b.execute(QStringLiteral("INSERT INTO 商品销售 (销单, 销时, 会员, 商品, 地址) VALUES ('0002', ?, '20001', 'S1', '02')"),
                      QString::fromLatin1(day));
            b.execute(QStringLiteral("INSERT INTO 会员资金 (会员, 时间, 流向, 增加) VALUES ('20001', ?, '充值', 10000)"),
                      QString::fromLatin1(day));
        }
    }

    int rows(db::Database& d, const char* table)
    {
        return d.scalar<int>(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString::fromUtf8(table)));
    }

    // Every table the import writes, as counts, to show that nothing changed.
    std::vector<int> headCounts()
    {
        // One count per table in branchSteps, in the same order, plus the import log table, so two
        // vectors compare equal only if every written table kept its size.
        std::vector<int> counts;
        for (const BranchStep& s : branchSteps())
            counts.push_back(rows(head.db(), s.table.toUtf8().constData()));
        counts.push_back(rows(head.db(), "分店导入"));
        return counts;
    }

    // Opens a fresh BranchFile each time, so every call reads the branch file as it is at that
    // moment.
    std::vector<BranchTableCount> importBranch(const QDate& from = kFrom, const QDate& to = kTo)
    {
        BranchFile file(head.db(), branch.path(), testKey());
        return file.import(from, to, kToday);
    }

    // Engine is left to the default; the link test below returns early when this is a server.
    testing_support::TempDatabase head;  // the file, or in the server run the server
    // The branch is always a file, since BranchFile takes a path.
    testing_support::TempDatabase branch{db::Engine::File};
};

TEST_F(BranchImport, MasterDataAndHeadersWholeLinesAndMovementsOfThePeriodBothEndsIncluded)
{
    std::vector<int> seen;
    BranchFile file(head.db(), branch.path(), testKey());
    EXPECT_EQ(file.branch(), QStringLiteral("城东分店"));
    // The callback receives progress values; they must never go down, and the last one must be
    // 100.
    const std::vector<BranchTableCount> counts = file.import(kFrom, kTo, kToday, [&](int p) { seen.push_back(p); });

    struct Expected {
        const char* table;
        int added;
        int skipped;
    };
    // The order must match the order of branchSteps. Members, bills and departments each skip one
    // row because the head already has 10001, bill 0001 and department 01. Lines and movements add
    // 2 of their 4 rows, the two on the period's end days.
    const Expected expected[] = {
        {"会员资料", 1, 1}, {"商品资料", 1, 0}, {"员工资料", 1, 0}, {"商品销售", 2, 0}, {"销售单表", 1, 1},
        {"销售订单", 1, 0}, {"会员资金", 2, 0}, {"联系情况", 1, 0}, {"销售部门", 1, 1},
    };
    ASSERT_EQ(counts.size(), std::size(expected));
    for (size_t i = 0; i < counts.size(); ++i) {
        EXPECT_EQ(counts[i].table, QString::fromUtf8(expected[i].table));
        EXPECT_EQ(counts[i].added, expected[i].added) << expected[i].table;
        EXPECT_EQ(counts[i].skipped, expected[i].skipped) << expected[i].table;
    }
    db::Database& d = head.db();
    EXPECT_EQ(d.texts(QStringLiteral("SELECT 销时 FROM 商品销售 ORDER BY 销时")).join(u','), QStringLiteral("2026-11-01,2026-11-30"));
    EXPECT_EQ(d.texts(QStringLiteral("SELECT 时间 FROM 会员资金 ORDER BY 时间")).join(u','), QStringLiteral("2026-11-01,2026-11-30"));
    // The head shop's own bill is kept as it was, not replaced by the branch's.
    EXPECT_EQ(d.scalar<std::int64_t>(QStringLiteral("SELECT 应收 FROM 销售单表 WHERE 销单 = '0001'")), 10000);
    // One log row records the branch name, the period and the import day, read back as a single
    // joined string.
    EXPECT_EQ(d.scalar<QString>(QStringLiteral("SELECT 分店 || '|' || 起始 || '|' || 截止 || '|' || 导入 FROM 分店导入")),
              QStringLiteral("城东分店|2026-11-01|2026-11-30|2026-12-13"));
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 100);
}

TEST_F(BranchImport, TheSamePeriodAgainIsFoundAsOverlapAndWouldDoubleTheLinesButNotTheHeaders)
{
    importBranch();
    struct Case {
        QDate from;
        QDate to;
        bool overlaps;
    };
    // Any shared day counts as overlap, because both ends are inclusive: 11-30..12-31 shares
    // 11-30. A period starting 12-01, or ending 10-31, touches none.
    const Case cases[] = {
        {kFrom, kTo, true},
        {QDate(2026, 11, 30), QDate(2026, 12, 31), true},  // shares the last day
        {QDate(2026, 10, 1), kFrom, true},                 // shares the first day
        {QDate(2026, 11, 10), QDate(2026, 11, 12), true},  // inside
        {QDate(2026, 12, 1), QDate(2026, 12, 31), false},
        {QDate(2026, 10, 1), QDate(2026, 10, 31), false},
    };
    {
        BranchFile file(head.db(), branch.path(), testKey());
        for (const Case& c : cases) {
            // Every overlapping case finds the single earlier import, so the first entry always
            // carries the November period and kToday.
            const std::vector<PriorBranchImport> prior = file.overlapping(c.from, c.to);
            EXPECT_EQ(!prior.empty(), c.overlaps) << c.from.toString().toStdString() << ".." << c.to.toString().toStdString();
            if (!prior.empty()) {
                EXPECT_EQ(prior.front().from, kFrom);
                EXPECT_EQ(prior.front().to, kTo);
                EXPECT_EQ(prior.front().importedOn, kToday);
            }
        }
    }
    // Another branch with the same period is no overlap.
    branch.db().exec(QStringLiteral("UPDATE 用户资料 SET 用户单位名称 = '城西分店'"));
    {
        // Overlap is looked up per branch name, so renaming the branch's shop hides the earlier
        // import.
        BranchFile other(head.db(), branch.path(), testKey());
        EXPECT_TRUE(other.overlapping(kFrom, kTo).empty());
    }

    // Going on anyway: lines and movements twice, headers and members once.
    importBranch();
    // Lines and movements have no key the import checks, so 2 + 2 = 4. Bills stay at 2 (head 0001
    // plus 0002) and members at 2 (10001 plus 20001). The log gains a second row.
    EXPECT_EQ(rows(head.db(), "商品销售"), 4);
    EXPECT_EQ(rows(head.db(), "会员资金"), 4);
    EXPECT_EQ(rows(head.db(), "销售单表"), 2);
    EXPECT_EQ(rows(head.db(), "会员资料"), 2);
    EXPECT_EQ(rows(head.db(), "分店导入"), 2);
}

TEST_F(BranchImport, FilesThatAreNotABranchOfThisShopAreRefusedBeforeAnythingIsWritten)
{
    const QString dir = head.dir();
    const QString otherKey = QDir(dir).filePath(QStringLiteral("other-key.db"));
    db::BuildDatabase(otherKey, QByteArrayLiteral("another-key"));
    const QString text = QDir(dir).filePath(QStringLiteral("notes.db"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("这不是数据库\n");
    }
    const QString foreign = QDir(dir).filePath(QStringLiteral("foreign.db"));
    {
        db::Database d(foreign, testKey(), db::Database::Mode::ReadWriteCreate);
        d.exec(QStringLiteral("CREATE TABLE 会员资料 (编码 TEXT)"));
    }
    const std::vector<int> before = headCounts();
    // The cases are an empty path, a missing file, a database with another key, a text file, a
    // file with this key but only one unrelated table, and the head database's own file.
    for (const QString& path : {QString(), QDir(dir).filePath(QStringLiteral("missing.db")), otherKey, text, foreign,
                                head.path()}) {
        try {
            BranchFile file(head.db(), path, testKey());
            ADD_FAILURE() << "accepted " << path.toStdString();
        } catch (const db::Error& e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    // No refused file may change any table's count.
    EXPECT_EQ(headCounts(), before);
    // Nothing stays attached: a good file can be imported after the refusals.
    EXPECT_NO_THROW(importBranch());
}

// Without reversal, the tables imported before 联系情况 would keep their new rows; the unchanged
// counts show the whole import is undone.
TEST_F(BranchImport, AFailingTableUndoesTheWholeImportAndSaysWhichTable)
{
    // A contacts table of another shape: the members, goods and lines before it must not stay.
    branch.db().exec(QStringLiteral("DROP TABLE 联系情况; CREATE TABLE 联系情况 (会员 TEXT);"
                                    "INSERT INTO 联系情况 VALUES ('20001')"));
    const std::vector<int> before = headCounts();
    try {
        importBranch();
        FAIL() << "imported";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("联系情况"))) << e.message().toStdString();
    }
    EXPECT_EQ(headCounts(), before);
}

// CREATE TABLE AS SELECT copies the rows but not the column rules, so the branch accepts a member
// with an empty name that the head's table refuses. The import must fail and name the table,
// rather than count the row as already present.
TEST_F(BranchImport, ARowTheLocalTableRefusesFailsTheImportInsteadOfCountingAsPresent)
{
    // A members table without the column rules: a member without a name gets into the branch file.
    branch.db().exec(QStringLiteral(
        "ALTER TABLE 会员资料 RENAME TO old_members;"
        "CREATE TABLE 会员资料 AS SELECT * FROM old_members;"
        "DROP TABLE old_members;"
        "INSERT INTO 会员资料 (编码, 姓名) VALUES ('20002', '')"));
    const std::vector<int> before = headCounts();
    try {
        importBranch();
        FAIL() << "imported";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("会员资料"))) << e.message().toStdString();
    }
    EXPECT_EQ(headCounts(), before);
}

TEST_F(BranchImport, ThisShopsOwnDataIsRecognisedUnderAnotherName)
{
    // Giving the head the same shop name as the branch makes sameShopAsHere true, even though the
    // files are different.
    head.db().exec(QStringLiteral("INSERT INTO 用户资料 (用户单位名称) VALUES ('城东分店')"));
    {
        BranchFile same(head.db(), branch.path(), testKey());
        EXPECT_TRUE(same.sameShopAsHere());
    }
    head.db().exec(QStringLiteral("UPDATE 用户资料 SET 用户单位名称 = '总店'"));
    {
        BranchFile other(head.db(), branch.path(), testKey());
        EXPECT_FALSE(other.sameShopAsHere());
    }
    // The database file itself under another name is refused like the file
    // itself (a server's database has no file here to be confused with).
    if (head.db().engine() == db::Engine::Server)
        return;
    // A hard link and a symbolic link both reach the head's own file under another name, and both
    // must be refused with FileError, just as the plain path is.
    const QString hard = QDir(branch.dir()).filePath(QStringLiteral("hard-link.db"));
    const QString soft = QDir(branch.dir()).filePath(QStringLiteral("soft-link.db"));
    ASSERT_EQ(::link(QFile::encodeName(head.path()).constData(), QFile::encodeName(hard).constData()), 0);
    ASSERT_TRUE(QFile::link(head.path(), soft));
    for (const QString& path : {hard, soft})
        EXPECT_THROW(BranchFile(head.db(), path, testKey()), db::FileError) << path.toStdString();
}

TEST_F(BranchImport, ABranchWithoutShopDataGoesByItsFileNameAndTheDefaultPeriodStartsLastMonth)
{
    // With no shop row in the branch, the branch name falls back to the file's name.
    branch.db().exec(QStringLiteral("DELETE FROM 用户资料"));
    BranchFile file(head.db(), branch.path(), testKey());
    EXPECT_EQ(file.branch(), QFileInfo(branch.path()).fileName());

    // The default start is the first day of the previous month. From 2003-03-15 it is 2003-02-01,
    // and from 2004-01-31 it crosses the year to 2003-12-01.
    EXPECT_EQ(defaultBranchFrom(QDate(2003, 3, 15)), QDate(2003, 2, 1));
    EXPECT_EQ(defaultBranchFrom(QDate(2004, 1, 31)), QDate(2003, 12, 1));
}

}  // namespace
