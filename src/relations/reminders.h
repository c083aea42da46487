#pragma once

#include "relations/reminder_data.h"

namespace relations {

// The login checks, in this order after a successful login: each builds
// its reminder and says how many events there are; errors are ignored.
void FindSwtx();
void FindYdtx();
void FindSRtx();

// The reminder menu commands' step before their window: builds the
// reminder; with nothing to remind of says so and returns false.
bool reminderGate(Reminder which);

}  // namespace relations
