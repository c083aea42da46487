#include "app/main_window.h"

#include "app/session.h"
#include "app/setup_check.h"
#include "app/startup.h"
#include "app/window_registry.h"
#include "db/schema.h"
#include "ui/msgbox.h"
#include "ui/placement.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>

namespace app {

namespace {
MdiFcjhy* g_main = nullptr;
const QColor kBackColour(0xC0, 0xC0, 0xFF);  // &HFFC0C0
}  // namespace

BackgroundArea::BackgroundArea(QWidget* parent) : QMdiArea(parent)
{
    setBackground(kBackColour);
}

void BackgroundArea::setPicture(const QImage& picture)
{
    m_picture = picture;
    viewport()->update();
}

void BackgroundArea::paintEvent(QPaintEvent* event)
{
    QMdiArea::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter p(viewport());
    p.drawImage(0, 0, m_picture);
}

MdiFcjhy::MdiFcjhy()
{
    g_main = this;
    setObjectName(QStringLiteral("MdiFcjhy"));
    setWindowTitle(QStringLiteral("澄霁会员消费管理系统-专业版"));

    m_area = new BackgroundArea(this);
    m_area->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_area);

    auto addMenu = [this](const char* name, const QString& caption) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    Zldl = addMenu("Zldl", QStringLiteral("资料录入(&D)"));
    Zlfd = addMenu("Zlfd", QStringLiteral("资料查询(&F)"));
    Xtwh = addMenu("Xtwh", QStringLiteral("系统管理(&X)"));
    Xtsm = addMenu("Xtsm", QStringLiteral("系统说明(&S)"));
    XExit = menuBar()->addAction(QStringLiteral("退出系统(&T)"));
    XExit->setObjectName(QStringLiteral("XExit"));
    connect(XExit, &QAction::triggered, this, &MdiFcjhy::XExit_Click);

    MainBar = addToolBar(QStringLiteral("MainBar"));
    MainBar->setObjectName(QStringLiteral("MainBar"));
    MainBar->setMovable(false);
}

MdiFcjhy::~MdiFcjhy()
{
    if (g_main == this)
        g_main = nullptr;
}

MdiFcjhy* MdiFcjhy::instance()
{
    return g_main;
}

void MdiFcjhy::Load()
{
    // Nothing stored, or bytes that are no picture: the plain background.
    QImage picture;
    try {
        db::Statement st = session().db().prepare(QStringLiteral("SELECT cj003 FROM usezl LIMIT 1"));
        if (st.step() && !st.isNull(0))
            picture = QImage::fromData(st.blob(0));
    } catch (const db::Error&) {
        // The next real access reports a database that cannot be read.
    }
    m_area->setPicture(picture);
}

void MdiFcjhy::LockMainMenu()
{
    Zldl->menuAction()->setEnabled(false);
    Zlfd->menuAction()->setEnabled(false);
    Xtwh->menuAction()->setEnabled(false);
    Xtsm->menuAction()->setEnabled(false);
    XExit->setEnabled(false);
    MainBar->setEnabled(false);
}

void MdiFcjhy::SetMainMenuByLevel()
{
    bool common = false;
    bool admin = false;
    switch (session().UserLevel) {
    case 0:
    case 5: common = false; admin = false; break;
    case 1: common = true; admin = true; break;
    case 2: common = true; admin = false; break;
    default: return;
    }
    Zldl->menuAction()->setEnabled(common);
    Zlfd->menuAction()->setEnabled(common);
    Xtsm->menuAction()->setEnabled(common);
    MainBar->setEnabled(common);
    Xtwh->menuAction()->setEnabled(admin);
    XExit->setEnabled(true);
}

QMdiSubWindow* MdiFcjhy::showChild(QWidget* window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = m_area->addSubWindow(window, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->adjustSize();
    ui::placeChild(m_area, sub);
    sub->show();
    return sub;
}

bool MdiFcjhy::openWindow(const QString& name)
{
    QWidget* w = createWindow(name);
    if (!w)
        return false;
    showChild(w);
    return true;
}

void MdiFcjhy::XExit_Click()
{
    try {
        if (auto gap = firstSetupGap(session().db())) {
            session().UserLevel = 5;
            msgbox::warning(gap->message);
            SetMainMenuByLevel();
            openWindow(gap->window);
            return;
        }
    } catch (const db::Error& e) {
        msgbox::error(e);
        return;
    }
    db::dropScratchTables(session().db());
    if (msgbox::question(QStringLiteral("退出澄霁会员消费系统吗？")))
        endProgram();
}

void MdiFcjhy::endProgram()
{
    m_ending = true;
    emit programEnded();
    // Not quit(): quit() would ask this window to close, and it refuses.
    EndProgram();
}

void MdiFcjhy::closeEvent(QCloseEvent* event)
{
    // Only the exit command ends the program; the frame's close does nothing.
    if (m_ending)
        event->accept();
    else
        event->ignore();
}

}  // namespace app
