/*
 * Runs the login dialog: it fills the operator list from the session database, checks the typed
 * password, and on success hides itself, opens the main window, runs the registered reminders and
 * sets the menus by user level. Failed attempts are counted in a counter that outlives any single
 * dialog, and the fourth failure ends the program. An event filter lets Enter step from name to
 * password to OK without the mouse. A timer cycles the title colour while the dialog is up.
 */
#include "app/login_window.h"

#include "app/main_window.h"
#include "core/log.h"
#include "core/operators.h"
#include "core/session.h"
#include "app/startup.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "ui/palette.h"
#include "ui/wait_cursor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace app {

namespace {

// Shared by every frmLogin of the run, so a new dialog does not restart the count; only
// resetAttemptsForTests sets it back to zero.
int g_attempts = 0;

// A function-local static, so the list exists whenever it is first touched; setReminders replaces
// the whole list.
std::vector<frmLogin::Reminder>& reminders()
{
    static std::vector<frmLogin::Reminder> r;
    return r;
}

const QColor kTitleColour(0x80, 0x40, 0x40);  // &H404080

const QString kLoginTitle = QStringLiteral("登录");

}  // namespace

int frmLogin::attempts()
{
    return g_attempts;
}

void frmLogin::resetAttemptsForTests()
{
    g_attempts = 0;
}

void frmLogin::setReminders(std::vector<Reminder> r)
{
    reminders() = std::move(r);
}

// The hints give a title bar with no close or system buttons, and a dialog that cannot be resized.
frmLogin::frmLogin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(kLoginTitle);

    LabBt = new QLabel(QStringLiteral("澄霁会员消费管理系统"), this);
    LabBt->setObjectName(QStringLiteral("LabBt"));
    LabBt->setAlignment(Qt::AlignCenter);
    QFont f = LabBt->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    LabBt->setFont(f);

    auto* lbl0 = new QLabel(QStringLiteral("用户名"), this);
    lbl0->setObjectName(QStringLiteral("lblLabels(0)"));
    Cboyhmc = new QComboBox(this);
    Cboyhmc->setObjectName(QStringLiteral("Cboyhmc"));
    Cboyhmc->setEditable(false);
    ui::paintBase(Cboyhmc, ui::kLightBlue);

    auto* lbl1 = new QLabel(QStringLiteral("密码(&P):"), this);
    lbl1->setObjectName(QStringLiteral("lblLabels(1)"));
    Txtpass = new QLineEdit(this);
    Txtpass->setObjectName(QStringLiteral("Txtpass"));
    ui::showStars(Txtpass);
    Txtpass->setAlignment(Qt::AlignCenter);
    ui::paintBase(Txtpass, ui::kLightBlue);
    lbl1->setBuddy(Txtpass);

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    ui::enterPresses(cmdOK);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    ui::enterPresses(cmdCancel);

    auto* grid = new QGridLayout(this);
    grid->addWidget(LabBt, 0, 0, 1, 2);
    grid->addWidget(lbl0, 1, 0);
    grid->addWidget(Cboyhmc, 1, 1);
    grid->addWidget(lbl1, 2, 0);
    grid->addWidget(Txtpass, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    setFixedWidth(360);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    Cboyhmc->installEventFilter(this);
    Txtpass->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(380);
    connect(Timer1, &QTimer::timeout, this, &frmLogin::Timer1_Timer);
    Timer1->start();
    // The title starts dark; the first tick turns it blue.
    QPalette title = LabBt->palette();
    title.setColor(QPalette::WindowText, kTitleColour);
    LabBt->setPalette(title);

    // Load
    adjustSize();
    place();
    Txtpass->clear();
    SeekuseName();
}

void frmLogin::place()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the dialog keeps the position Qt gives it.
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    // Centred across and a third of the way down: a free area at 0,0 of 1920x1040 with a 360x200
    // dialog gives x = (1920-360)/2 = 780 and y = (1040-200)/3 = 280.
    move(free.x() + (free.width() - width()) / 2, free.y() + (free.height() - height()) / 3);
}

void frmLogin::SeekuseName()
{
    ui::guarded([&] {
        Cboyhmc->clear();
        Cboyhmc->addItems(core::operators::names(core::session().db()));
        // A selected first name makes currentText non-empty, which eventFilter needs before Enter
        // moves on to the password.
        if (Cboyhmc->count() > 0)
            Cboyhmc->setCurrentIndex(0);
    });
}

void frmLogin::Timer1_Timer()
{
    // The last entry is the starting colour, so the title goes blue, red, magenta and back, one
    // step per tick.
    static const QColor cycle[] = {Qt::blue, Qt::red, Qt::magenta, kTitleColour};
    QPalette p = LabBt->palette();
    p.setColor(QPalette::WindowText, cycle[m_colourStep]);
    LabBt->setPalette(p);
    m_colourStep = (m_colourStep + 1) % 4;
}

bool frmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;

    if (watched == Cboyhmc) {
        // With no name shown, returning false leaves the key to the combo box itself.
        if (enter && !Cboyhmc->currentText().isEmpty()) {
            Txtpass->setFocus();
            Txtpass->selectAll();
            return true;
        }
        return false;
    }
    if (watched == Txtpass) {
        // Spaces are swallowed, so none ever reaches the password.
        if (key->key() == Qt::Key_Space)
            return true;
        if (enter) {
            // Three characters or fewer after trimming is refused; the first three are selected so
            // the retype overwrites them.
            if (Txtpass->text().trimmed().size() <= 3) {
                ui::msgbox::info(QStringLiteral("请输入四位字符以上密码"));
                Txtpass->setSelection(0, 3);
                Txtpass->setFocus();
            } else {
                // One Enter logs in: the button takes the focus, as it did,
                // and is pressed at once.
                cmdOK->setFocus();
                cmdOK->click();
            }
            // Enter is consumed in both branches, so the dialog never acts on it a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmLogin::SeekPass()
{
    core::Session& s = core::session();
    // Both are set to failure first, so unless login yields a level the attempt stays failed.
    s.UserLevel = 0;
    passjy = 1;
    // The trimmed text is written back, so the box shows exactly what was checked.
    Txtpass->setText(Txtpass->text().trimmed());
    if (auto level = core::operators::login(s.db(), Cboyhmc->currentText(), Txtpass->text())) {
        s.UserLevel = *level;
        passjy = 0;
    }
}

void frmLogin::cmdOK_Click()
{
    if (Txtpass->text().size() <= 3) {
        ui::msgbox::info(QStringLiteral("请输入四位以上密码"));
        return;
    }
    core::Session& s = core::session();
    // Cleared before the check, so a failed attempt never leaves an earlier name in the session.
    s.UserName.clear();
    // Counted before the check: the first failure sees 1, and the fourth (g_attempts reaching 4)
    // ends the program.
    ++g_attempts;
    ui::guarded([&] {
        ui::WaitCursor wait;
        SeekPass();
        if (passjy == 0) {
            LoginSucceeded = true;
            s.UserName = Cboyhmc->currentText().trimmed();
            // Only levels 1 and 2 go on to the main window; any other level shows the message and
            // returns with the dialog still open.
            if (s.UserLevel <= 0 || s.UserLevel > 2) {
                // The wait cursor is released before each message box, so the normal cursor shows
                // while the box waits.
                wait.release();
                ui::msgbox::show({ui::msgbox::Icon::Question, ui::msgbox::Buttons::Ok,
                              QStringLiteral("系统发生错误，请卸载后重新进行安装"), {}});
                return;
            }
            core::log::info(objectName(), QStringLiteral("登录"));
            Timer1->stop();
            hide();
            MdiFcjhy* w = showMainWindow();
            // Reminders run once the main window exists and before the menus are set; each runs
            // inside its own try, so one that throws does not skip the rest.
            for (const Reminder& r : reminders()) {
                try {
                    r();
                } catch (...) {
                    // A reminder never stops the login.
                }
            }
            w->SetMainMenuByLevel();
            // deleteLater rather than delete, because this code is still running inside the
            // dialog's own slot.
            deleteLater();
            return;
        }
        // Not the name typed: a password typed into the name box would be kept.
        core::log::warning(objectName(), QStringLiteral("登录失败：用户名称或密码不正确（第 %1 次）").arg(g_attempts));
        if (g_attempts >= 4) {
            wait.release();
            ui::msgbox::show({ui::msgbox::Icon::Information, ui::msgbox::Buttons::Ok, QStringLiteral("非法用户，你无权使用本系统！"),
                          kLoginTitle});
            hide();
            deleteLater();
            EndProgram();
            return;
        }
        wait.release();
        ui::msgbox::show({ui::msgbox::Icon::None, ui::msgbox::Buttons::Ok, QStringLiteral("无效的密码，再试一次！"), kLoginTitle});
        // The whole password is selected, so the next try replaces it.
        Txtpass->selectAll();
        Txtpass->setFocus();
    });
}

void frmLogin::cmdCancel_Click()
{
    hide();
    deleteLater();
    EndProgram();
}

// Overriding reject means no route that rejects the dialog merely hides it; each one ends the
// program.
void frmLogin::reject()
{
    // Escape presses the cancel button.
    cmdCancel_Click();
}

}  // namespace app
