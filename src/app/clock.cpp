/*
 * Gives the current date and time; a valid instant set by setFixed replaces the system clock until
 * clearFixed empties it again.
 */
#include "app/clock.h"

namespace app::clock {

namespace {
QDateTime& fixed()
{
    static QDateTime value;
    return value;
}
}  // namespace

QDate today()
{
    return now().date();
}

QDateTime now()
{
    return fixed().isValid() ? fixed() : QDateTime::currentDateTime();
}

void setFixed(const QDateTime& when)
{
    fixed() = when;
}

void clearFixed()
{
    fixed() = QDateTime();
}

}  // namespace app::clock
