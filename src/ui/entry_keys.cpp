/*
 * Filters key presses on a window's entry controls: watch() installs this object on each control
 * and on an editable combo's inner line edit, and eventFilter() maps that line edit back to its
 * combo, so the Enter handler sees the combo, and keepBlanks() must be given the combo itself.
 */
#include "ui/entry_keys.h"

#include "ui/controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

EntryKeys::EntryKeys(QObject* parent, EnterHandler onEnter) : QObject(parent), m_onEnter(std::move(onEnter)) {}

void EntryKeys::watch(std::initializer_list<QWidget*> controls)
{
    for (QWidget* w : controls) {
        w->installEventFilter(this);
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    }
}

void EntryKeys::keepBlanks(QWidget* control)
{
    m_keepBlanks.insert(control);
}

bool EntryKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    QWidget* w = qobject_cast<QWidget*>(watched);
    if (auto* parentCombo = qobject_cast<QComboBox*>(w ? w->parentWidget() : nullptr);
        parentCombo && parentCombo->lineEdit() == w)
        w = parentCombo;
    auto* key = static_cast<QKeyEvent*>(event);
    // Blanks are discarded where text is typed; Space still ticks a check
    // box or picks an option.
    const bool button = qobject_cast<QAbstractButton*>(w) != nullptr;
    // Returning true swallows the Space; buttons are exempt so they can still be toggled.
    if (key->key() == Qt::Key_Space && !button && !m_keepBlanks.contains(w))
        return true;
    if (isEnter(key))
        return m_onEnter(w);
    return false;
}

}  // namespace ui
