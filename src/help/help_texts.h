#pragma once

#include <QString>

namespace help {

// The help text of a window's help topic ("HWQK", "YGQK", …). The empty
// topic is the program's own help (the menu's help command); a topic no
// window uses has no text.
QString helpText(const QString& topic);

}  // namespace help
