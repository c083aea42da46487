#include "core/data_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <sys/stat.h>
#include <unistd.h>

namespace core {

QString resolveDataDir(const QStringList& args)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--data-dir" && i + 1 < args.size())
            return QDir::cleanPath(args[i + 1]);
        if (a.startsWith(u"--data-dir="))
            return QDir::cleanPath(a.mid(11));
    }
    const QString env = qEnvironmentVariable("ROZORE_HOME");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QDir::home().filePath(QStringLiteral("rozore"));
}

QString databasePath(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("cjhygl.db"));
}

namespace {

std::optional<mode_t>& keptUmask()
{
    static std::optional<mode_t> mask;
    return mask;
}

}  // namespace

void createOwnerOnlyFiles()
{
    // Called again (a restart within one process), it finds its own 077,
    // which is not what the process started with.
    const mode_t found = ::umask(077);
    if (!keptUmask() || found != 077)
        keptUmask() = found;
}

std::optional<mode_t> startingUmask()
{
    return keptUmask();
}

namespace {

// chmod, but only on a file or folder of ours that is not already that strict.
void tighten(const QString& path, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || st.st_uid != ::geteuid())
        return;
    if ((st.st_mode & 07777 & ~mode) != 0)
        ::chmod(name.constData(), st.st_mode & mode);
}

}  // namespace

bool prepareDataFolder(const QString& dataDir)
{
    // A folder that is there already and holds no database of ours may be
    // the home folder or a shared one: its mode is the operator's business.
    const bool ours = !QFileInfo::exists(dataDir) || QFileInfo::exists(databasePath(dataDir));
    if (!QDir().mkpath(dataDir))
        return false;
    if (ours)
        tighten(dataDir, 0700);
    tighten(databasePath(dataDir), 0600);
    return true;
}

QByteArray databaseKey()
{
    // Kept here for the whole run (backup, restore and the branch import
    // open other files with it); the variable itself goes, so that no
    // program started from here inherits it.
    static QByteArray kept;
    if (qEnvironmentVariableIsSet("ROZORE_DB_KEY")) {
        kept = qgetenv("ROZORE_DB_KEY");
        qunsetenv("ROZORE_DB_KEY");
    }
    if (!kept.isEmpty())
        return kept;
    return QByteArrayLiteral("Tr8Wp2Kd6Ls4Hm9Xe7Vq");
}

bool printsToPdf(const QStringList& args)
{
    if (args.contains(QStringLiteral("--print-pdf")))
        return true;
    const QString env = qEnvironmentVariable("ROZORE_PRINT_PDF");
    return !env.isEmpty() && env != u"0";
}

}  // namespace core
