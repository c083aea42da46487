#pragma once

#include <QPointer>
#include <QWidget>

namespace ui {

// A window opened from another window disables its opener while it is in
// front and enables it again when it goes. Hold one of these in the opened
// window: release() gives the opener back early (before moving the focus
// into it, which a disabled window refuses); the destructor does it in any
// case, so an opener is never left disabled.
class OpenerLock {
public:
    OpenerLock() = default;
    explicit OpenerLock(QWidget* opener) { lock(opener); }
    ~OpenerLock() { release(); }
    OpenerLock(const OpenerLock&) = delete;
    OpenerLock& operator=(const OpenerLock&) = delete;

    void lock(QWidget* opener)
    {
        release();
        m_opener = opener;
        if (m_opener)
            m_opener->setEnabled(false);
    }

    void release()
    {
        if (m_opener)
            m_opener->setEnabled(true);
        m_opener = nullptr;
    }

    QWidget* opener() const { return m_opener; }

private:
    QPointer<QWidget> m_opener;
};

}  // namespace ui
