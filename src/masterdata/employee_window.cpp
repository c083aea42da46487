#include "masterdata/employee_window.h"

#include "masterdata/record_window_support.h"

#include "app/clock.h"
#include "app/routing.h"
#include "app/session.h"
#include "queries/export_grid.h"
#include "queries/grid_widths.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/wait_cursor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace masterdata {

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

    // Load
    ReadColW();
}

void FrmXszl::ReadColW()
{
    queries::ReadColW(MSFGrid, kWindowNumber, 14, false);
}

void FrmXszl::WriteColW()
{
    queries::WriteColW(MSFGrid, kWindowNumber, 14);
}

void FrmXszl::setButtonsEnabled(bool on)
{
    masterdata::setButtonsEnabled({CmdSave, CmdEdit, CmdDele, CmdQcls, CmdLink, CmdInto, CmdHelp, CmdExit}, on);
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
    const QDate today = app::clock::today();
    TxtHysr->setDate(today.addYears(-22));
    TxtRhsj->setDate(today);
    MSFGrid->clearRows();
    MsfAddHy();
    setButtonsEnabled(true);
}

void FrmXszl::CboAdd()
{
    try {
        db::Database& d = app::session().db();
        const std::pair<QComboBox*, const char*> lists[] = {{CboKhmz, "民族"}, {CboKhxl, "学历"}};
        for (const auto& [box, column] : lists) {
            refillList(box, employeeValues(d, QString::fromUtf8(column)));
        }
    } catch (const db::Error& e) {
        msgbox::error(e);
    }
}

EmployeeSort FrmXszl::sortKey() const
{
    if (OptPlmc->isChecked())
        return EmployeeSort::Name;
    if (OptPlxl->isChecked())
        return EmployeeSort::Education;
    if (OptPlsj->isChecked())
        return EmployeeSort::Joined;
    if (OptPlxq->isChecked())
        return EmployeeSort::Interests;
    return EmployeeSort::Code;
}

void FrmXszl::MsfAddHy()
{
    try {
        fillGrid(MSFGrid, employeeGridRows(app::session().db(), sortKey(), OptPljs->isChecked()), LabHysl);
    } catch (const db::Error& e) {
        msgbox::error(e);
    }
}

EmployeeRecord FrmXszl::record() const
{
    EmployeeRecord r;
    r.code = TxtKhbm->text();
    r.name = TxtKhmc->text();
    r.sex = CboKhxb->currentText();
    r.nation = CboKhmz->currentText();
    r.education = CboKhxl->currentText();
    r.birthday = TxtHysr->date();
    r.identity = TxtSfhm->text();
    r.address = TxtKhdz->text();
    r.telephone = TxtTele->text();
    r.email = TxtMail->text();
    r.joined = TxtRhsj->date();
    r.interests = TxtXqah->text();
    r.notes = TxtBcsm->text();
    return r;
}

void FrmXszl::showRecord(const EmployeeRecord& r)
{
    TxtKhmc->setText(r.name.trimmed());
    setComboText(CboKhxb, r.sex.trimmed());
    setComboText(CboKhmz, r.nation.trimmed());
    setComboText(CboKhxl, r.education.trimmed());
    if (r.birthday.isValid())
        TxtHysr->setDate(r.birthday);
    TxtSfhm->setText(r.identity.trimmed());
    TxtKhdz->setText(r.address.trimmed());
    TxtTele->setText(r.telephone.trimmed());
    TxtMail->setText(r.email.trimmed());
    if (r.joined.isValid())
        TxtRhsj->setDate(r.joined);
    TxtXqah->setText(r.interests.trimmed());
    TxtBcsm->setText(r.notes.trimmed());
}

QWidget* FrmXszl::fieldWidget(EmployeeField f) const
{
    switch (f) {
    case EmployeeField::Code: return TxtKhbm;
    case EmployeeField::Name: return TxtKhmc;
    case EmployeeField::Sex: return CboKhxb;
    case EmployeeField::Joined: return TxtRhsj;
    case EmployeeField::Telephone: return TxtTele;
    case EmployeeField::Identity: return TxtSfhm;
    case EmployeeField::Address: return TxtKhdz;
    case EmployeeField::Email: return TxtMail;
    }
    return TxtKhbm;
}

void FrmXszl::SrNrJy()
{
    JyBl = 1;
    EmployeeRecord r = record();
    const auto failure = masterdata::SrNrJy(r, app::clock::today());
    // The trimmed (and, on success, blank-filled) values go back on screen.
    TxtKhmc->setText(r.name);
    TxtKhbm->setText(r.code);
    TxtTele->setText(r.telephone);
    TxtMail->setText(r.email);
    TxtKhdz->setText(r.address);
    TxtSfhm->setText(r.identity);
    TxtBcsm->setText(r.notes);
    TxtXqah->setText(r.interests);
    CboKhmz->setEditText(r.nation);
    CboKhxl->setEditText(r.education);
    if (failure) {
        showFailure(failure->message, failure->question, fieldWidget(failure->field), failure->select);
        return;
    }
    JyBl = 0;
}

void FrmXszl::CmdSave_Click()
{
    if (!msgbox::question(QStringLiteral("确认保存吗？")))
        return;
    SrNrJy();
    if (JyBl == 1)
        return;
    try {
        db::Database& d = app::session().db();
        const EmployeeRecord r = record();
        if (employeeExists(d, r.code)) {
            msgbox::info(QStringLiteral("系统中已有此员工资料，只能修改"));
            CmdEdit->setFocus();
            return;
        }
        insertEmployee(d, r);
        Qpcls();
        TxtKhbm->setFocus();
    } catch (const db::Error& e) {
        msgbox::error(e);
    }
}

void FrmXszl::CmdEdit_Click()
{
    if (!msgbox::question(QStringLiteral("确认保存修改内容吗？")))
        return;
    SrNrJy();
    if (JyBl == 1)
        return;
    try {
        db::Database& d = app::session().db();
        const EmployeeRecord r = record();
        if (!employeeExists(d, r.code)) {
            msgbox::info(QStringLiteral("系统中没有此员工资料，只能保存不能修改"));
            CmdSave->setFocus();
            return;
        }
        updateEmployee(d, r);
        Qpcls();
        TxtKhbm->setFocus();
    } catch (const db::Error& e) {
        msgbox::error(e);
    }
}

void FrmXszl::CmdDele_Click()
{
    if (!administratorOnly())
        return;
    const QString verb = CmdDele->text().trimmed().left(2);
    if (!msgbox::question(QStringLiteral("确认") + verb + QStringLiteral("吗？")))
        return;
    SrNrJy();
    if (JyBl == 1)
        return;
    try {
        db::Database& d = app::session().db();
        const QString code = TxtKhbm->text().trimmed();
        if (!employeeExists(d, code)) {
            msgbox::info(QStringLiteral("此员工内容，系统尚未登录，不能删除"));
            CmdSave->setFocus();
            return;
        }
        if (employeeHasSales(d, code)) {
            const QString text =
                QStringLiteral("商品销售表中已经登录了该员工的销售信息，如果删除该员工信息，则该员工的历史销售数据的信息，") +
                QStringLiteral("\n\n") +
                QStringLiteral("      也将会删除，这将会影响统计期内商品销售出库情况信息的准确性，删除吗？");
            if (!msgbox::question(text)) {
                CmdEdit->setFocus();
                return;
            }
        }
        deleteEmployeeWithSales(d, code);
        Qpcls();
    } catch (const db::Error& e) {
        msgbox::error(e);
    }
}

void FrmXszl::CmdLink_Click()
{
    auto& s = app::session();
    s.LinkKind = QStringLiteral("Ygzl");
    if (!openOver(this, QStringLiteral("FrmLink")))
        s.LinkKind.clear();
}

void FrmXszl::CmdHelp_Click()
{
    auto& s = app::session();
    s.HelpTopic = QStringLiteral("YGQK");
    if (!openOver(this, app::helpWindowName()))
        s.HelpTopic.clear();
}

void FrmXszl::CmdInto_Click()
{
    using P = ExportLayout::Property;
    ExportLayout l;
    l.lastColumn = 13;  // N
    l.title = QStringLiteral("员工资料查询浏览统计明细表");
    l.titleSize = 12;
    l.headerRow = 2;
    l.headerSize = 9;
    l.headerAlign = {0, 13};
    l.headerFont = {0, 13};
    l.captions = QStringList{QStringLiteral("编码"),     QStringLiteral("姓名"),     QStringLiteral("性别"),
                             QStringLiteral("民族"),     QStringLiteral("学历"),     QStringLiteral("生日"),
                             QStringLiteral("身份证号"), QStringLiteral("家庭住址"), QStringLiteral("电话"),
                             QStringLiteral("电子邮件"), QStringLiteral("加盟"),     QStringLiteral("邮编"),
                             QStringLiteral("爱好"),     QStringLiteral("补充")};
    l.formats = {
        {{0, 4}, P::Text, 0},    {{0, 4}, P::Width, 8.6},    {{5, 5}, P::Date, 0},   {{5, 5}, P::Width, 12.85},
        {{6, 9}, P::Text, 0},    {{6, 9}, P::Width, 15.6},   {{10, 10}, P::Date, 0}, {{10, 10}, P::Width, 12.85},
        {{11, 13}, P::Text, 0},  {{11, 11}, P::Width, 8.6},  {{12, 13}, P::Width, 15.6},
    };
    l.gridColumns = 14;
    queries::ExportGrid(MSFGrid, l, CmdInto);
}

void FrmXszl::CmdQcls_Click()
{
    Qpcls();
    TxtKhbm->setFocus();
}

void FrmXszl::CmdExit_Click()
{
    WriteColW();
    closeRecordWindow(this);
}

void FrmXszl::MSFGrid_Click(int row)
{
    if (!isDataRow(MSFGrid, row))
        return;
    MSFGrid->setRow(row);
    auto cell = [&](int c) { return MSFGrid->text(row, c).trimmed(); };
    TxtKhbm->setText(cell(0));
    TxtKhmc->setText(cell(1));
    setComboText(CboKhxb, cell(2));
    setComboText(CboKhmz, cell(3));
    setComboText(CboKhxl, cell(4));
    TxtHysr->setDate(QDate::fromString(cell(5), kDateFormat));
    TxtSfhm->setText(cell(6));
    TxtKhdz->setText(cell(7));
    TxtTele->setText(cell(8));
    TxtMail->setText(cell(9));
    TxtRhsj->setDate(QDate::fromString(cell(10), kDateFormat));
    // Cell 11, the postcode, has no box.
    TxtXqah->setText(cell(12));
    TxtBcsm->setText(cell(13));
}

void FrmXszl::lookupByCode()
{
    const QString code = TxtKhbm->text().trimmed();
    if (code.size() <= 4) {
        showFailure(QStringLiteral("员工至少需要输入5位字符。"), true, TxtKhbm, 5);
        return;
    }
    try {
        const auto found = findEmployee(app::session().db(), code);
        if (!found) {
            focusSelect(TxtKhmc);
            return;
        }
        showRecord(*found);
        CmdEdit->setFocus();
    } catch (const db::Error& e) {
        msgbox::error(e);
    }
}

void FrmXszl::enterPressed(QWidget* w)
{
    auto next = [](QWidget* to) { focusSelect(to); };
    auto ask = [](const QString& text) { msgbox::show({msgbox::Icon::Question, msgbox::Buttons::Ok, text, {}}); };
    if (w == TxtKhbm) {
        lookupByCode();
    } else if (w == TxtKhmc) {
        if (TxtKhmc->text().trimmed().size() > 1)
            next(CboKhxb);
        else
            msgbox::info(QStringLiteral("员工姓名输入错误。"));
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
