#include "db/database.h"
#include "maintenance/backup_data.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using testing_support::TempDatabase;
using testing_support::testKey;

namespace {

// What start-up decides about the file: damaged, or not (a file that opens
// and is whole, or one that will not open for another reason).
bool damaged(const QString& path)
{
    try {
        db::Database d(path, testKey());
        return maintenance::looksDamaged(d);
    } catch (const db::Error& e) {
        return maintenance::isDamage(e, path);
    }
}

void cutTo(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.resize(size));
}

void overwrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(DamagedDatabase, EmptyOrCutFilesAreDamagedWholeOnesAndOtherKeysAreNot)
{
    struct Case {
        const char* what;
        std::function<void(const QString& path, qint64 size)> make;
        bool damaged;
    };
    const Case cases[] = {
        {"whole", [](const QString&, qint64) {}, false},
        {"zero length", [](const QString& p, qint64) { cutTo(p, 0); }, true},
        {"cut to half, on a page", [](const QString& p, qint64 size) { cutTo(p, size / 2 / 1024 * 1024); }, true},
        {"last page cut", [](const QString& p, qint64 size) { cutTo(p, size - 10); }, true},
        {"less than a page left", [](const QString& p, qint64) { cutTo(p, 100); }, true},
        {"this key, none of the tables",
         [](const QString& p, qint64) {
             QFile::remove(p);
             db::Database other(p, testKey(), db::Database::Mode::ReadWriteCreate);
             other.exec(QStringLiteral("CREATE TABLE notes (x TEXT)"));
         },
         true},
        // Whole files that will not open: another key's or no database at
        // all. Not damage; nothing is offered to replace them.
        {"another key",
         [](const QString& p, qint64) {
             QFile::remove(p);
             db::Database other(p, QByteArrayLiteral("another key"), db::Database::Mode::ReadWriteCreate);
             other.exec(QStringLiteral("CREATE TABLE notes (x TEXT)"));
         },
         false},
        {"four pages of text", [](const QString& p, qint64) { overwrite(p, QByteArray(4096, 'x')); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDatabase t;
        // Enough rows that the file has many pages to cut.
        {
            db::Transaction tx(t.db());
            for (int i = 0; i < 2000; ++i)
                t.db().execute(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES (?, ?)"),
                               QStringLiteral("1%1").arg(i, 5, 10, QChar(u'0')), QStringLiteral("会员%1").arg(i));
            tx.commit();
        }
        t.db().close();
        const qint64 size = QFileInfo(t.path()).size();
        ASSERT_GT(size, 64 * 1024);
        c.make(t.path(), size);
        EXPECT_EQ(damaged(t.path()), c.damaged);
    }
}

}  // namespace
