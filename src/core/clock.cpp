/*
 * now() returns the fixed time while it is valid, otherwise the machine's clock; clearFixed stores
 * an invalid value to restore it.
 */
#include "core/clock.h"

namespace core::clock {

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

}  // namespace core::clock
