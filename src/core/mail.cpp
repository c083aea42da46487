/*
 * A loose check: empty passes, otherwise any "." and "@" suffice.
 */
#include "core/mail.h"

namespace core {

bool plausibleMail(const QString& address)
{
    return address.isEmpty() || (address.contains(u'.') && address.contains(u'@'));
}

}  // namespace core
