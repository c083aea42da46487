#include "masterdata/employee_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "queries/export_grid.h"
#include "queries/grid_widths.h"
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

FrmXszl::FrmXszl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmXszl"));
    setWindowTitle(QStringLiteral("商店员工资料登录"));
    setFont(QFont(QStringLiteral("宋体"), 9));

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

    auto* entry = new QGridLayout;
    struct Row {
        const char* label;
        QWidget* control;
    };
    const Row rows[] = {
        {"编码", TxtKhbm},     {"姓名", TxtKhmc},     {"性别", CboKhxb},     {"民族", CboKhmz},
        {"学历", CboKhxl},     {"生日", TxtHysr},     {"身份证号", TxtSfhm}, {"通信地址", TxtKhdz},
        {"加盟时间", TxtRhsj}, {"电话", TxtTele},     {"电子信箱", TxtMail},
    };
    int i = 0;
    for (const Row& r : rows) {
        entry->addWidget(new QLabel(QString::fromUtf8(r.label), this), i / 3, (i % 3) * 2);
        entry->addWidget(r.control, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    entry->addWidget(new QLabel(QStringLiteral("兴趣爱好"), this), 4, 0);
    entry->addWidget(TxtXqah, 4, 1, 1, 5);
    entry->addWidget(new QLabel(QStringLiteral("补充说明"), this), 5, 0);
    entry->addWidget(TxtBcsm, 5, 1, 1, 5);

    CmdSave = commandButton(this, "CmdSave", QStringLiteral("保存(&B)"));
    CmdEdit = commandButton(this, "CmdEdit", QStringLiteral("修改(&X)"));
    CmdDele = commandButton(this, "CmdDele", QStringLiteral("删除(&D)"));
    CmdQcls = commandButton(this, "CmdQcls", QStringLiteral("清屏(&Q)"));
    CmdLink = commandButton(this, "CmdLink", QStringLiteral("导入(&L)"));
    CmdInto = commandButton(this, "CmdInto", QStringLiteral("导出(&I)"));
    CmdHelp = commandButton(this, "CmdHelp", QStringLiteral("操作帮助(&H)"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("退出(&T)"));
    LabHysl = new QLabel(this);
    LabHysl->setObjectName(QStringLiteral("LabHysl"));
    auto* buttons =
        buttonColumn({CmdSave, CmdEdit, CmdDele, CmdQcls, CmdLink, CmdInto, CmdHelp, CmdExit}, {LabHysl});

    OptPlxs = optionButton(this, "OptPlxs", QStringLiteral("升序"), true);
    OptPljs = optionButton(this, "OptPljs", QStringLiteral("降序"));
    auto* order = optionFrame(this, QStringLiteral("排序方法"), {OptPlxs, OptPljs});
    OptPlbm = optionButton(this, "OptPlbm", QStringLiteral("编码"), true);
    OptPlmc = optionButton(this, "OptPlmc", QStringLiteral("名称"));
    OptPlxl = optionButton(this, "OptPlxl", QStringLiteral("学历"));
    OptPlsj = optionButton(this, "OptPlsj", QStringLiteral("加盟时间"));
    OptPlxq = optionButton(this, "OptPlxq", QStringLiteral("兴趣爱好"));
    auto* keys = optionFrame(this, QStringLiteral("排序内容"), {OptPlbm, OptPlmc, OptPlxl, OptPlsj, OptPlxq});
    for (QRadioButton* r : {OptPlxs, OptPljs, OptPlbm, OptPlmc, OptPlxl, OptPlsj, OptPlxq})
        connect(r, &QRadioButton::clicked, this, &FrmXszl::MsfAddHy);

    MSFGrid = new ui::FlexGrid(this);
    MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
    MSFGrid->setFormatString(
        QStringLiteral("<编码|<姓名|<性别|<民族|<学历|<生日|<身份|<地址|<电话|<电子邮件|<加盟|<邮编|<爱好|<补充"));
    MSFGrid->setFixedCols(2);
    MSFGrid->setRowHeight(300);
    connect(MSFGrid, &ui::FlexGrid::rowClicked, this, &FrmXszl::MSFGrid_Click);

    auto* top = new QHBoxLayout;
    top->addLayout(entry, 1);
    top->addLayout(buttons);
    auto* sorts = new QHBoxLayout;
    sorts->addWidget(order);
    sorts->addWidget(keys, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(sorts);
    layout->addWidget(MSFGrid, 1);
    resize(11805 / 15, 7125 / 15);

    connect(CmdSave, &QPushButton::clicked, this, &FrmXszl::CmdSave_Click);
    connect(CmdEdit, &QPushButton::clicked, this, &FrmXszl::CmdEdit_Click);
    connect(CmdDele, &QPushButton::clicked, this, &FrmXszl::CmdDele_Click);
    connect(CmdQcls, &QPushButton::clicked, this, &FrmXszl::CmdQcls_Click);
    connect(CmdLink, &QPushButton::clicked, this, &FrmXszl::CmdLink_Click);
    connect(CmdInto, &QPushButton::clicked, this, &FrmXszl::CmdInto_Click);
    connect(CmdHelp, &QPushButton::clicked, this, &FrmXszl::CmdHelp_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmXszl::CmdExit_Click);

    for (QLineEdit* e : {TxtKhbm, TxtBcsm})
        ui::colourOnFocus(e);
    for (QComboBox* c : {CboKhxb, CboKhmz, CboKhxl})
        ui::colourOnFocus(c);

    auto* entryKeys = new EntryKeys(this, [this](QWidget* w) {
        enterPressed(w);
        return true;
    });
    entryKeys->watch({TxtKhbm, TxtKhmc, CboKhxb, CboKhmz, CboKhxl, TxtHysr, TxtSfhm, TxtKhdz, TxtRhsj, TxtTele,
                      TxtMail, TxtXqah, TxtBcsm});
    entryKeys->keepBlanks(TxtBcsm);
    watchMailField(this, TxtMail);
    // Back from the import or help window: start afresh.
    onActivation(this, [this] { Qpcls(); });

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
    m_flow = {&employeeStore(), [this] { return SrNrJy(); }, insertEmployee, updateEmployee, [this] { Qpcls(); },
              TxtKhbm, CmdSave, CmdEdit};

    // Load
    ReadColW();
}

void FrmXszl::ReadColW()
{
    queries::ReadColW(MSFGrid, kWindowNumber, 14);
}

void FrmXszl::WriteColW()
{
    queries::WriteColW(MSFGrid, kWindowNumber, 14);
}

void FrmXszl::setButtonsEnabled(bool on)
{
    ui::setButtonsEnabled({CmdSave, CmdEdit, CmdDele, CmdQcls, CmdLink, CmdInto, CmdHelp, CmdExit}, on);
}

void FrmXszl::Qpcls()
{
    setButtonsEnabled(false);
    LabHysl->clear();
    for (QLineEdit* e : {TxtKhbm, TxtKhmc, TxtSfhm, TxtKhdz, TxtTele, TxtMail, TxtXqah, TxtBcsm})
        e->clear();
    CboKhxb->clear();
    CboKhxb->addItems({QStringLiteral("男"), QStringLiteral("女")});
    CboKhxb->setCurrentIndex(-1);
    // Emptied first, so that values no employee holds any more go too.
    CboKhmz->clear();
    CboKhxl->clear();
    CboAdd();
    const QDate today = core::clock::today();
    TxtHysr->setDate(today.addYears(-22));
    TxtRhsj->setDate(today);
    MSFGrid->clearRows();
    MsfAddHy();
    setButtonsEnabled(true);
}

void FrmXszl::CboAdd()
{
    guarded([&] {
        db::Database& d = core::session().db();
        const std::pair<QComboBox*, const char*> lists[] = {{CboKhmz, "民族"}, {CboKhxl, "学历"}};
        for (const auto& [box, column] : lists)
            refillList(box, employeeValues(d, QString::fromUtf8(column)));
    });
}

EmployeeSort FrmXszl::sortKey() const
{
    return chosenOption<EmployeeSort>({{OptPlmc, EmployeeSort::Name},
                                       {OptPlxl, EmployeeSort::Education},
                                       {OptPlsj, EmployeeSort::Joined},
                                       {OptPlxq, EmployeeSort::Interests}},
                                      EmployeeSort::Code);
}

void FrmXszl::MsfAddHy()
{
    guarded([&] { fillGrid(MSFGrid, employeeGridRows(core::session().db(), sortKey(), OptPljs->isChecked()), LabHysl); });
}

std::optional<EmployeeRecord> FrmXszl::SrNrJy()
{
    return m_fields.checked([](EmployeeRecord& r) { return checkEmployee(r, core::clock::today()); });
}

void FrmXszl::CmdSave_Click() { m_flow.save(); }

void FrmXszl::CmdEdit_Click() { m_flow.change(); }

void FrmXszl::CmdDele_Click() { m_flow.remove(); }

void FrmXszl::CmdLink_Click()
{
    host().open(QStringLiteral("FrmLink"), this, [](QWidget*) { core::session().LinkKind = QStringLiteral("Ygzl"); });
}

void FrmXszl::CmdHelp_Click()
{
    host().open(host().helpWindowName(), this, [](QWidget*) { core::session().HelpTopic = QStringLiteral("YGQK"); });
}

void FrmXszl::CmdInto_Click()
{
    using P = queries::ExportLayout::Property;
    static const queries::ExportLayout layout = queries::simpleLayout(
        QStringLiteral("员工资料查询浏览统计明细表"),
        {QStringLiteral("编码"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("民族"),
         QStringLiteral("学历"), QStringLiteral("生日"), QStringLiteral("身份证号"), QStringLiteral("家庭住址"),
         QStringLiteral("电话"), QStringLiteral("电子邮件"), QStringLiteral("加盟"), QStringLiteral("邮编"),
         QStringLiteral("爱好"), QStringLiteral("补充")},
        {{{0, 4}, P::Text}, {{0, 4}, P::Width, 8.6}, {{5, 5}, P::Date}, {{5, 5}, P::Width, 12.85},
         {{6, 9}, P::Text}, {{6, 9}, P::Width, 15.6}, {{10, 10}, P::Date}, {{10, 10}, P::Width, 12.85},
         {{11, 13}, P::Text}, {{11, 11}, P::Width, 8.6}, {{12, 13}, P::Width, 15.6}});
    queries::ExportGrid(MSFGrid, layout, CmdInto);
}

void FrmXszl::CmdQcls_Click()
{
    Qpcls();
    TxtKhbm->setFocus();
}

void FrmXszl::CmdExit_Click()
{
    WriteColW();
    host().close(this);
}

void FrmXszl::MSFGrid_Click(int row) { m_fields.showClickedRow(MSFGrid, row); }

void FrmXszl::lookupByCode()
{
    const QString code = TxtKhbm->text().trimmed();
    if (code.size() <= 4) {
        showFailure(QStringLiteral("员工至少需要输入5位字符。"), true, TxtKhbm, 5);
        return;
    }
    m_flow.lookUp(m_fields, code, findEmployee, TxtKhmc);
}

void FrmXszl::enterPressed(QWidget* w)
{
    auto next = [](QWidget* to) { focusSelect(to); };
    auto ask = [](const QString& text) { ui::msgbox::show({ui::msgbox::Icon::Question, ui::msgbox::Buttons::Ok, text, {}}); };
    if (w == TxtKhbm) {
        lookupByCode();
    } else if (w == TxtKhmc) {
        if (TxtKhmc->text().trimmed().size() > 1)
            next(CboKhxb);
        else
            ui::msgbox::info(QStringLiteral("员工姓名输入错误。"));
    } else if (w == CboKhxb) {
        if (CboKhxb->currentIndex() >= 0)
            next(CboKhmz);
    } else if (w == CboKhmz) {
        if (!CboKhmz->currentText().isEmpty())
            next(CboKhxl);
    } else if (w == CboKhxl) {
        if (!CboKhxl->currentText().isEmpty())
            next(TxtHysr);
    } else if (w == TxtHysr) {
        next(TxtSfhm);
    } else if (w == TxtSfhm) {
        // Here the number must be complete; 保存 accepts an empty one.
        if (TxtSfhm->text().trimmed().size() >= 15)
            next(TxtKhdz);
        else
            ask(QStringLiteral("用户身份不能为空或输入不全。"));
    } else if (w == TxtKhdz) {
        if (TxtKhdz->text().trimmed().size() < 3)
            ask(QStringLiteral("输入的员工地址位数太少"));
        else
            next(TxtRhsj);
    } else if (w == TxtRhsj) {
        next(TxtTele);
    } else if (w == TxtTele) {
        const int n = int(TxtTele->text().trimmed().size());
        if (n == 0 || n >= 7)
            next(TxtMail);
    } else if (w == TxtMail) {
        const QString mail = TxtMail->text().trimmed();
        if (mail.size() > 5 && !plausibleMail(mail))
            ask(QStringLiteral("信箱输入错误"));
        else
            next(TxtXqah);
    } else if (w == TxtXqah) {
        next(TxtBcsm);
    } else if (w == TxtBcsm) {
        CmdSave->setFocus();
    }
}

}  // namespace masterdata
