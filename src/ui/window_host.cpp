#include "ui/window_host.h"

#include "ui/opener.h"
#include "ui/placement.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

// Held by an opened window: its opener and the opener's frame. The frame
// is given back first, so that the opener's own enabling is the one change
// it sees (windows that refresh on coming back count on that).
class OpenerLink : public QObject {
public:
    OpenerLink(QWidget* window, QWidget* opener) : QObject(window), m_focus(opener->focusWidget())
    {
        setObjectName(QStringLiteral("chengjiOpenerLink"));
        m_opener.lock(opener);
        m_frame.lock(qobject_cast<QMdiSubWindow*>(opener->parentWidget()));
    }

    QWidget* focus() const { return m_focus; }

    QWidget* release()
    {
        QWidget* opener = m_opener.opener();
        m_frame.release();
        m_opener.release();
        return opener;
    }

private:
    OpenerLock m_opener;
    OpenerLock m_frame;
    QPointer<QWidget> m_focus;  // where the opener's focus was
};

OpenerLink* linkOf(QWidget* window)
{
    for (QObject* o : window->children())
        if (o->objectName() == u"chengjiOpenerLink")
            return static_cast<OpenerLink*>(o);
    return nullptr;
}

// Without a main window: windows show on their own, none opens by name.
class PlainHost : public WindowHost {
public:
    QWidget* open(const QString&, QWidget*, const Setup&) override { return nullptr; }

    void show(QWidget* window, QWidget* opener) override
    {
        if (opener)
            lockOpener(window, opener);
        window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        window->show();
        // The opener is disabled now: the keyboard belongs to the window.
        window->activateWindow();
    }

    void close(QWidget* window) override
    {
        releaseOpener(window);
        closeChild(window);
    }

    QString helpWindowName() const override { return QStringLiteral("FrmHelp"); }

    // No main window, no background.
    void setBackgroundPicture(const QImage&) override {}
};

WindowHost*& current()
{
    static WindowHost* h = nullptr;
    return h;
}

}  // namespace

void openHelp(QWidget* opener, const QString& topic)
{
    host().open(host().helpWindowName(), opener, [topic](QWidget* w) {
        if (auto* help = dynamic_cast<HelpTopicWindow*>(w))
            help->setHelpTopic(topic);
    });
}

WindowHost& host()
{
    static PlainHost plain;
    return current() ? *current() : plain;
}

void setHost(WindowHost* h)
{
    current() = h;
}

void lockOpener(QWidget* window, QWidget* opener)
{
    if (!opener)
        return;
    delete linkOf(window);
    new OpenerLink(window, opener);
}

bool hasOpener(QWidget* window)
{
    return linkOf(window) != nullptr;
}

QWidget* openerFocus(QWidget* window)
{
    OpenerLink* link = linkOf(window);
    return link ? link->focus() : nullptr;
}

QWidget* releaseOpener(QWidget* window)
{
    OpenerLink* link = linkOf(window);
    if (!link)
        return nullptr;
    QWidget* opener = link->release();
    delete link;
    return opener;
}

}  // namespace ui
