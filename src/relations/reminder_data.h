#pragma once

#include "relations/mail_data.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class Database;
}

// The three reminders: open contacts falling due, pre-orders due for
// delivery, and birthdays of members and employees, each for today and the
// next N days (N from the system parameters). Each builder refills its
// scratch table; the windows read it and write their marks back.
namespace relations {

// Rebuild the scratch table and return the look-ahead days; nothing when
// the system parameters have no row (the table is then left empty).
// Throw db::Error.
std::optional<int> BuildLxTx(db::Database& db, const QDate& today);
std::optional<int> BuildYdTx(db::Database& db, const QDate& today);
// A 29 February birthday falls on 28 February in a year without one.
std::optional<int> BuildSrTx(db::Database& db, const QDate& today);

enum class Reminder { Contacts, Deliveries, Birthdays };
// Rows of the built scratch table.
int reminderCount(db::Database& db, Reminder which);
// The login message for n events within `days` days.
QString reminderMessage(Reminder which, int days, int n);
// The menu command's message when there is nothing to remind of.
QString nothingToRemind(Reminder which, int days);
// The builder's message when the system parameters are missing.
QString parametersMissing(Reminder which);

// The reminder windows' rows, as their grids show them.
std::vector<QStringList> contactReminderRows(db::Database& db);
std::vector<QStringList> deliveryReminderRows(db::Database& db);
std::vector<QStringList> birthdayReminderRows(db::Database& db);

// The marks of the contact reminder: each row's member (by name, as the
// grid shows it), contact date, done flag and result text.
struct ContactMark {
    QString memberName;
    QDate date;
    bool done = false;
    QString result;
};
// Writes the marks in one transaction; a contact no longer there is skipped.
void saveContactMarks(db::Database& db, const std::vector<ContactMark>& marks);

struct DeliveryMark {
    QString number;
    QString department;  // by name
    bool done = false;
};
void saveDeliveryMarks(db::Database& db, const std::vector<DeliveryMark>& marks);

// Who the reminder windows can write to: names with their e-mail address.
std::vector<Recipient> reminderAddressees(db::Database& db, Reminder which);

}  // namespace relations
