/*
 * Routes every open and save request through ask(), which hands it to the test hook when one is
 * set and otherwise shows the platform's file dialog; either way the answer comes back trimmed.
 * The hook lives in a function-local static, so setHook, hook and ask all share it.
 */
#include "ui/file_dialog.h"

#include <QApplication>
#include <QFileDialog>

namespace ui::file_dialog {

namespace {

Hook& currentHook()
{
    static Hook h;
    return h;
}

QString ask(QWidget* parent, const Request& request)
{
    if (currentHook())
        return currentHook()(request).trimmed();
    // A dialog must never wait behind the hourglass.
    const bool busy = QApplication::overrideCursor() != nullptr;
    // The hourglass is swapped for an arrow only for the dialog's time and restored right after,
    // so the override cursor stack is left as it was found.
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const QString chosen =
        request.kind == Kind::Open
            ? QFileDialog::getOpenFileName(parent, request.caption, request.start, request.filter)
            : QFileDialog::getSaveFileName(parent, request.caption, request.start, request.filter, nullptr,
                                           QFileDialog::DontConfirmOverwrite);
    if (busy)
        QApplication::restoreOverrideCursor();
    return chosen.trimmed();
}

}  // namespace

void setHook(Hook h)
{
    currentHook() = std::move(h);
}

const Hook& hook()
{
    return currentHook();
}

QString openFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    return ask(parent, {Kind::Open, caption, start, filter});
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter)
{
    return ask(parent, {Kind::Save, caption, suggested, filter});
}

}  // namespace ui::file_dialog
