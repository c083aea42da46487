#include "ui/desktop.h"

#include "core/data_folder.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

namespace ui {

namespace {

OpenHook& openHook()
{
    static OpenHook h;
    return h;
}

// The desktop's default program for the type, as xdg-open will pick it;
// empty when there is none. Asked first because xdg-open cannot say so in
// time: without a desktop environment it runs the program in the foreground
// and ends only when the program does, with the program's exit status.
QString defaultProgram(const QString& mimeType)
{
    QProcess query;
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // Generous: a busy machine must not make a program look missing; this
    // only keeps a hung xdg-mime from hanging the program.
    if (!query.waitForFinished(60000)) {
        query.kill();
        query.waitForFinished();
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

bool openWith(const QString& target, const QString& mimeType)
{
    if (defaultProgram(mimeType).isEmpty())
        return false;
    // Detached: the program outlives this one, and xdg-open may wait for it.
    QProcess opener;
    if (const std::optional<mode_t> mask = core::startingUmask()) {
        // The program gets the umask we started with, not our owner-only
        // one: what it saves besides our file is the operator's. A detached
        // start runs no child-process modifier (Qt 6.4), so a shell sets it.
        opener.setProgram(QStringLiteral("/bin/sh"));
        opener.setArguments({QStringLiteral("-c"), QStringLiteral("umask \"$0\"; exec xdg-open \"$1\""),
                             QStringLiteral("%1").arg(uint(*mask), 4, 8, QChar(u'0')), target});
    } else {
        opener.setProgram(QStringLiteral("xdg-open"));
        opener.setArguments({target});
    }
    opener.setStandardInputFile(QProcess::nullDevice());
    return opener.startDetached();
}

}  // namespace

bool openWithDefaultProgram(const QString& path)
{
    if (openHook())
        return openHook()(path);
    const QFileInfo file(path);
    if (!file.isFile())
        return false;
    return openWith(file.absoluteFilePath(), QMimeDatabase().mimeTypeForFile(file).name());
}

bool openUrl(const QUrl& url)
{
    if (openHook())
        return openHook()(url.toString());
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return openWith(url.toString(QUrl::FullyEncoded), QStringLiteral("x-scheme-handler/") + url.scheme());
}

void setOpenHook(OpenHook hook)
{
    openHook() = std::move(hook);
}

}  // namespace ui
