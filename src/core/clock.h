#pragma once

#include <QDate>
#include <QDateTime>

// Today and now for the whole program. Tests fix the clock so that nothing
// depends on the machine's date.
namespace core::clock {

QDate today();
QDateTime now();

void setFixed(const QDateTime& when);
void clearFixed();

}  // namespace core::clock
