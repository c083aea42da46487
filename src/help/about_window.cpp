/*
 * Shows the program's title and version with one centred button that asks the window host to close
 * the window. The constructor builds the labels and layout, and the first show places the window
 * and gives the button focus.
 */
#include "help/about_window.h"

#include "core/command_line.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "ui/placement.h"
#include "ui/window_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace help {

using namespace ui;

// The release the package and --version name.
const QString frmAbout::kVersion = QStringLiteral("版本 ") + core::programVersion();

frmAbout::frmAbout(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于澄霁会员商店管理系统"));

    lblTitle = new QLabel(msgbox::kProgramTitle, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    // Starts from the label's own font so only size and weight change, which sets the title apart
    // from the version line below it.
    QFont big = lblTitle->font();
    big.setPointSize(16);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion = new QLabel(kVersion, this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);
    cmdOK = commandButton(this, "cmdOK", QStringLiteral("确定"));
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    auto* buttons = new QHBoxLayout;
    // Equal stretches on both sides keep the single button centred at any width.
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(lblTitle);
    layout->addWidget(lblVersion);
    layout->addLayout(buttons);
}

void frmAbout::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // showEvent runs on every show, so a window shown again keeps the place and focus it had
    // instead of being moved back.
    if (m_shown)
        return;
    m_shown = true;
    placeCentredThird(this);
    cmdOK->setFocus();
}

void frmAbout::cmdOK_Click()
{
    // Opened by a menu command: closing gives the menus back by level.
    host().close(this);
}

}  // namespace help
