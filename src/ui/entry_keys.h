#pragma once

#include <QObject>
#include <QSet>

#include <functional>
#include <initializer_list>

class QWidget;

namespace ui {

// Enter and blanks in a window's entry controls: Enter goes to the window's
// chain (which returns false to leave the key to the control, as a memo
// taking a new line does); a typed blank is dropped, except in the controls
// that keep blanks. A combo's own line edit speaks for the combo.
class EntryKeys : public QObject {
public:
    using EnterHandler = std::function<bool(QWidget* control)>;

    EntryKeys(QObject* parent, EnterHandler onEnter);
    void watch(std::initializer_list<QWidget*> controls);
    void keepBlanks(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EnterHandler m_onEnter;
    QSet<QWidget*> m_keepBlanks;
};

}  // namespace ui
