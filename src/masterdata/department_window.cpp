/*
 * Edits the sales departments by name alone. The list shows every department; choosing one puts
 * its name in the box and its code in the hidden label LabBmBm, which is the state the commands
 * share. 修改 and 删除 need that code, and 删除 also needs the box's name to resolve to the same code.
 * Each database step runs inside ui::guarded, and each command that succeeds ends in Qpcls, which
 * clears the entry and reloads the list from the stored rows.
 */
#include "masterdata/department_window.h"

#include "masterdata/department_data.h"

#include "core/session.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/msgbox.h"
#include "ui/placement.h"
#include "ui/twips.h"
#include "ui/window_host.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace masterdata {

using namespace ui;

namespace {
// Shared by Enter handling, 保存 and 修改, so the two-character minimum reads the same in all three.
const QString kNameTooShort = QStringLiteral("销售部门至少需要输入二位以上字符");
}  // namespace

FrmXsBm::FrmXsBm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmXsBm"));
    setWindowTitle(QStringLiteral("销售部门编辑"));

    TxtXsBm = lineEdit(this, "TxtXsBm", 20);
    ListXsBm = new QListWidget(this);
    ListXsBm->setObjectName(QStringLiteral("ListXsBm"));
    LabBmBm = new QLabel(this);
    LabBmBm->setObjectName(QStringLiteral("LabBmBm"));
    // The code stays out of sight: the operator works with names, while 修改 and 删除 read the chosen
    // department's code from this label.
    LabBmBm->hide();

    CmdSave = commandButton(this, "CmdSave", QStringLiteral("保存&S"));
    CmdEdit = commandButton(this, "CmdEdit", QStringLiteral("修改&E"));
    CmdDele = commandButton(this, "CmdDele", QStringLiteral("删除&D"));
    CmdQcls = commandButton(this, "CmdQcls", QStringLiteral("清屏&Q"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("退出&T"));

    auto* left = new QGridLayout;
    left->addWidget(new QLabel(QStringLiteral("销售部门"), this), 0, 0);
    left->addWidget(TxtXsBm, 0, 1);
    left->addWidget(ListXsBm, 1, 0, 1, 2);
    left->addWidget(LabBmBm, 2, 0, 1, 2);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttonColumn({CmdSave, CmdEdit, CmdDele, CmdQcls, CmdExit}));
    resize(ui::px(4680), ui::px(3165));

    // currentRowChanged covers arrow keys and setCurrentRow; itemClicked covers a click on the row
    // that is already current, which changes no row but should still refill the box.
    connect(ListXsBm, &QListWidget::currentRowChanged, this, &FrmXsBm::ListXsBm_Click);
    connect(ListXsBm, &QListWidget::itemClicked, this, &FrmXsBm::ListXsBm_Click);
    connect(CmdSave, &QPushButton::clicked, this, &FrmXsBm::CmdSave_Click);
    connect(CmdEdit, &QPushButton::clicked, this, &FrmXsBm::CmdEdit_Click);
    connect(CmdDele, &QPushButton::clicked, this, &FrmXsBm::CmdDele_Click);
    connect(CmdQcls, &QPushButton::clicked, this, &FrmXsBm::CmdQcls_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmXsBm::CmdExit_Click);

    // Enter in the name box goes to enterPressed, which returns true when it has dealt with the
    // key.
    auto* keys = new EntryKeys(this, [this](QWidget* w) { return enterPressed(w); });
    keys->watch({TxtXsBm});

    // Fills the list at once, so the window opens with its first department chosen.
    Qpcls();
}

void FrmXsBm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Placed only on the first show; later shows keep the position the window already has.
    if (!m_placed) {
        m_placed = true;
        ui::placeCentredThird(this);
    }
}

void FrmXsBm::selectName()
{
    focusSelect(TxtXsBm);
}

void FrmXsBm::Qpcls()
{
    TxtXsBm->clear();
    // Clearing the code means no department counts as chosen until a row is picked again.
    LabBmBm->clear();
    ListXsBm->clear();
    QStringList names;
    // When the read fails (guarded returns false) or there are no departments, the list stays
    // empty and no row is chosen, so 修改 and 删除 will ask for a choice.
    if (!ui::guarded([&] { names = departmentNames(core::session().db()); }) || names.isEmpty())
        return;
    ListXsBm->addItems(names);
    // The first department is shown as chosen.
    ListXsBm->setCurrentRow(0);
}

void FrmXsBm::ListXsBm_Click()
{
    // The code is found by the shown name; names are unique, so one name leads to at most one
    // code. A name with no stored row leaves box and label as they were.
    const QListWidgetItem* item = ListXsBm->currentItem();
    if (!item || item->text().trimmed().isEmpty())
        return;
    const QString name = item->text().trimmed();
    ui::guarded([&] {
        const auto code = departmentCode(core::session().db(), name);
        if (!code)
            return;
        LabBmBm->setText(*code);
        TxtXsBm->setText(name);
        selectName();
    });
}

void FrmXsBm::chooseFirst()
{
    // setCurrentRow(0) emits nothing when row 0 is already current, so ListXsBm_Click is called
    // directly to make sure the box and code are filled.
    ListXsBm->setFocus();
    if (ListXsBm->count() > 0) {
        ListXsBm->setCurrentRow(0);
        ListXsBm_Click();
    }
}

bool FrmXsBm::enterPressed(QWidget* w)
{
    // Enter in any other widget is left unhandled here.
    if (w != TxtXsBm)
        return false;
    // Two characters or more, e.g. "五金", sends focus to 保存; one character warns and selects the
    // text for retyping.
    if (TxtXsBm->text().trimmed().size() >= 2) {
        CmdSave->setFocus();
    } else {
        ui::msgbox::warning(kNameTooShort);
        selectName();
    }
    return true;
}

void FrmXsBm::CmdSave_Click()
{
    const QString name = TxtXsBm->text().trimmed();
    if (name.size() < 2) {
        ui::msgbox::warning(kNameTooShort);
        selectName();
        return;
    }
    ui::guarded([&] {
        db::Database& d = core::session().db();
        // Checks run in this order: length, duplicate name, then a free code; a refusal at any
        // step writes nothing.
        if (departmentNameExists(d, name)) {
            ui::msgbox::warning(QStringLiteral("销售部门名称输入重复"));
            selectName();
            return;
        }
        // Nothing back means all codes "0000"…"9999" are in use.
        if (!insertDepartment(d, name)) {
            ui::msgbox::warning(QStringLiteral("销售部门编码已经用完，不能再登录新的部门"));
            selectName();
            return;
        }
        Qpcls();
    });
}

void FrmXsBm::CmdEdit_Click()
{
    const QString name = TxtXsBm->text().trimmed();
    if (name.size() < 2) {
        ui::msgbox::warning(kNameTooShort);
        selectName();
        return;
    }
    // An empty code means no department has been chosen since the last Qpcls.
    if (LabBmBm->text().trimmed().isEmpty()) {
        ui::msgbox::warning(QStringLiteral("请选择要修改的部门"));
        chooseFirst();
        return;
    }
    ui::guarded([&] {
        db::Database& d = core::session().db();
        // Any stored name counts as a clash, the chosen department's own name included, so 修改 with
        // an unchanged name is refused.
        if (departmentNameExists(d, name)) {
            ui::msgbox::warning(QStringLiteral("销售部门名称系统已经登录"));
            selectName();
            return;
        }
        // The code from the label stays; only the name changes.
        renameDepartment(d, LabBmBm->text().trimmed(), name);
        Qpcls();
    });
}

void FrmXsBm::CmdDele_Click()
{
    const QString chosen = LabBmBm->text().trimmed();
    if (chosen.isEmpty()) {
        ui::msgbox::warning(QStringLiteral("请选择要删除的部门"));
        chooseFirst();
        return;
    }
    ui::guarded([&] {
        db::Database& d = core::session().db();
        // The box may have been retyped after choosing, so its name is looked up on its own and
        // compared with the chosen code below.
        const auto code = departmentCode(d, TxtXsBm->text().trimmed());
        if (!code) {
            ui::msgbox::warning(QStringLiteral("输入的销售部门名称系统没有登录"));
            selectName();
            return;
        }
        // The box names another department than the chosen one: deleting
        // either would not be what the operator sees chosen.
        if (*code != chosen) {
            ui::msgbox::warning(QStringLiteral("请选择要删除的部门"));
            chooseFirst();
            return;
        }
        // A returned value names what still refers to the department (sale line, pre-order or
        // bill); in that case no row was deleted.
        if (deleteDepartmentIfUnused(d, chosen)) {
            ui::msgbox::warning(QStringLiteral("要删除的销售部门名称系统已经使用，不能删除"));
            selectName();
            return;
        }
        Qpcls();
    });
}

void FrmXsBm::CmdQcls_Click()
{
    Qpcls();
}

void FrmXsBm::CmdExit_Click()
{
    ui::host().close(this);
}

}  // namespace masterdata
