#include "app/startup.h"

#include "core/data_folder.h"
#include "app/main_window.h"
#include "core/session.h"
#include "core/setup_check.h"
#include "app/window_registry.h"
#include "db/schema.h"
#include "maintenance/backup_data.h"
#include "ui/msgbox.h"
#include "ui/wait_cursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <memory>

namespace app {

namespace {

std::unique_ptr<QLockFile>& instanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

std::unique_ptr<MdiFcjhy>& mainWindowHolder()
{
    static std::unique_ptr<MdiFcjhy> w;
    return w;
}

}  // namespace

MdiFcjhy* showMainWindow()
{
    auto& holder = mainWindowHolder();
    if (!holder)
        holder = std::make_unique<MdiFcjhy>();
    holder->showMaximized();
    holder->Load();
    return holder.get();
}

void OpenFirstWindow()
{
    core::Session& s = core::session();
    if (!core::hasOperators(s.db())) {
        s.UserLevel = 5;
        MdiFcjhy* w = showMainWindow();
        w->SetMainMenuByLevel();
        w->open(QStringLiteral("Frmmmwh"));
        return;
    }
    if (QWidget* login = createWindow(QStringLiteral("frmLogin"))) {
        login->setAttribute(Qt::WA_DeleteOnClose);
        login->show();
        return;
    }
    // Without a login window nobody can log in: the frame with only the exit.
    s.UserLevel = 0;
    showMainWindow()->SetMainMenuByLevel();
}

std::optional<int> Main(const QStringList& args)
{
    // Before any file is made or any program started: owner-only files,
    // and the key out of the environment.
    core::createOwnerOnlyFiles();
    core::databaseKey();
    core::Session& s = core::session();
    s.dataDir = core::resolveDataDir(args);
    s.printToPdf = core::printsToPdf(args);
    if (!core::prepareDataFolder(s.dataDir)) {
        ui::msgbox::error(db::kFileError, QStringLiteral("无法建立数据目录：") + s.dataDir, ui::msgbox::ErrorVariant::StartUp);
        return 1;
    }

    auto lock = std::make_unique<QLockFile>(QDir(s.dataDir).filePath(QStringLiteral("chengji.lock")));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        // Another copy holds the folder; anything else is a folder that
        // cannot be written, which is a failure and said as one.
        if (lock->error() == QLockFile::LockFailedError) {
            ui::msgbox::info(QStringLiteral("程序已经开始运行"));
            return 0;
        }
        ui::msgbox::error(db::kFileError, QStringLiteral("数据目录无法写入：") + s.dataDir,
                          ui::msgbox::ErrorVariant::StartUp);
        return 1;
    }
    instanceLock() = std::move(lock);
    // A backup into the folder that was killed half-way; no other copy can
    // be writing one now.
    maintenance::removeHalfWrittenBackups(s.dataDir, QStringLiteral("*.partial"));

    registerWindows();

    try {
        ui::WaitCursor wait;
        const QString path = core::databasePath(s.dataDir);
        if (!QFileInfo::exists(path))
            db::BuildDatabase(path, core::databaseKey());
        s.database = std::make_unique<db::Database>(path, core::databaseKey());
        // A write-protected file opens for reading only; every save would fail.
        if (s.database->isReadOnly())
            throw db::Error(db::kFileError, QStringLiteral("数据库文件无法写入：") + path);
        db::upgradeSchema(*s.database);
    } catch (const db::Error& e) {
        ui::msgbox::error(e, ui::msgbox::ErrorVariant::StartUp);
        shutdown();
        return 1;
    }

    try {
        OpenFirstWindow();
    } catch (const db::Error& e) {
        ui::msgbox::error(e);
        shutdown();
        return 1;
    }
    return std::nullopt;
}

namespace {
std::function<void()>& endHook()
{
    static std::function<void()> h;
    return h;
}
}  // namespace

void setEndProgramHook(std::function<void()> hook)
{
    endHook() = std::move(hook);
}

void EndProgram()
{
    if (core::session().database)
        core::session().database->close();
    if (endHook())
        endHook()();
    else
        QCoreApplication::exit(0);
}

void shutdown()
{
    mainWindowHolder().reset();
    core::Session& s = core::session();
    s.database.reset();
    instanceLock().reset();
}

}  // namespace app
