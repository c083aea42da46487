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

#include <span>

namespace app {

namespace {
MdiFcjhy* g_main = nullptr;
const char* const kWindowNameProperty = "chengjiWindowName";

struct MenuEntry {
    enum Kind { Item, Separator, Hidden };
    const char* name;
    const char16_t* caption;
    Kind kind = Item;
};

// Hidden items are kept, invisible and without a command, so that every
// name of the menu tree exists.
constexpr MenuEntry kZldl[] = {
    {"ZldlKh", u"会员资料登录"},
    {"ZldlLx", u"会员联系内容编辑"},
    {"Zline0", u"-", MenuEntry::Separator},
    {"ZldlYw", u"商店员工资料登录"},
    {"Zline1", u"-", MenuEntry::Separator},
    {"ZldlHw", u"商品信息登录编辑"},
    {"Zline2", u"-", MenuEntry::Separator},
    {"ZldlYs", u"会员预购商品登录"},
    {"ZldlXs", u"会员购物情况登录"},
    {"Zline3", u"-", MenuEntry::Separator},
    {"XsBmSd", u"销售部门设定"},
};

constexpr MenuEntry kZlfd[] = {
    {"ZlfdHy", u"会员个人资料查询"},
    {"ZlfdXy", u"会员消费欠款查询"},
    {"ZlfdZh", u"会员帐户结余查询"},
    {"FdLine1", u"-", MenuEntry::Separator},
    {"ZlfdSp", u"商品信息资料查询"},
    {"FdLine6", u"-", MenuEntry::Separator},
    {"ZlfdYg", u"员工个人信息查询"},
    {"FdLine3", u"-", MenuEntry::Separator},
    {"ZlfdXs", u"商品销售数量金额查询", MenuEntry::Hidden},
    {"ZlfdXf", u"会员消费金额查询"},
    {"ZlfdMx", u"会员消费情况查询"},
    {"ZlfdSx", u"商品销售额查询"},
    {"ZlSxMx", u"商品销售明细查询"},
    {"ZlXsSk", u"销售收款情况查询"},
    {"ZlfdYj", u"员工业绩查询"},
    {"FdLine7", u"-", MenuEntry::Separator},
    {"ZlfdSr", u"生日查询"},
    {"ZlfdYd", u"会员预订商品查询"},
    {"ZlfdLx", u"会员联系事项查询"},
    {"FdLine5", u"-", MenuEntry::Separator},
    {"ZlTxXs", u"会员预订商品提醒"},
    {"ZlTxSr", u"会员及员工生日提醒"},
    {"ZlTxHy", u"会员联系提醒"},
};

constexpr MenuEntry kXtwh[] = {
    {"XtwhData", u"数据备份"},
    {"XtwhQk", u"清除以前年度数据"},
    {"XtwhDr", u"导入分店数据"},
    {"XtLine10", u"-", MenuEntry::Separator},
    {"XtwhPass", u"密码维护"},
    {"XtwhLine", u"-", MenuEntry::Separator},
    {"XtwhHyzj", u"会员资金充值"},
    {"XtwhHd", u"会员积点数返利"},
    {"XtwhHyYh", u"批量设定会员消费优惠"},
    {"XtLine", u"-", MenuEntry::Separator},
    {"XtwhSp", u"用户系统参数设定"},
    {"XtwhYh", u"用户资料编辑"},
    {"SpZjQk", u"商品折价设定", MenuEntry::Hidden},
    {"SpZjLx", u"会员消费方式及折价"},
    {"SpZjSd", u"比例折价设定", MenuEntry::Hidden},
    {"Xline10", u"-", MenuEntry::Separator},
    {"XtwhSpsj", u"商品售价及点数维护"},
    {"Xline1", u"-", MenuEntry::Separator},
    {"XtwhPi", u"更换系统画面"},
};

constexpr MenuEntry kXtsm[] = {
    {"XtsmCz", u"系统帮助(6.7标准版)"},
    {"XtLine0", u"-", MenuEntry::Separator},
    {"AboutCj", u"关于澄霁会员商店管理系统"},
    {"XtLine1", u"-", MenuEntry::Separator},
    {"LbNrSpLl", u"商品例表格式内容浏览"},
    {"LbNrYgLl", u"员工例表格式内容浏览"},
    {"LbNrLl", u"会员例表格式内容浏览"},
};

void fillMenu(MdiFcjhy* main, QMenu* menu, std::span<const MenuEntry> entries)
{
    for (const MenuEntry& e : entries) {
        const QString name = QString::fromLatin1(e.name);
        QAction* a = nullptr;
        if (e.kind == MenuEntry::Separator) {
            a = menu->addSeparator();
        } else {
            a = menu->addAction(QString::fromUtf16(e.caption));
            if (e.kind == MenuEntry::Hidden)
                a->setVisible(false);
            else
                QObject::connect(a, &QAction::triggered, main, [main, name] { runCommand(*main, name); });
        }
        a->setObjectName(name);
    }
}

struct ToolButton {
    const char16_t* key;
    const char16_t* tip;
    QStyle::StandardPixmap icon;
    bool separatorBefore = false;
};

// In this order; separators group entry, backup, queries and the exit.
const ToolButton kMainBar[] = {
    {u"会员", u"会员资料", QStyle::SP_DirHomeIcon},
    {u"员工", u"员工资料", QStyle::SP_FileDialogContentsView},
    {u"商品", u"商品资料登录", QStyle::SP_FileIcon},
    {u"销售", u"商品销售信息", QStyle::SP_DialogApplyButton, true},
    {u"会联", u"会员联系信息编辑", QStyle::SP_MessageBoxInformation},
    {u"会预", u"会员预订商品信息", QStyle::SP_FileDialogNewFolder},
    {u"备份", u"数据备份", QStyle::SP_DialogSaveButton, true},
    {u"消费金额", u"会员消费金额查询", QStyle::SP_FileDialogDetailedView, true},
    {u"消费情况", u"会员消费情况查询", QStyle::SP_FileDialogListView},
    {u"销售额", u"商品销售额查询", QStyle::SP_FileDialogInfoView},
    {u"销售明细", u"商品销售明细", QStyle::SP_FileLinkIcon},
    {u"销售收款", u"销售收款查询", QStyle::SP_DialogYesButton},
    {u"员工业绩", u"员工业绩查询", QStyle::SP_ArrowUp},
    {u"联系查询", u"会员联系查询", QStyle::SP_MessageBoxQuestion},
    {u"预订查询", u"会员预订查询", QStyle::SP_BrowserReload},
    {u"生日查询", u"生日查询", QStyle::SP_DesktopIcon},
    {u"退出", u"退出系统", QStyle::SP_DialogCloseButton, true},
};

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
    fillMenu(this, Zldl, kZldl);
    Zlfd = addMenu("Zlfd", QStringLiteral("资料查询(&F)"));
    fillMenu(this, Zlfd, kZlfd);
    Xtwh = addMenu("Xtwh", QStringLiteral("系统管理(&X)"));
    fillMenu(this, Xtwh, kXtwh);
    Xtsm = addMenu("Xtsm", QStringLiteral("系统说明(&S)"));
    fillMenu(this, Xtsm, kXtsm);
    XExit = menuBar()->addAction(QStringLiteral("退出系统(&T)"));
    XExit->setObjectName(QStringLiteral("XExit"));
    connect(XExit, &QAction::triggered, this, [this] { runCommand(*this, QStringLiteral("XExit")); });

    MainBar = addToolBar(QStringLiteral("MainBar"));
    MainBar->setObjectName(QStringLiteral("MainBar"));
    MainBar->setMovable(false);
    MainBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ToolButton& b : kMainBar) {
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
    Zldl->menuAction()->setEnabled(false);
    Zlfd->menuAction()->setEnabled(false);
    Xtwh->menuAction()->setEnabled(false);
    Xtsm->menuAction()->setEnabled(false);
    XExit->setEnabled(false);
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
    Zldl->menuAction()->setEnabled(common);
    Zlfd->menuAction()->setEnabled(common);
    Xtsm->menuAction()->setEnabled(common);
    MainBar->setEnabled(common);
    Xtwh->menuAction()->setEnabled(admin);
    XExit->setEnabled(true);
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
