/*
 * Logs any exception that escapes event delivery against the receiver's window, then aborts the
 * program at once.
 */
#include "app/application.h"

#include "core/log.h"
#include "ui/window_name.h"

#include <cstdlib>
#include <exception>

namespace app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // endOnUncaught never returns, so control cannot fall off the end of this non-void
        // function.
        endOnUncaught(receiver);
    }
}

void endOnUncaught(QObject* receiver)
{
    core::log::uncaught(ui::windowNameOf(receiver), std::current_exception());
    std::abort();
}

}  // namespace app
