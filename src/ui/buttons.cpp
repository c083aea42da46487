/*
 * Makes a push button press itself on Return or Enter through an event filter the button owns, and
 * keeps it from ever being a dialog default button.
 */
#include "ui/buttons.h"

#include <QKeyEvent>
#include <QPushButton>

namespace ui {

namespace {

class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        auto* button = static_cast<QPushButton*>(watched);
        if (button->isEnabled())
            button->click();
        // The Enter press is consumed even when the button is disabled.
        return true;
    }
};

}  // namespace

void enterPresses(QPushButton* button)
{
    button->setAutoDefault(false);
    button->setDefault(false);
    button->installEventFilter(new EnterPresses(button));
}

}  // namespace ui
