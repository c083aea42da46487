#include "relations/reminders.h"

#include "core/clock.h"
#include "core/session.h"
#include "db/database.h"
#include "ui/msgbox.h"

#include <QCoreApplication>

namespace relations {

namespace {

// Builds the reminder; nothing when the system parameters are missing,
// after the message that ends the program (the set-up gate makes that
// unreachable in normal use; the scratch table is all that was touched).
std::optional<int> build(Reminder which)
{
    db::Database& d = core::session().db();
    const QDate today = core::clock::today();
    std::optional<int> days;
    switch (which) {
    case Reminder::Contacts: days = BuildLxTx(d, today); break;
    case Reminder::Deliveries: days = BuildYdTx(d, today); break;
    case Reminder::Birthdays: days = BuildSrTx(d, today); break;
    }
    core::Session& s = core::session();
    if (!days) {
        ui::msgbox::warning(parametersMissing(which));
        QCoreApplication::exit(1);
        return std::nullopt;
    }
    (which == Reminder::Contacts ? s.LxTxDays : which == Reminder::Deliveries ? s.YdTxDays : s.SrTxDays) = *days;
    return days;
}

void loginCheck(Reminder which)
{
    try {
        const auto days = build(which);
        if (!days)
            return;
        const int n = reminderCount(core::session().db(), which);
        if (n > 0)
            ui::msgbox::info(reminderMessage(which, *days, n));
    } catch (const db::Error&) {
        // A reminder never stops the login.
    }
}

}  // namespace

void FindSwtx()
{
    loginCheck(Reminder::Contacts);
}

void FindYdtx()
{
    loginCheck(Reminder::Deliveries);
}

void FindSRtx()
{
    loginCheck(Reminder::Birthdays);
}

bool reminderGate(Reminder which)
{
    std::optional<int> days;
    int n = 0;
    if (!ui::guarded([&] {
            days = build(which);
            if (days)
                n = reminderCount(core::session().db(), which);
        }))
        return false;
    if (!days)
        return false;
    if (n == 0) {
        ui::msgbox::info(nothingToRemind(which, *days));
        return false;
    }
    return true;
}

}  // namespace relations
