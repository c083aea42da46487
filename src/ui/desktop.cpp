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

bool openWithDefaultProgram(const QString& path)
{
    if (openHook())
        return openHook()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool openUrl(const QUrl& url)
{
    if (openHook())
        return openHook()(url.toString());
    return QDesktopServices::openUrl(url);
}

void setOpenHook(OpenHook hook)
{
    openHook() = std::move(hook);
}

}  // namespace ui
