#include "core/log.h"

#include "core/clock.h"
#include "core/session.h"
#include "db/database.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

#include <sys/stat.h>

namespace applog = core::log;

namespace {

QStringList linesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

class Log : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        core::clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 5, 7)));
    }
    void TearDown() override
    {
        applog::close();
        core::clock::clearFixed();
        core::session() = {};
    }
    QString file() const { return applog::fileOf(dir.path()); }
    QStringList lines() const { return linesOf(file()); }

    QTemporaryDir dir;
};

TEST_F(Log, ALineHasTimeLevelOperatorWindowCodeAndWhatHappened)
{
    ASSERT_TRUE(applog::open(dir.path()));
    EXPECT_EQ(file(), QDir(dir.path()).filePath(QStringLiteral("logs/chengji.log")));
    core::session().UserName = QStringLiteral("管理员");
    applog::error(QStringLiteral("FrmHyzl"), QStringLiteral("保存"), db::Error(2067, QStringLiteral("字段“编码”的内容与已有的资料重复")));
    core::session().UserName.clear();
    // Line breaks and tabs of a message stay on its one line and field.
    applog::warning({}, QStringLiteral("错误号码：5\n\n错误内容：\t磁盘已满"));
    applog::info(QStringLiteral("FrmSpxs"), QStringLiteral("开始"));

    const QStringList written = lines();
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written[0].split(u'\t'),
              QStringList({QStringLiteral("2026-12-13 10:05:07"), QStringLiteral("错误"), QStringLiteral("管理员"),
                           QStringLiteral("FrmHyzl"), QStringLiteral("2067"),
                           QStringLiteral("保存：字段“编码”的内容与已有的资料重复")}));
    EXPECT_EQ(written[1].split(u'\t'),
              QStringList({QStringLiteral("2026-12-13 10:05:07"), QStringLiteral("警告"), QStringLiteral("-"),
                           QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("错误号码：5 错误内容： 磁盘已满")}));
    EXPECT_EQ(written[2].split(u'\t').value(1), QStringLiteral("信息"));

    // Closed, nothing is written; opened again, the file is added to.
    applog::close();
    applog::info({}, QStringLiteral("关闭以后"));
    ASSERT_TRUE(applog::open(dir.path()));
    applog::info({}, QStringLiteral("再次打开"));
    const QStringList after = lines();
    ASSERT_EQ(after.size(), 4);
    EXPECT_TRUE(after[3].endsWith(QStringLiteral("\t再次打开")));
}

TEST_F(Log, AnActivityNamesTheLinesWrittenWhileItRunsAndItsOutcome)
{
    ASSERT_TRUE(applog::open(dir.path()));
    {
        applog::Activity backup(QStringLiteral("Frmcopy"), QStringLiteral("数据备份"));
        applog::error(QStringLiteral("Frmcopy"), QStringLiteral("备份文件无法写入"), 90003);
        backup.failed(QStringLiteral("目标磁盘空间太小"));
    }
    {
        applog::Activity restore(QStringLiteral("Frmcopy"), QStringLiteral("数据恢复"));
        restore.succeeded(QStringLiteral("恢复自 /media/a.db"));
    }
    applog::error({}, QStringLiteral("以后的错误"));

    QStringList texts;
    for (const QString& line : lines())
        texts << line.section(u'\t', 4);
    EXPECT_EQ(texts, QStringList({QStringLiteral("90003\t数据备份失败：备份文件无法写入"),
                                  QStringLiteral("-\t数据备份失败：目标磁盘空间太小"),
                                  QStringLiteral("-\t数据恢复完成：恢复自 /media/a.db"),
                                  QStringLiteral("-\t以后的错误")}));
}

TEST_F(Log, RotationKeepsTheNewestLinesInAFewFilesOfBoundedSize)
{
    const applog::Limits limits{400, 2};
    ASSERT_TRUE(applog::open(dir.path(), limits));
    for (int i = 1; i <= 60; ++i)
        applog::info(QStringLiteral("FrmSpxs"), QStringLiteral("第 %1 行").arg(i, 3, 10, QChar(u'0')));

    const QString base = file();
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral(".1")));
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral(".2")));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral(".3")));

    // Oldest file first: the lines run on without a gap up to the last one.
    QStringList all;
    for (const QString& f : {base + QStringLiteral(".2"), base + QStringLiteral(".1"), base}) {
        EXPECT_LE(QFileInfo(f).size(), limits.maxBytes) << f.toStdString();
        all << linesOf(f);
    }
    ASSERT_FALSE(all.isEmpty());
    EXPECT_TRUE(all.last().endsWith(QStringLiteral("第 060 行")));
    const int first = all.first().section(u'\t', 5).mid(2, 3).toInt();
    EXPECT_GT(first, 1);  // the oldest lines are gone
    for (int i = 0; i < all.size(); ++i)
        EXPECT_TRUE(all[i].endsWith(QStringLiteral("第 %1 行").arg(first + i, 3, 10, QChar(u'0')))) << i;

    // The size already on disk counts after a restart.
    applog::close();
    const qint64 before = QFileInfo(base).size();
    ASSERT_TRUE(applog::open(dir.path(), limits));
    while (QFileInfo(base).size() >= before)
        applog::info({}, QStringLiteral("重新启动以后"));
    EXPECT_LE(linesOf(base).size(), 10);
}

TEST_F(Log, TheFolderAndEveryFileAreTheOwnersOnly)
{
    // Loose modes from outside: a umask that lets everything through, an
    // earlier file readable by all.
    const mode_t previous = ::umask(0);
    const QString folder = applog::folderOf(dir.path());
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    {
        QFile old(file() + QStringLiteral(".1"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.setPermissions(QFileDevice::Permissions(0x6666));
    }
    ASSERT_TRUE(applog::open(dir.path(), {300, 3}));
    for (int i = 0; i < 30; ++i)
        applog::info({}, QStringLiteral("一行又一行"));
    ::umask(previous);

    EXPECT_EQ(modeOf(folder), mode_t(0700));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 4);
    for (const QString& f : files)
        EXPECT_EQ(modeOf(QDir(folder).filePath(f)), mode_t(0600)) << f.toStdString();
}

TEST_F(Log, AFolderThatCannotBeMadeLeavesTheProgramWithoutALog)
{
    QFile blocker(QDir(dir.path()).filePath(QStringLiteral("logs")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(applog::open(dir.path()));
    EXPECT_FALSE(applog::isOpen());
    applog::error({}, QStringLiteral("无处可写"));  // no crash, nothing written
}

TEST_F(Log, QtWarningsGoToTheLogAndStillToStandardError)
{
    ASSERT_TRUE(applog::open(dir.path()));
    applog::installQtMessageHandler();
    applog::installQtMessageHandler();  // twice must not loop
    testing::internal::CaptureStderr();
    qWarning("QWidget::setLayout: 已经有布局 %d", 7);
    qDebug("调试信息不进记录");
    const std::string stderrText = testing::internal::GetCapturedStderr();
    qInstallMessageHandler(nullptr);

    EXPECT_NE(stderrText.find("QWidget::setLayout"), std::string::npos);
    const QStringList written = lines();
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0].section(u'\t', 1, 1), QStringLiteral("警告"));
    EXPECT_TRUE(written[0].endsWith(QStringLiteral("\tQt：QWidget::setLayout: 已经有布局 7")));
}

TEST_F(Log, AnUncaughtExceptionIsWrittenBeforeTheProgramDies)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* code;
        const char* text;
    };
    const Case cases[] = {
        {"database", [] { throw db::Error(13, QStringLiteral("磁盘空间已满，数据无法写入")); }, "13",
         "未处理的异常，程序终止：磁盘空间已满，数据无法写入"},
        {"standard", [] { throw std::length_error("vector::reserve"); }, "-",
         "未处理的异常，程序终止：vector::reserve"},
        {"terminate", [] { std::terminate(); }, "-", "程序异常终止（std::terminate）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString logs = QDir(dir.path()).filePath(QString::fromLatin1(c.name));
        EXPECT_DEATH(
            {
                applog::open(logs);
                applog::installTerminateHandler();
                core::session().UserName = QStringLiteral("王五");
                // Nothing catches it: as when it leaves main().
                [&]() noexcept { c.fail(); }();
            },
            "");
        const QStringList written = linesOf(applog::fileOf(logs));
        ASSERT_EQ(written.size(), 1);
        const QStringList fields = written[0].split(u'\t');
        ASSERT_EQ(fields.size(), 6);
        EXPECT_EQ(fields[1], QStringLiteral("致命"));
        EXPECT_EQ(fields[2], QStringLiteral("王五"));
        EXPECT_EQ(fields[4], QString::fromLatin1(c.code));
        EXPECT_EQ(fields[5], QString::fromUtf8(c.text));
    }
}

// Error boxes are logged with the engine's text as it stands: that text must
// name the field a value broke, never the value.
TEST_F(Log, EngineErrorsOfARefusedValueNameTheFieldNotTheValue)
{
    testing_support::TempDatabase t;
    ASSERT_TRUE(applog::open(dir.path()));
    struct Case {
        const char* sql;
        QString value;
        const char* field;
    };
    const Case cases[] = {
        {"INSERT INTO 会员资料 (编码, 姓名) VALUES ('10001', ?)", QStringLiteral("欧阳明").repeated(8), "姓名"},
        {"INSERT INTO 用户资料 (用户单位名称, 密码) VALUES ('澄霁小店', ?)", QStringLiteral("Smtp-Pw-").repeated(4),
         "密码"},
        {"INSERT INTO 密码表 (姓名, 密码, 级别) VALUES (?, NULL, 1)", QStringLiteral("张三"), "密码"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            t.db().execute(QString::fromUtf8(c.sql), c.value);
            ADD_FAILURE() << "the engine took it";
        } catch (const db::Error& e) {
            applog::error(QStringLiteral("FrmHyzl"), QString(), e);
        }
        const QString last = lines().value(lines().size() - 1);
        EXPECT_TRUE(last.contains(QString::fromUtf8(c.field))) << last.toStdString();
        EXPECT_FALSE(last.contains(c.value)) << last.toStdString();
    }
}

TEST(LogText, QuotedContentAndMailAddressesAreLeftOut)
{
    struct Case {
        const char* in;
        const char* quotedOut;
        const char* addressesOut;
    };
    const Case cases[] = {
        {"第 3 行 C 列（电话）的内容“13912345678”超过 20 个字符", "第 3 行 C 列（电话）的内容“…”超过 20 个字符",
         "第 3 行 C 列（电话）的内容“13912345678”超过 20 个字符"},
        // A value holding the marks itself goes as a whole.
        {"的内容“张“三”丰”不是日期", "的内容“…”不是日期", "的内容“张“三”丰”不是日期"},
        {"550 5.1.1 <zhang.san@example.com>: Recipient address rejected", "550 5.1.1 <zhang.san@example.com>: Recipient address rejected",
         "550 5.1.1 <信箱>: Recipient address rejected"},
        {"from li@example.com to wang@example.org", "from li@example.com to wang@example.org", "from <信箱> to <信箱>"},
        {"没有引号", "没有引号", "没有引号"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(applog::withoutQuoted(QString::fromUtf8(c.in)), QString::fromUtf8(c.quotedOut));
        EXPECT_EQ(applog::withoutMailAddresses(QString::fromUtf8(c.in)), QString::fromUtf8(c.addressesOut));
    }
}

}  // namespace
