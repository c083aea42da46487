/*
 * Builds the employee entry window on RecordWindow. setup() supplies the shared part (title,
 * window number, the 14-column grid header, the sort choices, the export layout), and the
 * constructor adds the entry boxes. Those boxes are tied to EmployeeRecord fields and grid columns
 * through m_fields, and to employeeStore, the check, insertEmployee and updateEmployee through
 * m_flow. Enter moves between boxes through enterPressed, which lets personEnterStep take the
 * shared fields first. Qpcls empties the boxes, refills the 民族 and 学历 lists and reloads the grid
 * in the chosen order, with the buttons off meanwhile.
 */
#include "masterdata/employee_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "ui/export_grid.h"
#include "ui/grid_widths.h"
#include "ui/activation.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/mail_field.h"
#include "ui/msgbox.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace masterdata {

using namespace ui;

namespace {

RecordWindowSetup setup()
{
    // Each sort option carries int(EmployeeSort::…), which MsfAddHy casts back from sortChoice().
    // The 14 matches the header's 14 cells and kEmployeeTable's column count.
    return {"FrmXszl",
            QStringLiteral("商店员工资料登录"),
            FrmXszl::kWindowNumber,
            14,
            QStringLiteral("<编码|<姓名|<性别|<民族|<学历|<生日|<身份|<地址|<电话|<电子邮件|<加盟|<邮编|<爱好|<补充"),
            2,
            false,
            {{"OptPlbm", QStringLiteral("编码"), int(EmployeeSort::Code)},
             {"OptPlmc", QStringLiteral("名称"), int(EmployeeSort::Name)},
             {"OptPlxl", QStringLiteral("学历"), int(EmployeeSort::Education)},
             {"OptPlsj", QStringLiteral("加盟时间"), int(EmployeeSort::Joined)},
             {"OptPlxq", QStringLiteral("兴趣爱好"), int(EmployeeSort::Interests)}},
            &employeeExportLayout(),
            QStringLiteral("Ygzl"),
            QStringLiteral("操作帮助(&H)"),
            QStringLiteral("YGQK")};
}


}  // namespace

FrmXszl::FrmXszl(QWidget* parent) : RecordWindow(setup(), parent)
{
    TxtKhbm = lineEdit(this, "TxtKhbm", 10, QStringLiteral("输入二位以上汉字"));
    TxtKhmc = lineEdit(this, "TxtKhmc", 5, QStringLiteral("输入二位以上汉字"));
    CboKhxb = combo(this, "CboKhxb", false);
    CboKhmz = combo(this, "CboKhmz", true);
    CboKhxl = combo(this, "CboKhxl", true);
    TxtHysr = datePicker(this, "TxtHysr");
    TxtSfhm = lineEdit(this, "TxtSfhm", 20);
    TxtKhdz = lineEdit(this, "TxtKhdz", 50);
    TxtRhsj = datePicker(this, "TxtRhsj");
    TxtTele = lineEdit(this, "TxtTele", 30);
    TxtMail = lineEdit(this, "TxtMail", 50);
    TxtXqah = lineEdit(this, "TxtXqah", 200);
    TxtBcsm = lineEdit(this, "TxtBcsm", 200);

    QGridLayout* entry = entryGrid(this,
                                   {{"编码", TxtKhbm},
                                    {"姓名", TxtKhmc},
                                    {"性别", CboKhxb},
                                    {"民族", CboKhmz},
                                    {"学历", CboKhxl},
                                    {"生日", TxtHysr},
                                    {"身份证号", TxtSfhm},
                                    {"通信地址", TxtKhdz},
                                    {"加盟时间", TxtRhsj},
                                    {"电话", TxtTele},
                                    {"电子信箱", TxtMail}},
                                   3);
    // The two long fields take rows 4 and 5 below the label-and-box pairs, each box spanning five
    // columns.
    entry->addWidget(new QLabel(QStringLiteral("兴趣爱好"), this), 4, 0);
    entry->addWidget(TxtXqah, 4, 1, 1, 5);
    entry->addWidget(new QLabel(QStringLiteral("补充说明"), this), 5, 0);
    entry->addWidget(TxtBcsm, 5, 1, 1, 5);

    LabHysl = new QLabel(this);
    LabHysl->setObjectName(QStringLiteral("LabHysl"));
    layOut(entry, {CmdSave, CmdEdit, CmdDele, CmdQcls, CmdLink, CmdInto, CmdHelp, CmdExit}, {LabHysl});

    for (QLineEdit* e : {TxtKhbm, TxtBcsm})
        colourOnFocus(e);
    for (QComboBox* c : {CboKhxb, CboKhmz, CboKhxl})
        colourOnFocus(c);

    // The handler always returns true, so Enter in any watched box is taken here whether or not
    // focus moves.
    auto* entryKeys = new EntryKeys(this, [this](QWidget* w) {
        enterPressed(w);
        return true;
    });
    entryKeys->watch({TxtKhbm, TxtKhmc, CboKhxb, CboKhmz, CboKhxl, TxtHysr, TxtSfhm, TxtKhdz, TxtRhsj, TxtTele,
                      TxtMail, TxtXqah, TxtBcsm});
    entryKeys->keepBlanks(TxtBcsm);
    watchMailField(this, TxtMail);

    // The boxes shared with personEnterStep and resetPersonBoxes.
    m_person = {TxtKhbm, TxtKhmc, CboKhxb, CboKhmz, CboKhxl, TxtHysr, TxtSfhm, TxtRhsj, TxtTele, TxtMail, TxtXqah,
                TxtBcsm, CmdSave};
    using F = FieldBinding<EmployeeRecord, EmployeeField>;
    // Grid column 11, the postcode, has no box.
    m_fields = RecordFields<EmployeeRecord, EmployeeField>({
        F{&EmployeeRecord::code, TxtKhbm, 0, EmployeeField::Code},
        F{&EmployeeRecord::name, TxtKhmc, 1, EmployeeField::Name},
        F{&EmployeeRecord::sex, CboKhxb, 2, EmployeeField::Sex},
        F{&EmployeeRecord::nation, CboKhmz, 3},
        F{&EmployeeRecord::education, CboKhxl, 4},
        F{&EmployeeRecord::birthday, TxtHysr, 5},
        F{&EmployeeRecord::identity, TxtSfhm, 6, EmployeeField::Identity},
        F{&EmployeeRecord::address, TxtKhdz, 7, EmployeeField::Address},
        F{&EmployeeRecord::telephone, TxtTele, 8, EmployeeField::Telephone},
        F{&EmployeeRecord::email, TxtMail, 9, EmployeeField::Email},
        F{&EmployeeRecord::joined, TxtRhsj, 10, EmployeeField::Joined},
        F{&EmployeeRecord::interests, TxtXqah, 12},
        F{&EmployeeRecord::notes, TxtBcsm, 13},
    });
    // The flow gets the store, the checked record from SrNrJy, the two writers and Qpcls, plus the
    // code box and the 保存 and 修改 buttons; lookupByCode goes through it as well.
    m_flow = {&employeeStore(), [this] { return SrNrJy(); }, insertEmployee, updateEmployee, [this] { Qpcls(); },
              TxtKhbm, CmdSave, CmdEdit};
    bind(m_fields, m_flow);

    tabChain({TxtKhbm, TxtKhmc, CboKhxb, CboKhmz, CboKhxl, TxtHysr, TxtSfhm, TxtKhdz, TxtRhsj, TxtTele, TxtMail,
              TxtXqah, TxtBcsm});

    // Load
    ReadColW();
}

void FrmXszl::Qpcls()
{
    // The buttons stay off until the grid is filled again.
    setButtonsEnabled(false);
    LabHysl->clear();
    for (QLineEdit* e : {TxtKhbm, TxtKhmc, TxtSfhm, TxtKhdz, TxtTele, TxtMail, TxtXqah, TxtBcsm})
        e->clear();
    resetPersonBoxes(m_person);
    // Emptied first, so that values no employee holds any more go too.
    CboKhmz->clear();
    CboKhxl->clear();
    // Refilled from the values employees now hold.
    CboAdd();
    MSFGrid->clearRows();
    MsfAddHy();
    setButtonsEnabled(true);
}

void FrmXszl::CboAdd()
{
    guarded([&] {
        db::Database& d = core::session().db();
        // Each list box is paired with the column its values come from.
        const std::pair<QComboBox*, const char*> lists[] = {{CboKhmz, "民族"}, {CboKhxl, "学历"}};
        for (const auto& [box, column] : lists)
            refillList(box, employeeValues(d, QString::fromUtf8(column)));
    });
}

void FrmXszl::MsfAddHy()
{
    // The cast is valid because setup gave each sort option an EmployeeSort value.
    guarded([&] { fillGrid(MSFGrid, employeeGridRows(core::session().db(), static_cast<EmployeeSort>(sortChoice()), descending()), LabHysl); });
}

std::optional<EmployeeRecord> FrmXszl::SrNrJy()
{
    // Today's date from core::clock is what the joined-date rule compares against; the code is
    // checked, since it is typed here.
    return m_fields.checked([](EmployeeRecord& r) { return checkEmployee(r, core::clock::today()); });
}

void FrmXszl::lookupByCode()
{
    const QString code = TxtKhbm->text().trimmed();
    // Four characters or fewer are refused: "1234" gets the message, while "12345" is looked up,
    // matching the five-character minimum at save.
    if (code.size() <= 4) {
        showFailure(QStringLiteral("员工至少需要输入5位字符。"), true, TxtKhbm, 5);
        return;
    }
    m_flow.lookUp(m_fields, code, findEmployee, TxtKhmc);
}

void FrmXszl::enterPressed(QWidget* w)
{
    // True means personEnterStep dealt with this box, so nothing more is done.
    if (personEnterStep(m_person, w, [this] { lookupByCode(); }, QStringLiteral("员工姓名输入错误。")))
        return;
    auto next = [](QWidget* to) { focusSelect(to); };
    // Only an Ok button is offered and focus stays where it was, so the operator corrects the same
    // box.
    auto ask = [](const QString& text) { ui::msgbox::show({ui::msgbox::Icon::Question, ui::msgbox::Buttons::Ok, text, {}}); };
    if (w == TxtSfhm) {
        // Here the number must be complete; 保存 accepts an empty one.
        if (TxtSfhm->text().trimmed().size() >= 15)
            next(TxtKhdz);
        else
            ask(QStringLiteral("用户身份不能为空或输入不全。"));
    } else if (w == TxtKhdz) {
        // Enter accepts three characters or more: "北京市" moves on to the joined date.
        if (TxtKhdz->text().trimmed().size() < 3)
            ask(QStringLiteral("输入的员工地址位数太少"));
        else
            next(TxtRhsj);
    } else if (w == TxtRhsj) {
        // The joined date is not checked on Enter; its not-after-today rule runs only at save.
        next(TxtTele);
    } else if (w == TxtMail) {
        const QString mail = TxtMail->text().trimmed();
        // Five characters or fewer skip the check and move on; longer text must pass
        // plausibleMail. Boxes not named in this chain do nothing here.
        if (mail.size() > 5 && !plausibleMail(mail))
            ask(QStringLiteral("信箱输入错误"));
        else
            next(TxtXqah);
    }
}

}  // namespace masterdata
