#pragma once

#include "db/currency.h"

#include <QString>

namespace testing_support {

// An amount as the tests write it ("12.50"). The text is the test's own, so
// it always parses.
inline Currency money(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

}  // namespace testing_support
