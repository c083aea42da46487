/*
 * Caps a plain text box at `limit` characters by cutting its text back after every change and
 * putting the cursor at the end.
 */
#include "ui/text_limits.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace ui {

void limitLength(QPlainTextEdit* box, int limit)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, limit] {
        const QString text = box->toPlainText();
        if (text.size() <= limit)
            return;
        // This emits textChanged again; the cut text passes the size check, so the handler stops
        // there.
        box->setPlainText(text.left(limit));
        QTextCursor c = box->textCursor();
        c.movePosition(QTextCursor::End);
        box->setTextCursor(c);
    });
}

}  // namespace ui
