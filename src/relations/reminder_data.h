#pragma once

#include "db/currency.h"
#include "relations/mail_data.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <tuple>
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

// The birthday reminder's rows, as its grid shows them.
std::vector<QStringList> birthdayReminderRows(db::Database& db);

// The done mark the operator sets on a reminder row: as the record had it
// when the row was read, and as the row shows it now. Only a mark that
// differs from the record's is written back, so a record finished in
// another window meanwhile is not undone by the reminder.
struct DoneMark {
    bool loaded = false;
    bool now = false;
    bool changed() const { return now != loaded; }
};

// A row of the contact reminder. The contact is the member code and the
// contact date (the unique index of 联系情况); the name is only shown.
struct ContactReminderRow {
    QString memberCode;
    QDate date;
    QString memberName;
    QString content;
    QString result;  // the contact's 情况, shown once it is done
    QString telephone;
    DoneMark done;

    auto key() const { return std::tie(memberCode, date); }
};

// A row of the delivery reminder. The order is its number and department
// code (the unique index of 销售订单); the department name is only shown.
struct DeliveryReminderRow {
    QString number;
    QString departmentCode;
    QString department;
    QString delivery;
    QString memberName;
    QString goods;
    Currency quantity;
    QString employee;
    QString telephone;
    DoneMark done;

    auto key() const { return std::tie(number, departmentCode); }
};

// The rows of the built scratch table in its order, each with the done
// mark its record has now (a record deleted since the build is left out).
std::vector<ContactReminderRow> contactReminderRows(db::Database& db);
std::vector<DeliveryReminderRow> deliveryReminderRows(db::Database& db);
// A row as the grid shows it.
QStringList contactReminderCells(const ContactReminderRow& row);
QStringList deliveryReminderCells(const DeliveryReminderRow& row);

// Writes the marks the operator changed, in one transaction; rows whose
// mark is as the record has it are left alone. A contact marked done keeps
// the result text it has (or gets 已联系 when it has none); one marked not
// done gets a blank result. A record no longer there is skipped.
void saveContactMarks(db::Database& db, const std::vector<ContactReminderRow>& rows);
void saveDeliveryMarks(db::Database& db, const std::vector<DeliveryReminderRow>& rows);

// The rows of a reminder window with the marks the operator has set on
// them. Rows are read again whenever their records may have changed (a
// window opened from the reminder has closed); a mark changed and not yet
// saved follows its record into the new rows.
template <typename Row>
class ReminderMarks {
public:
    int size() const { return static_cast<int>(m_rows.size()); }
    const Row& at(int i) const { return m_rows.at(static_cast<size_t>(i)); }
    const std::vector<Row>& rows() const { return m_rows; }

    void setDone(int i, bool done) { m_rows.at(static_cast<size_t>(i)).done.now = done; }

    void reload(std::vector<Row> fresh)
    {
        for (Row& row : fresh)
            for (const Row& old : m_rows)
                if (old.done.changed() && old.key() == row.key())
                    row.done.now = old.done.now;
        m_rows = std::move(fresh);
    }

private:
    std::vector<Row> m_rows;
};

// Who the reminder windows can write to: names with their e-mail address.
std::vector<Recipient> reminderAddressees(db::Database& db, Reminder which);

}  // namespace relations
