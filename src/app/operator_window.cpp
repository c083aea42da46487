/*
 * Frmmmwh is a fixed-size window that adds and deletes operator accounts. The constructor installs
 * the window as event filter on the name box, its line edit and both password boxes, so Enter
 * moves focus from field to field. Qpcls reloads the operator names from the session database and
 * empties every input; it runs at construction and after each save, delete and clear. Saving first
 * runs srqkjy, which trims and checks the inputs and sets srjybl to 0 only when all checks pass.
 * Saving then refuses an existing name or a password already in use. Leaving is refused while no
 * administrator exists.
 */
#include "app/operator_window.h"

#include "core/operators.h"
#include "core/session.h"
#include "ui/lookups.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "ui/placement.h"
#include "ui/window_host.h"
#include "ui/wait_cursor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace app {

namespace {

QLineEdit* newPasswordBox(QWidget* parent, const char* name)
{
    QLineEdit* box = ui::passwordBox(parent, name);
    box->setAlignment(Qt::AlignCenter);
    box->setMaxLength(20);
    box->setToolTip(QStringLiteral("只能输入10字符"));
    return box;
}

}  // namespace

Frmmmwh::Frmmmwh(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frmmmwh"));
    setWindowTitle(QStringLiteral("系统密码维护"));

    auto* label1 = new QLabel(QStringLiteral("用户姓名："), this);
    label1->setObjectName(QStringLiteral("Label1"));
    Cboyhmc = new QComboBox(this);
    Cboyhmc->setObjectName(QStringLiteral("Cboyhmc"));
    // Editable so a new name can be typed. NoInsert keeps typed text out of the list until it is
    // saved.
    Cboyhmc->setEditable(true);
    Cboyhmc->setInsertPolicy(QComboBox::NoInsert);
    auto* label4 = new QLabel(QStringLiteral("输入新密码"), this);
    label4->setObjectName(QStringLiteral("Label4"));
    Txtnewpass = newPasswordBox(this, "Txtnewpass");
    auto* label2 = new QLabel(QStringLiteral("校验新密码"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    Txtpassnew = newPasswordBox(this, "Txtpassnew");
    OptQxgl = new QRadioButton(QStringLiteral("管理员"), this);
    OptQxgl->setObjectName(QStringLiteral("OptQxgl"));
    // Administrator is the default role of a new account.
    OptQxgl->setChecked(true);
    Option1 = new QRadioButton(QStringLiteral("柜台"), this);
    Option1->setObjectName(QStringLiteral("Option1"));

    CmdSave = ui::commandButton(this, "CmdSave", QStringLiteral("保存&B"));
    CmdDele = ui::commandButton(this, "CmdDele", QStringLiteral("删除&D"));
    CmdQcls = ui::commandButton(this, "CmdQcls", QStringLiteral("清屏&Q"));
    CmdExit = ui::commandButton(this, "CmdExit", QStringLiteral("退出&E"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(Cboyhmc, 0, 1, 1, 2);
    grid->addWidget(label4, 1, 0);
    grid->addWidget(Txtnewpass, 1, 1, 1, 2);
    grid->addWidget(label2, 2, 0);
    grid->addWidget(Txtpassnew, 2, 1, 1, 2);
    grid->addWidget(OptQxgl, 3, 1);
    grid->addWidget(Option1, 3, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {CmdSave, CmdDele, CmdQcls, CmdExit})
        buttons->addWidget(b);
    grid->addLayout(buttons, 4, 0, 1, 3);
    // A fixed frame, as the other set-up windows have.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(CmdSave, &QPushButton::clicked, this, &Frmmmwh::CmdSave_Click);
    connect(CmdDele, &QPushButton::clicked, this, &Frmmmwh::CmdDele_Click);
    connect(CmdQcls, &QPushButton::clicked, this, &Frmmmwh::CmdQcls_Click);
    connect(CmdExit, &QPushButton::clicked, this, &Frmmmwh::CmdExit_Click);

    ui::colourOnFocus(Cboyhmc);
    ui::colourOnFocus(Txtnewpass);
    // Key presses of an editable combo box reach its line edit, so both are watched.
    Cboyhmc->installEventFilter(this);
    if (Cboyhmc->lineEdit())
        Cboyhmc->lineEdit()->installEventFilter(this);
    Txtnewpass->installEventFilter(this);
    Txtpassnew->installEventFilter(this);

    // Fills the name list before the first show.
    Qpcls();
}

void Frmmmwh::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centring and focus happen only on the first show, so a window shown again keeps its place.
    if (!m_placed) {
        m_placed = true;
        ui::placeCentredThird(this);
        Cboyhmc->setFocus();
    }
}

void Frmmmwh::Qpcls()
{
    Txtnewpass->clear();
    Txtpassnew->clear();
    Cboyhmc->clear();
    ui::guarded(
        [&] {
            // A failed read is reported and leaves the list empty.
            Cboyhmc->addItems(core::operators::names(core::session().db()));
        },
        ui::msgbox::ErrorVariant::DescriptionOnly);
    // No entry is selected, so the name starts blank.
    Cboyhmc->setCurrentIndex(-1);
    Cboyhmc->setEditText(QString());
}

bool Frmmmwh::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);

    if (watched == Cboyhmc || watched == Cboyhmc->lineEdit()) {
        // Keys other than Enter return false so typing still reaches the box.
        if (!ui::isEnter(key))
            return false;
        const QString name = Cboyhmc->currentText().trimmed();
        // With a seven-character name Enter warns and focus stays. A name of two to six characters
        // moves on, and one of zero or one does nothing, but Enter is always consumed.
        if (name.size() > 6) {
            ui::msgbox::show({ui::msgbox::Icon::None, ui::msgbox::Buttons::Ok, QStringLiteral("用户姓名输入错误，字符内容不能超过6位"),
                          ui::msgbox::kProgramTitle});
        } else if (name.size() > 1) {
            Txtnewpass->setFocus();
            Txtnewpass->setSelection(0, 10);
        }
        return true;
    }
    if (watched == Txtnewpass || watched == Txtpassnew) {
        // Space is swallowed, so a password cannot contain a typed space.
        if (key->key() == Qt::Key_Space)
            return true;
        if (!ui::isEnter(key))
            return false;
        if (watched == Txtnewpass) {
            // Needs at least four trimmed characters, the same limit srqkjy enforces.
            if (Txtnewpass->text().trimmed().size() > 3) {
                Txtpassnew->setFocus();
                Txtpassnew->selectAll();
            }
        } else if (Txtnewpass->text().trimmed().size() > 3) {
            CmdSave->setFocus();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Frmmmwh::srqkjy()
{
    // Every early return below leaves srjybl at 1, which makes CmdSave_Click stop.
    srjybl = 1;
    // The trimmed text is written back, so later checks and the saved value see it without spaces.
    Txtnewpass->setText(Txtnewpass->text().trimmed());
    Txtpassnew->setText(Txtpassnew->text().trimmed());
    Cboyhmc->setEditText(Cboyhmc->currentText().trimmed());

    if (Cboyhmc->currentText().size() <= 1) {
        ui::msgbox::info(QStringLiteral("请输二位字符以上的用户名称"));
        Cboyhmc->setFocus();
        if (Cboyhmc->lineEdit())
            Cboyhmc->lineEdit()->selectAll();
        return;
    }
    // The first box that is too short gets the focus and the message.
    for (QLineEdit* box : {Txtnewpass, Txtpassnew}) {
        if (box->text().size() <= 3) {
            ui::msgbox::info(QStringLiteral("请输入4位以上字符的密码"));
            box->selectAll();
            box->setFocus();
            return;
        }
    }
    if (Txtnewpass->text() != Txtpassnew->text()) {
        ui::msgbox::show({ui::msgbox::Icon::None, ui::msgbox::Buttons::Ok, QStringLiteral("新密码两次输入有误，重新输入。"),
                      ui::msgbox::kProgramTitle});
        Txtnewpass->clear();
        Txtpassnew->clear();
        Txtnewpass->setFocus();
        return;
    }
    srjybl = 0;
}

void Frmmmwh::CmdSave_Click()
{
    srqkjy();
    // srjybl is 0 only when every check in srqkjy passed.
    if (srjybl != 0)
        return;
    const QString name = Cboyhmc->currentText();
    ui::guarded(
        [&] {
            ui::WaitCursor wait;
            db::Database& d = core::session().db();
            // Only new names are added here; an existing name is refused.
            if (core::operators::nameExists(d, name)) {
                // Restores the normal cursor while the message box is up.
                wait.release();
                ui::msgbox::info(QStringLiteral("系统中此用户名称资料只能修改。"));
                return;
            }
            // A password another operator already uses is refused.
            if (core::operators::passwordTaken(d, Txtnewpass->text())) {
                wait.release();
                ui::msgbox::info(QStringLiteral("密码输入错误。"));
                Txtnewpass->selectAll();
                Txtnewpass->setFocus();
                return;
            }
            // The role follows the radio buttons: OptQxgl gives administrator, otherwise counter.
            core::operators::add(d, name, Txtnewpass->text(), OptQxgl->isChecked() ? core::operators::kAdministrator : core::operators::kCounter);
            Qpcls();
            Cboyhmc->setFocus();
        },
        ui::msgbox::ErrorVariant::DescriptionOnly);
}

void Frmmmwh::CmdDele_Click()
{
    // The question comes first, so an empty name is reported only after a yes.
    if (!ui::msgbox::question(QStringLiteral("确定删除此用户吗？")))
        return;
    if (Cboyhmc->currentText().isEmpty()) {
        ui::msgbox::info(QStringLiteral("请指定用户"));
    } else {
        ui::guarded(
            [&] {
                core::operators::remove(core::session().db(), Cboyhmc->currentText());
                Qpcls();
            },
            ui::msgbox::ErrorVariant::DescriptionOnly);
    }
    Cboyhmc->setFocus();
}

void Frmmmwh::CmdQcls_Click()
{
    Qpcls();
    Cboyhmc->setFocus();
}

void Frmmmwh::CmdExit_Click()
{
    bool admin = false;
    // If the check fails the error is reported and the window stays open.
    if (!ui::guarded([&] { admin = core::operators::hasAdministrator(core::session().db()); }))
        return;
    if (!admin) {
        // The window cannot be left without an administrator: it stays,
        // cleared, as if opened afresh.
        ui::msgbox::info(QStringLiteral("系统中至少应有一个管理员，否则系统无法使用。请重新设定"));
        Qpcls();
        Cboyhmc->setFocus();
        return;
    }
    ui::host().close(this);
}

}  // namespace app
