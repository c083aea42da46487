/*
 * Every message box goes through show, which either hands the Box to the test hook or builds a
 * QMessageBox over the active window and maps its result to an Answer. The small helpers fill a
 * Box. Both error overloads log first, build the text with errorBox, then show it. guarded and
 * guardedWaiting run an action and turn a db::Error into that error box.
 */
#include "ui/msgbox.h"

#include "ui/wait_cursor.h"
#include "ui/window_name.h"

#include "core/log.h"
#include "db/database.h"

#include <QApplication>
#include <QMessageBox>

namespace ui::msgbox {

namespace {

Hook& currentHook()
{
    // A function-local static, created on first use and shared by setHook, hook and show.
    static Hook h;
    return h;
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

Answer show(const Box& box)
{
    // With a hook set, no box is built and the cursor is left alone.
    if (currentHook())
        return currentHook()(box);

    QMessageBox mb(QApplication::activeWindow());
    mb.setWindowTitle(box.title.isEmpty() ? QStringLiteral(" ") : box.title);
    mb.setText(box.text);
    switch (box.icon) {
    case Icon::None: mb.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: mb.setIcon(QMessageBox::Information); break;
    case Icon::Warning: mb.setIcon(QMessageBox::Warning); break;
    case Icon::Question: mb.setIcon(QMessageBox::Question); break;
    }
    switch (box.buttons) {
    case Buttons::Ok:
        mb.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        mb.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Yes is the default, so Enter answers Yes.
        mb.setDefaultButton(QMessageBox::Yes);
        break;
    case Buttons::OkCancel:
        mb.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        mb.setDefaultButton(QMessageBox::Ok);
        break;
    }
    // A message must never wait behind the hourglass.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int r = mb.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    switch (r) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Ok: return Answer::Ok;
    default:
        // Escape: the safe answer of the box.
        if (box.buttons == Buttons::YesNo)
            return Answer::No;
        return box.buttons == Buttons::OkCancel ? Answer::Cancel : Answer::Ok;
    }
}

void info(const QString& text, const QString& title)
{
    show({Icon::Information, Buttons::Ok, text, title});
}

void warning(const QString& text, const QString& title)
{
    show({Icon::Warning, Buttons::Ok, text, title});
}

void plain(const QString& text, const QString& title)
{
    show({Icon::None, Buttons::Ok, text, title});
}

bool question(const QString& text, const QString& title)
{
    return show({Icon::Question, Buttons::YesNo, text, title}) == Answer::Yes;
}

bool okCancel(const QString& text, const QString& title)
{
    return show({Icon::Question, Buttons::OkCancel, text, title}) == Answer::Ok;
}

Box errorBox(ErrorVariant variant, int number, const QString& description)
{
    // The number is written in decimal, so 3021 gives the text "3021".
    return errorBox(variant, QString::number(number), description);
}

Box errorBox(ErrorVariant variant, const QString& number, const QString& description)
{
    const QString head = QStringLiteral("错误号码：") + number;
    const QString tail = QStringLiteral("错误内容：") + description;
    // For example, Standard with number "17" and description "X" gives "错误号码：17", two line breaks,
    // then "错误内容：X"; SingleBreak and StartUp use one break.
    switch (variant) {
    case ErrorVariant::Standard: return {Icon::Information, Buttons::Ok, head + QStringLiteral("\n\n") + tail, {}};
    case ErrorVariant::Warning: return {Icon::Warning, Buttons::Ok, head + QStringLiteral("\n\n") + tail, {}};
    case ErrorVariant::SingleBreak: return {Icon::Information, Buttons::Ok, head + QStringLiteral("\n") + tail, {}};
    case ErrorVariant::StartUp: return {Icon::None, Buttons::Ok, head + QStringLiteral("\n") + tail, {}};
    case ErrorVariant::DescriptionOnly: return {Icon::Information, Buttons::Ok, description, {}};
    }
    // Reached only by a value outside the listed variants; it gives a default Box.
    return {};
}

void error(int number, const QString& description, ErrorVariant variant)
{
    // Every error box goes to the log, written before the box waits for
    // the operator (who may end the program from there). 0 is no number.
    core::log::error(activeWindowName(), description, number != 0 ? std::optional<int>(number) : std::nullopt);
    show(errorBox(variant, number, description));
}

void error(const db::Error& e, ErrorVariant variant)
{
    // With no SQLSTATE, the code and message take the integer path, which also writes the log.
    if (e.state().isEmpty()) {
        error(e.code(), e.message(), variant);
        return;
    }
    // A server's failure: its SQLSTATE is the number, in the log too.
    core::log::error(activeWindowName(), e.message() + QStringLiteral("（SQLSTATE ") + e.state() + u'）', std::nullopt);
    show(errorBox(variant, e.state(), e.message()));
}

}  // namespace ui::msgbox

namespace ui {

bool guarded(const std::function<void()>& action, msgbox::ErrorVariant variant)
{
    try {
        action();
        return true;
    } catch (const db::Error& e) {
        msgbox::error(e, variant);
        return false;
    }
}

bool guardedWaiting(const std::function<void()>& action, msgbox::ErrorVariant variant)
{
    // The hourglass is released before the error box. On success it ends when the function
    // returns.
    WaitCursor wait;
    try {
        action();
        return true;
    } catch (const db::Error& e) {
        wait.release();
        msgbox::error(e, variant);
        return false;
    }
}

}  // namespace ui
