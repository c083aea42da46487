// What start-up promises about the data folder's files and the key: files
// only their owner can read, no half-written backups left lying about, and
// a key that no program started from here inherits.
#include "queries/fund_statement_window.h"
#include "queries/statement_layout.h"
#include "app/startup.h"
#include "core/data_folder.h"
#include "core/session.h"
#include "db/schema.h"
#include "maintenance/backup_data.h"
#include "ui/export_grid.h"
#include "support/msgbox_script.h"
#include "support/temp_database.h"
#include "ui/desktop.h"
#include "ui/flex_grid.h"
#include "ui/printing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using testing_support::MsgBoxScript;

namespace {

// Each test starts the program on a data folder under dir. The umask of 022 lets new files be read
// by others by default, so any owner-only mode seen must have been set by the program itself.
class FileSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        // What a desktop login usually gives: files others can read.
        m_umask = ::umask(022);
        // The key is read before any test changes ROZORE_DB_KEY, so that TearDown can put it back.
        previousKey = core::databaseKey();
        ui::setOpenHook([](const QString&) { return true; });
    }

    void TearDown() override
    {
        // The program is shut down and the session emptied before the environment and the umask
        // are restored, so the next test starts from nothing.
        app::shutdown();
        core::session() = {};
        ui::setOpenHook({});
        // The key this process had before, for the tests after this one.
        qputenv("ROZORE_DB_KEY", previousKey);
        core::databaseKey();
        ::umask(m_umask);
    }

    // Each test asserts an empty result from Main before going on.
    std::optional<int> start() { return app::Main({QStringLiteral("chengji"), QStringLiteral("--data-dir"), shop}); }
    QString inShop(const QString& name) const { return QDir(shop).filePath(name); }
    QString onStick(const QString& name) const { return QDir(stick.path()).filePath(name); }
    // Only the permission bits are kept, so a regular file and a folder compare by mode alone; -1
    // for a path stat cannot reach never equals an expected mode.
    static int mode(const QString& path)
    {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return -1;
        return int(st.st_mode & 07777);
    }
    // An ASSERT inside a void helper returns only from the helper, so a failed open skips this
    // write but does not stop the test.
    static void writeFile(const QString& path, const QByteArray& data = "half a copy")
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(data);
    }
    // The file is opened read-only with the given key; with the wrong key the query throws
    // db::Error, which the key test relies on.
    int members(const QString& path, const QByteArray& key)
    {
        db::Database d(path, key, db::Database::Mode::ReadOnly);
        return d.scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料"));
    }

    QTemporaryDir dir;
    // shop is a path only and is not created here, so the first start makes the folder and its
    // mode is the program's; the tests that need it beforehand call mkpath.
    const QString shop = QDir(dir.path()).filePath(QStringLiteral("shop"));
    // A USB stick, or any folder outside the data folder.
    QTemporaryDir stick;
    QByteArray previousKey;

private:
    mode_t m_umask = 022;
};

// The database, the lock, backups inside and outside the data folder, an export and a PDF print
// are each expected at 0600, and each folder the program makes at 0700, despite the umask of 022.
TEST_F(FileSafety, StartUpBackupExportAndPrintLeaveOwnerOnlyFiles)
{
    ASSERT_FALSE(start().has_value());
    EXPECT_EQ(mode(shop), 0700);
    EXPECT_EQ(mode(inShop(QStringLiteral("cjhygl.db"))), 0600);
    EXPECT_EQ(mode(inShop(QStringLiteral("chengji.lock"))), 0600);

    // The copy on the stick shows that the backup sets its own mode rather than inheriting the
    // data folder's 0700.
    for (const QString& target : {inShop(QStringLiteral("backup.db")), onStick(QStringLiteral("backup.db"))}) {
        maintenance::backupTo(core::session().db(), target, core::databaseKey());
        EXPECT_EQ(mode(target), 0600) << target.toStdString();
    }

    ui::FlexGrid grid;
    grid.setCols(1);
    grid.setRows(2);
    // Row 0 stays the header; the single data row holds one code.
    grid.setText(1, 0, QStringLiteral("10001"));
    // The dialog's proposal is taken: the exports folder.
    ui::ExportGrid(&grid, ui::simpleLayout(QStringLiteral("会员"), {QStringLiteral("编码")}, {}), nullptr);
    const QStringList exports = QDir(inShop(QStringLiteral("exports"))).entryList(QDir::Files);
    ASSERT_EQ(exports.size(), 1);
    EXPECT_EQ(mode(inShop(QStringLiteral("exports"))), 0700);
    EXPECT_EQ(mode(inShop(QStringLiteral("exports/")) + exports[0]), 0600);

    core::session().printToPdf = true;
    queries::FundStatement statement;
    statement.memberName = QStringLiteral("张三");
    QPushButton button;
    {
        MsgBoxScript script;
        script.expectPrefix(ui::msgbox::Icon::Information, QStringLiteral("打印内容已保存为PDF文件："));
        queries::printFundStatement(statement, &button);
    }
    // Exactly one file each in exports and prints shows that each action wrote a single file
    // there.
    const QStringList prints = QDir(inShop(QStringLiteral("prints"))).entryList(QDir::Files);
    ASSERT_EQ(prints.size(), 1);
    EXPECT_EQ(mode(inShop(QStringLiteral("prints"))), 0700);
    EXPECT_EQ(mode(inShop(QStringLiteral("prints/")) + prints[0]), 0600);
}

TEST_F(FileSafety, AnOlderFolderOfOursIsTightenedAtStartAFolderOfOtherThingsIsNot)
{
    struct Case {
        const char* what;
        bool holdsOurDatabase;
        int folderAfter;
    };
    // Only a folder that already holds our database is tightened to 0700; a folder of other things
    // keeps 0755. In both cases the database in it ends at 0600, including the one start creates
    // in the second case.
    const Case cases[] = {
        {"an older data folder", true, 0700},
        // "--data-dir ~": others may still look into the home folder.
        {"the home folder", false, 0755},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QDir(dir.path()).filePath(QString::fromLatin1(c.what));
        const QString database = core::databasePath(folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        // The folder's starting mode is set to 0755 explicitly, so it does not depend on the
        // umask.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        if (c.holdsOurDatabase) {
            db::BuildDatabase(database, core::databaseKey());
            ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), 0644), 0);
        } else {
            writeFile(QDir(folder).filePath(QStringLiteral("照片.jpg")));
        }

        ASSERT_FALSE(app::Main({QStringLiteral("chengji"), QStringLiteral("--data-dir"), folder}).has_value());
        EXPECT_EQ(mode(folder), c.folderAfter);
        // Our database is ours wherever it is.
        EXPECT_EQ(mode(database), 0600);
        // TearDown runs once after the whole test, so each case shuts the program down itself
        // before the next start.
        app::shutdown();
        core::session() = {};
    }
}

TEST_F(FileSafety, HalfWrittenBackupsAreRemovedAtStartAndBeforeTheNextBackup)
{
    ASSERT_TRUE(QDir().mkpath(shop));
    // A name ending in .partial goes at start whatever its stem; a finished backup and a name that
    // only contains "partial" stay.
    const QStringList halfWritten = {QStringLiteral("cjhygl-20261212-180000.db.partial"), QStringLiteral("月底.partial")};
    const QStringList others = {QStringLiteral("cjhygl-20261201-180000.db"), QStringLiteral("partial.txt")};
    for (const QString& name : halfWritten + others)
        writeFile(inShop(name));

    ASSERT_FALSE(start().has_value());
    for (const QString& name : halfWritten)
        EXPECT_FALSE(QFileInfo::exists(inShop(name))) << name.toStdString();
    for (const QString& name : others)
        EXPECT_TRUE(QFileInfo::exists(inShop(name))) << name.toStdString();

    // On the stick only what a backup to the same name left goes: another
    // ".partial" may be another program's, or another copy's backup still
    // being written.
    writeFile(onStick(QStringLiteral("cjhygl-20261213-180000.db.partial")));
    writeFile(onStick(QStringLiteral("cjhygl-20261212-180000.db.partial")));
    writeFile(onStick(QStringLiteral("电影.mkv.partial")));
    // Of the three .partial files on the stick, only the one beside the target's name is removed
    // by this backup; the other backup's leftover and the unrelated file remain, as the listing
    // below shows.
    maintenance::backupTo(core::session().db(), onStick(QStringLiteral("cjhygl-20261213-180000.db")), core::databaseKey());
    EXPECT_EQ(QDir(stick.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("cjhygl-20261212-180000.db.partial"), QStringLiteral("cjhygl-20261213-180000.db"),
                           QStringLiteral("电影.mkv.partial")}));
    // The fresh database has no members, so a count of 0 read with the key shows the copy is a
    // complete, readable database.
    EXPECT_EQ(members(onStick(QStringLiteral("cjhygl-20261213-180000.db")), core::databaseKey()), 0);
}

TEST_F(FileSafety, AnEarlierFileIsOfferedLargerPagesOnceAndAYesKeepsThePreviousFile)
{
    const QString offer = QStringLiteral("数据库文件是较早的格式。转换为新的格式后，查询和统计更快；"
                                         "转换需要一些时间，原来的文件保留在数据目录中。\n\n"
                                         "现在转换吗？选“否”则保持原来的格式，以后不再询问。");
    // The folder is emptied at the top of each pass, so the answer "no" does not meet files left
    // by the answer "yes".
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        QDir(shop).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(shop));
        const QString path = core::databasePath(shop);
        testing_support::buildEarlierFile(path, core::databaseKey());
        {
            MsgBoxScript script;
            script.expectQuestion(offer, yes);
            if (yes)
                script.expectPrefix(ui::msgbox::Icon::Information, QStringLiteral("数据库文件转换完毕，原来的文件保存在："));
            ASSERT_FALSE(start().has_value());
            EXPECT_TRUE(script.done());
        }
        // Only a yes changes the page size; either way the indexes are complete and both members
        // are still there.
        EXPECT_EQ(core::session().db().pageSize(), yes ? db::Database::kNewPageSize : db::Database::kEarlierPageSize);
        EXPECT_EQ(db::missingIndexes(core::session().db()), 0);
        EXPECT_EQ(members(path, core::databaseKey()), 2);
        // Only a yes keeps the earlier file, under the name cjhygl.db.before-pages- with a suffix,
        // owner-only and readable with the same key.
        const QStringList kept = QDir(shop).entryList({QStringLiteral("cjhygl.db.before-pages-*")}, QDir::Files);
        ASSERT_EQ(kept.size(), yes ? 1 : 0);
        if (yes) {
            EXPECT_EQ(mode(inShop(kept[0])), 0600);
            EXPECT_EQ(members(inShop(kept[0]), core::databaseKey()), 2);
        }
        app::shutdown();
        core::session() = {};
        // Asked once: the next start says nothing.
        MsgBoxScript quiet;
        ASSERT_FALSE(start().has_value());
        app::shutdown();
        core::session() = {};
    }
}

TEST_F(FileSafety, TheKeyLeavesTheEnvironmentButServesTheWholeRun)
{
    const QByteArray key = QByteArrayLiteral("shop-own-key-7f3a");
    // The key is set for this test only; TearDown puts previousKey back.
    qputenv("ROZORE_DB_KEY", key);
    ASSERT_FALSE(start().has_value());

    // After start the variable is gone from this process, and env, run as a child, prints its
    // inherited environment without the name or the key's value.
    EXPECT_FALSE(qEnvironmentVariableIsSet("ROZORE_DB_KEY"));
    QProcess child;
    child.start(QStringLiteral("env"), QStringList());
    ASSERT_TRUE(child.waitForFinished(-1));
    const QByteArray seen = child.readAllStandardOutput();
    EXPECT_TRUE(seen.contains("PATH="));  // it did print its environment
    EXPECT_FALSE(seen.contains("ROZORE_DB_KEY"));
    EXPECT_FALSE(seen.contains(key));

    // The database is the key's, and backup and restore still use it.
    const QString database = inShop(QStringLiteral("cjhygl.db"));
    EXPECT_EQ(core::databaseKey(), key);
    // The key from before no longer opens the database, so it was made with this test's key.
    EXPECT_THROW(members(database, previousKey), db::Error);
    core::session().db().exec(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名) VALUES ('10001', '张三')"));
    const QString backup = onStick(QStringLiteral("backup.db"));
    maintenance::backupTo(core::session().db(), backup, core::databaseKey());
    EXPECT_EQ(members(backup, key), 1);
    // An empty result from checkRestoreFile is taken as the backup passing its check with the
    // current key.
    EXPECT_FALSE(maintenance::checkRestoreFile(backup, core::databaseKey()).has_value());

    core::session().db().exec(QStringLiteral("DELETE FROM 会员资料"));
    // The restore brings back the one member deleted just before, so restoring also uses the key
    // after it has left the environment.
    maintenance::restoreDatabase(core::session().database, database, backup, core::databaseKey(),
                                 QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    EXPECT_EQ(core::session().db().scalar<int>(QStringLiteral("SELECT count(*) FROM 会员资料")), 1);
}

}  // namespace
