/*
 * Copies the shop database in one run from the terminal, either from the data folder's encrypted
 * file to a server or from a server to a new file. runMigration first prepares the folder and
 * takes the same lock file a running program uses, so no copy of the program writes while the copy
 * runs. It then opens the log and chooses the direction from line.action. Output goes through say
 * and progress on stdout, while refusals go through fail, which returns exit code 1. A db::Error
 * thrown anywhere in the copy also ends in fail, and success returns 0.
 */
#include "app/migrate_command.h"

#include "core/data_folder.h"
#include "core/log.h"
#include "core/server_choice.h"
#include "db/database.h"
#include "db/schema.h"
#include "db/server_address.h"
#include "maintenance/migration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cstdio>
#include <memory>

namespace app {

namespace {

void say(const QString& text)
{
    // Flushed at once so each line shows even when stdout is a pipe.
    std::fputs((text + u'\n').toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

int fail(const QString& text)
{
    std::fputs((QStringLiteral("chengji: ") + text + u'\n').toLocal8Bit().constData(), stderr);
    // Some refusals come before the log is opened (folder or lock), so those reach only stderr.
    if (core::log::isOpen())
        core::log::error({}, text);
    return 1;
}

void progress(int percent)
{
    // Kept across calls. -1/10 truncates to 0, so 0–9 print nothing, 10 prints, 11–19 are silent,
    // and 20 prints. Every call with 100 prints.
    static int told = -1;
    if (percent / 10 != told / 10 || percent == 100) {
        told = percent;
        std::fprintf(stdout, "%d%%\n", percent);
        std::fflush(stdout);
    }
}

}  // namespace

int runMigration(const core::CommandLine& line, const QStringList& args)
{
    core::createOwnerOnlyFiles();
    // Read once and used both to open the source file and to encrypt a new file.
    const QByteArray key = core::databaseKey();
    const QString dataDir = core::resolveDataDir(args);
    if (!core::prepareDataFolder(dataDir))
        return fail(QStringLiteral("无法建立数据目录：") + dataDir);
    // No copy of the program may write the file while it is copied.
    QLockFile lock(QDir(dataDir).filePath(QStringLiteral("chengji.lock")));
    lock.setStaleLockTime(0);
    // Fails at once, without waiting, while a running program holds the folder.
    if (!lock.tryLock(0))
        return fail(QStringLiteral("本程序正在使用数据目录 %1：请先退出程序再迁移").arg(dataDir));
    core::log::open(dataDir);
    // Closed on every way out, a refusal too.
    struct CloseLog {
        ~CloseLog() { core::log::close(); }
    } closeLog;

    // Declared outside the try so the log line can name both ends. In the server-to-file direction
    // to stays null, and that line tests it.
    std::unique_ptr<db::Database> from, to;
    try {
        std::vector<maintenance::TableTally> tallies;
        if (line.action == core::CommandLine::Action::MigrateToServer) {
            const QString file = core::databasePath(dataDir);
            if (!QFileInfo::exists(file))
                return fail(QStringLiteral("数据目录中没有数据库文件：") + file);
            const db::ServerAddress address = db::checkServerAddress(line.text, false);
            if (!address.refusal.isEmpty())
                return fail(address.refusal);
            // Read-only, so copying never changes the source file.
            from = std::make_unique<db::Database>(file, key, db::Database::Mode::ReadOnly);
            to = std::make_unique<db::Database>(db::Database::Server{address.connection});
            // Makes the tables on the server before any rows are copied.
            db::prepareServerDatabase(*to);
            say(QStringLiteral("把 %1 迁移到数据库服务器 %2 …").arg(file, to->displayName()));
            tallies = maintenance::copyShop(*from, *to, progress);
        } else {
            const core::DatabaseChoice choice = core::chooseDatabase(args, dataDir);
            if (!choice.refusal.isEmpty())
                return fail(choice.refusal);
            if (choice.connection.isEmpty())
                return fail(QStringLiteral("没有指定数据库服务器：请用 --server、环境变量 ROZORE_SERVER 或数据目录中的 server.conf"));
            // Made absolute so the message and the log show the full path. An existing file is
            // refused rather than overwritten.
            const QString newFile = QFileInfo(line.text).absoluteFilePath();
            if (QFileInfo::exists(newFile))
                return fail(QStringLiteral("文件已经存在，不会覆盖：") + newFile);
            from = std::make_unique<db::Database>(db::Database::Server{choice.connection});
            say(QStringLiteral("把数据库服务器 %1 迁移到 %2 …").arg(from->displayName(), newFile));
            tallies = maintenance::copyToNewFile(*from, newFile, key, progress);
        }
        say(maintenance::tallyText(tallies));
        say(QStringLiteral("迁移完成：每一行都已核对无误。"));
        core::log::info({}, QStringLiteral("迁移数据库：%1 → %2，每一行都已核对")
                                .arg(from->displayName(), to ? to->displayName() : QFileInfo(line.text).absoluteFilePath()));
    } catch (const db::Error& e) {
        // The SQLSTATE is added only when the error carries one, e.g. "（SQLSTATE 25006）".
        return fail(QStringLiteral("迁移没有完成，目标数据库没有改动：") + e.message() +
                    (e.state().isEmpty() ? QString() : QStringLiteral("（SQLSTATE %1）").arg(e.state())));
    }
    return 0;
}

}  // namespace app
