#pragma once

#include "db/error_text.h"

#include <QString>

namespace core {

// Why files cannot be written in `dir` (or, while it does not exist yet, in
// the nearest folder above it), found by writing a small file there: a full
// disk and a write-protected folder need different remedies, and a failed
// mkpath or lock file does not say which it was. None when the trial file
// was written, or failed for another reason.
db::DiskFault folderWriteFault(const QString& dir);

}  // namespace core
