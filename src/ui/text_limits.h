#pragma once

class QPlainTextEdit;

namespace ui {

// A multi-line box that takes at most `limit` characters, as a line edit's
// maximum length does.
void limitLength(QPlainTextEdit* box, int limit);

}  // namespace ui
