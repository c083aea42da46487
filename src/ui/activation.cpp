/*
 * Runs a window's refresh callback the first time the window is shown and each time it becomes
 * enabled again, using an event filter object that the window owns.
 */
#include "ui/activation.h"

#include <QEvent>
#include <QWidget>

namespace ui {

namespace {

class ActivationWatcher : public QObject {
public:
    ActivationWatcher(QWidget* window, std::function<void()> refresh)
        : QObject(window), m_window(window), m_refresh(std::move(refresh))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        // Show counts only once; EnabledChange also arrives on disabling, so the isEnabled check
        // keeps only the enabling, and only after the first show.
        if (event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            m_refresh();
        } else if (event->type() == QEvent::EnabledChange && m_shown && m_window->isEnabled()) {
            m_refresh();
        }
        return false;
    }

private:
    QWidget* m_window;
    std::function<void()> m_refresh;
    bool m_shown = false;
};

}  // namespace

void onActivation(QWidget* window, std::function<void()> refresh)
{
    window->installEventFilter(new ActivationWatcher(window, std::move(refresh)));
}

}  // namespace ui
