#include "ui/desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace ui {

namespace {
OpenHook& openHook()
{
    static OpenHook h;
    return h;
}
}  // namespace

void openWithDefaultProgram(const QString& path)
{
    if (openHook()) {
        openHook()(path);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool openUrl(const QUrl& url)
{
    if (openHook()) {
        openHook()(url.toString());
        return true;
    }
    return QDesktopServices::openUrl(url);
}

void setOpenHook(OpenHook hook)
{
    openHook() = std::move(hook);
}

}  // namespace ui
