#include "app/main_window.h"

#include "app/routing.h"
#include "core/background.h"
#include "core/session.h"
#include "core/setup_check.h"
#include "app/startup.h"
#include "app/window_registry.h"
#include "db/schema.h"
#include "ui/msgbox.h"
#include "ui/opener.h"
#include "ui/palette.h"
#include "ui/placement.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace app {

namespace {
MdiFcjhy* g_main = nullptr;
const char* const kWindowNameProperty = "chengjiWindowName";

// What the status line says in set-up mode, for the first empty set-up
// table: the step, and that the exit command goes on with it.
QString setupStepText(const std::optional<core::SetupGap>& gap)
{
    if (!gap)
        return QStringLiteral("初始设置已完成：点击“退出系统”结束本次运行，下次启动时登录系统。");
    struct Step {
        const char16_t* table;
        const char16_t* text;
    };
    static constexpr Step kSteps[] = {
        {u"密码表", u"第 1 步（共 4 步）：登录系统操作员及密码"},
        {u"用户设置", u"第 2 步（共 4 步）：设定系统运行参数"},
        {u"用户资料", u"第 3 步（共 4 步）：登录用户基本资料"},
        {u"折价类型", u"第 4 步（共 4 步）：登录会员消费方式"},
    };
    QString step = gap->message;
    for (const Step& s : kSteps)
        if (gap->table == QStringView(s.table))
            step = QString::fromUtf16(s.text);
    return QStringLiteral("初始设置，%1。完成后点击“退出系统”继续设置。").arg(step);
}

}  // namespace

BackgroundArea::BackgroundArea(QWidget* parent) : QMdiArea(parent)
{
    setBackground(ui::kLightBlue);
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
    ui::setHost(this);
    setObjectName(QStringLiteral("MdiFcjhy"));
    setWindowTitle(QStringLiteral("澄霁会员消费管理系统-专业版"));
    // Several shops' databases may live on one server: the till says which
    // one it rings into.
    if (const auto& database = core::session().database; database && database->engine() == db::Engine::Server)
        setWindowTitle(windowTitle() + QStringLiteral(" — ") + database->displayName());

    m_area = new BackgroundArea(this);
    m_area->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_area);

    // The menus, in the order of the window table. Hidden items are kept,
    // invisible and without a command, so that every name of the menu tree exists.
    QMenu* menu = nullptr;
    std::vector<const WindowEntry*> buttons;
    for (const WindowEntry& e : windowTable()) {
        if (e.button.slot > 0)
            buttons.push_back(&e);
        const QString name = QString::fromLatin1(e.name);
        QAction* a = nullptr;
        switch (e.place) {
        case Place::Menu:
            menu = menuBar()->addMenu(QString::fromUtf16(e.caption));
            menu->setObjectName(name);
            a = menu->menuAction();
            m_titles.emplace_back(a, e.access);
            break;
        case Place::BarCommand:
            a = menuBar()->addAction(QString::fromUtf16(e.caption));
            connect(a, &QAction::triggered, this, [this, name] { runCommand(*this, name); });
            m_titles.emplace_back(a, e.access);
            break;
        case Place::Item:
            a = menu->addAction(QString::fromUtf16(e.caption));
            connect(a, &QAction::triggered, this, [this, name] { runCommand(*this, name); });
            break;
        case Place::Separator:
            a = menu->addSeparator();
            break;
        case Place::Hidden:
            a = menu->addAction(QString::fromUtf16(e.caption));
            a->setVisible(false);
            break;
        case Place::Toolbar:
        case Place::ByName:
            continue;
        }
        a->setObjectName(name);
    }

    // The toolbar in its own order; separators group entry, backup, queries
    // and the exit.
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const WindowEntry* x, const WindowEntry* y) { return x->button.slot < y->button.slot; });
    MainBar = addToolBar(QStringLiteral("MainBar"));
    MainBar->setObjectName(QStringLiteral("MainBar"));
    MainBar->setMovable(false);
    MainBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const WindowEntry* e : buttons) {
        const ToolbarButton& b = e->button;
        if (b.separatorBefore)
            MainBar->addSeparator();
        const QString key = QString::fromUtf16(b.key);
        QAction* a = MainBar->addAction(style()->standardIcon(b.icon), key);
        a->setObjectName(key);
        a->setData(key);
        a->setToolTip(QString::fromUtf16(b.tip));
    }
    // A button is routed by its key, like the menu items by their names.
    connect(MainBar, &QToolBar::actionTriggered, this,
            [this](QAction* a) { runToolbarKey(*this, a->data().toString()); });

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->hide();
}

MdiFcjhy::~MdiFcjhy()
{
    if (g_main == this) {
        g_main = nullptr;
        ui::setHost(nullptr);
    }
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
        picture = QImage::fromData(core::backgroundPicture(core::session().db()));
    } catch (const db::Error&) {
        // The next real access reports a database that cannot be read.
    }
    m_area->setPicture(picture);
}

void MdiFcjhy::LockMainMenu()
{
    for (const auto& title : m_titles)
        title.first->setEnabled(false);
    MainBar->setEnabled(false);
    // The bar itself too: a disabled title still answers its Alt key, which
    // would take the key from the child window's own buttons.
    menuBar()->setEnabled(false);
}

void MdiFcjhy::SetMainMenuByLevel()
{
    bool common = false;
    bool admin = false;
    switch (core::session().UserLevel) {
    case 0:
    case 5: common = false; admin = false; break;
    case 1: common = true; admin = true; break;
    case 2: common = true; admin = false; break;
    default: return;
    }
    // The bar first: enabling it enables its menus, whose titles follow.
    menuBar()->setEnabled(true);
    for (const auto& [title, access] : m_titles) {
        switch (access) {
        case Access::Common: title->setEnabled(common); break;
        case Access::Admin: title->setEnabled(admin); break;
        case Access::Always: title->setEnabled(true); break;
        }
    }
    MainBar->setEnabled(common);
    showSetupStep();
}

void MdiFcjhy::showSetupStep()
{
    m_setupStep.clear();
    if (core::session().UserLevel == 5) {
        try {
            m_setupStep = setupStepText(core::firstSetupGap(core::session().db()));
        } catch (const db::Error&) {
            // The exit command reports the database; the line still says how to go on.
            m_setupStep = QStringLiteral("初始设置尚未完成。点击“退出系统”继续设置。");
        }
    }
    if (m_setupStep.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(m_setupStep);
    statusBar()->setVisible(!m_setupStep.isEmpty());
}

QMdiSubWindow* MdiFcjhy::showChild(QWidget* window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A window that sets its own size keeps it, instead of shrinking to
    // what its contents ask for.
    const QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size() : QSize();
    QMdiSubWindow* sub = m_area->addSubWindow(window, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->adjustSize();
    if (wanted.isValid())
        sub->resize(sub->size() + wanted.expandedTo(window->size()) - window->size());
    ui::placeChild(m_area, sub);
    sub->show();
    return sub;
}

QWidget* MdiFcjhy::open(const QString& name, QWidget* opener, const Setup& setup)
{
    // Each window exists once: opening one that is already open brings it
    // to the front instead of making a second copy.
    for (QMdiSubWindow* sub : m_area->subWindowList()) {
        if (sub->widget() && sub->widget()->property(kWindowNameProperty).toString() == name) {
            m_area->setActiveSubWindow(sub);
            return sub->widget();
        }
    }
    QWidget* w = createWindow(name);
    if (!w)
        return nullptr;
    w->setProperty(kWindowNameProperty, name);
    if (setup)
        setup(w);
    show(w, opener);
    return w;
}

void MdiFcjhy::show(QWidget* window, QWidget* opener)
{
    ui::lockOpener(window, opener);
    showChild(window);
}

void MdiFcjhy::close(QWidget* window)
{
    const bool fromWindow = ui::hasOpener(window);
    QPointer<QWidget> focus = ui::openerFocus(window);
    QPointer<QWidget> opener = ui::releaseOpener(window);
    ui::closeChild(window);
    // A window of a command gives the menus back; one opened from another
    // window gives that window back instead, active and with the focus
    // where it was, so that typing goes on without a click.
    if (!fromWindow) {
        SetMainMenuByLevel();
        return;
    }
    if (!opener)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(opener->parentWidget()))
        m_area->setActiveSubWindow(sub);
    if (focus && focus->isEnabled() && focus->isVisible())
        focus->setFocus(Qt::OtherFocusReason);
}

QString MdiFcjhy::helpWindowName() const
{
    return app::helpWindowName();
}

void MdiFcjhy::XExit_Click()
{
    try {
        if (auto gap = core::firstSetupGap(core::session().db())) {
            core::session().UserLevel = 5;
            ui::msgbox::warning(gap->message);
            SetMainMenuByLevel();
            open(gap->window);
            return;
        }
    } catch (const db::Error& e) {
        ui::msgbox::error(e);
        return;
    }
    db::dropScratchTables(core::session().db());
    if (ui::msgbox::question(QStringLiteral("退出澄霁会员消费系统吗？")))
        endProgram();
}

void MdiFcjhy::endProgram()
{
    m_ending = true;
    emit programEnded();
    // Not quit(): quit() would ask this window to close, and it refuses.
    EndProgram();
}

bool MdiFcjhy::event(QEvent* event)
{
    // Moving over a menu item clears the status line; in set-up mode it
    // goes back to the step instead of going blank.
    if (event->type() == QEvent::StatusTip && !m_setupStep.isEmpty() &&
        static_cast<QStatusTipEvent*>(event)->tip().isEmpty()) {
        statusBar()->showMessage(m_setupStep);
        return true;
    }
    return QMainWindow::event(event);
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
