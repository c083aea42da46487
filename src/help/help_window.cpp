#include "help/help_window.h"

#include "help/help_texts.h"
#include "ui/controls.h"
#include "ui/palette.h"
#include "ui/placement.h"
#include "ui/twips.h"
#include "ui/window_host.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace help {

using namespace ui;

FrmHelp::FrmHelp(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmHelp"));
    setWindowTitle(QStringLiteral("帮助向导"));

    TxtHelp = new QPlainTextEdit(this);
    TxtHelp->setObjectName(QStringLiteral("TxtHelp"));
    TxtHelp->setReadOnly(true);
    TxtHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtHelp->setFont(songFont(12));
    paintBase(TxtHelp, QColor(0xC0, 0xFF, 0xC0));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TxtHelp);
    resize(ui::px(8280), ui::px(5010));

}

void FrmHelp::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The one child with a close box: it is only read, and closing loses nothing.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->setWindowFlags(sub->windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    placeCentredThird(this);
    DisHelp();
    TxtHelp->setFocus();
}

void FrmHelp::DisHelp()
{
    TxtHelp->clear();
    TxtHelp->setPlainText(helpText(m_topic));
}

void FrmHelp::CloseHelp()
{
    // From the menu nothing was locked: the menus are left as they are, so
    // that a window opened meanwhile keeps them locked.
    if (hasOpener(this))
        host().close(this);
    else
        closeChild(this);
}

void FrmHelp::keyPressEvent(QKeyEvent* event)
{
    // The read-only box passes Escape on to here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CloseHelp();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmHelp::closeEvent(QCloseEvent* event)
{
    // The close box closes the frame directly; the opener still comes back
    // through the host. When the host is the one closing, the opener is
    // already released and this does nothing more.
    if (hasOpener(this))
        host().close(this);
    QWidget::closeEvent(event);
}

}  // namespace help
