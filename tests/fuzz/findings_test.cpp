// Faults the fuzz targets found, kept as plain tests in the normal build:
// each failed (crashed, hung or misbehaved) before its fix.
#include "db/currency.h"
#include "db/database.h"
#include "maintenance/branch_import.h"
#include "maintenance/workbook_reader.h"
#include "support/temp_database.h"
#include "support/workbook_writer.h"

#include <QFile>
#include <QTemporaryDir>


#include <gtest/gtest.h>

#include <limits>

#include <sys/wait.h>

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The lowest int64 has no negative: an amount typed in must survive -x
// and abs(), so the range is symmetric.
TEST(FuzzFindings, ParsedAmountsCanBeNegated)
{
    struct Case {
        const char16_t* text;
        std::optional<std::int64_t> units;
    };
    const Case cases[] = {
        {u"922337203685477.5807", kMax},
        {u"-922337203685477.5807", -kMax},
        {u"-922337203685477.5808", std::nullopt},
        {u"-922,337,203,685,477.58075", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const auto got = Currency::parse(QString::fromUtf16(c.text));
        ASSERT_EQ(got.has_value(), c.units.has_value());
        if (got) {
            EXPECT_EQ(got->units(), *c.units);
            EXPECT_EQ((-*got).units(), -*c.units);
        }
    }
}

// Rounding the largest amount up would leave the range: it saturated to
// the largest amount itself, with all four decimals, and format() showed a
// digit that was not the rounded one.
TEST(FuzzFindings, RoundingAtTheEndsOfTheRangeKeepsTheDecimalsAsked)
{
    const Currency max = Currency::fromUnits(kMax);
    EXPECT_EQ(max.rounded(1), *Currency::parse(u"922337203685477.5"));
    EXPECT_EQ(max.rounded(0), *Currency::parse(u"922337203685477"));
    EXPECT_EQ((-max).rounded(2), *Currency::parse(u"-922337203685477.58"));
    EXPECT_EQ(max.format(u"0.0"), QStringLiteral("922337203685477.5"));
    EXPECT_EQ(Currency::parse(max.format(u"0.0")), max.rounded(1));
}

// A branch file whose rowids leave gaps of any size, up to both ends of the
// int64 range: the import walked the rowid values in steps of 25,000 and
// never ended (or overflowed at the lowest rowid).
TEST(FuzzFindings, BranchRowidsWithHugeGapsAreImportedInOneGo)
{
    testing_support::TempDatabase head;
    testing_support::TempDatabase branch;
    const std::int64_t rowids[] = {kMin, -1, 1, 2, std::int64_t(1) << 62, kMax};
    int code = 20001;
    for (std::int64_t rowid : rowids)
        branch.db().execute(QStringLiteral("INSERT INTO 会员资料 (rowid, 编码, 姓名) VALUES (?, ?, '王五')"), rowid,
                            QString::number(code++));
    head.db().execute(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES ('20003', '王五')"));

    std::vector<int> seen;
    maintenance::BranchFile file(head.db(), branch.path(), testing_support::testKey());
    const auto counts = file.import(QDate(2026, 11, 1), QDate(2026, 11, 30), QDate(2026, 12, 13),
                                    [&](int p) { seen.push_back(p); });
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts[0].table, QStringLiteral("会员资料"));
    EXPECT_EQ(counts[0].added, 5);
    EXPECT_EQ(counts[0].skipped, 1);
    EXPECT_EQ(head.db().scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 6);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 100);
}

// Spans nested deeper than the stack in an .ods cell: the reader followed
// them by recursion and crashed; later it followed them by depth, slowly and
// with half a gigabyte. Now nesting past the reader's bound refuses the file.
TEST(FuzzFindings, OdsSpansNestedWithoutEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deep.ods"));
    const int depth = 500000;
    ASSERT_TRUE(testing_support::writeOds(path, "<table:table><table:table-row><table:table-cell><text:p>"
                                                    + QByteArray("<text:span>").repeated(depth) + "深"
                                                    + QByteArray("</text:span>").repeated(depth)
                                                    + "</text:p></table:table-cell></table:table-row></table:table>"));

    try {
        maintenance::readWorksheet(path, 2);
        ADD_FAILURE() << "read";
    } catch (const maintenance::WorkbookError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("工作簿太大，无法读取：deep.ods（XML 元素嵌套超过 256 层）"));
    }
}

// freexl read past its buffers on a crafted .xls (corpus/xls/
// freexl_overread.xls, seen under AddressSanitizer), so .xls files are read
// in a child process. What the caller sees stays as it was: the cells, the
// errors in Chinese, and an exception of its own progress callback.
TEST(FuzzFindings, XlsReadApartGivesTheCallersOwnException)
{
    const QString path = QStringLiteral(TEST_DATA_DIR "/members.xls");
    std::vector<int> seen;
    const maintenance::Sheet sheet = maintenance::readWorksheet(path, 3, [&](int p) { seen.push_back(p); });
    EXPECT_FALSE(sheet.rows.empty());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);

    struct Stop {};
    EXPECT_THROW(maintenance::readWorksheet(path, 3, [](int p) {
        if (p >= 10)
            throw Stop{};
    }),
                 Stop);
    // The child was stopped and reaped: no process of the read is left.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);

    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.xls"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\xff'));
    f.close();
    EXPECT_THROW(maintenance::readWorksheet(broken, 3), maintenance::WorkbookError);
}

// An .xls whose header made freexl ask for 4 GB before reading a byte
// (corpus/xls/freexl_huge_alloc.xls). The child that parses .xls files has
// its memory bounded, so the allocation fails there and the file is told as
// too large, whatever the machine's memory.
TEST(FuzzFindings, XlsAskingForGigabytesIsTooLarge)
{
    const QString path = QStringLiteral(TEST_DATA_DIR "/../fuzz/corpus/xls/freexl_huge_alloc.xls");
    try {
        maintenance::readWorksheet(path, 6);
        ADD_FAILURE() << "read";
    } catch (const maintenance::WorkbookError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("工作簿太大，无法读取：freexl_huge_alloc.xls（读取需要的内存超过 1024 MB）"));
    }
}

}  // namespace
