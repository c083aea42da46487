#include "core/data_folder.h"

#include <QDir>
#include <QProcessEnvironment>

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

QByteArray databaseKey()
{
    const QByteArray env = qgetenv("ROZORE_DB_KEY");
    if (!env.isEmpty())
        return env;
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
