#include "queries/employee_query_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "db/database.h"
#include "masterdata/employee_data.h"
#include "queries/employee_query_data.h"
#include "ui/mail_sender.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace queries {

using namespace ui;

namespace {

QueryWindowSetup setup()
{
    QueryWindowSetup s;
    s.name = "FrmFdyg";
    s.caption = QStringLiteral("员工资料查询");
    s.windowNumber = FrmFdyg::kWindowNumber;
    s.columns = 14;
    s.formatString = QStringLiteral(
        "<编码|<姓名|<性别|<民族|<学历|<生日|<身份证号|<地址|<电话|<信箱|<加盟|<邮编|<爱好|<补充说明");
    s.fixedCols = 2;
    s.exportCaption = QStringLiteral("查询结果导出");
    s.exportLayout = &employeeQueryExportLayout();
    s.sortNames = {"OptPlbm", "OptPlmc", "OptPlxb", "OptPlmz", "OptPlxl", "OptPlsr", "OptPlsj", "OptPlxq"};
    s.sorts = employeeQuerySorts();
    s.resortAbove = 2;
    return s;
}

QString text(const QWidget* w)
{
    return controlText(w).trimmed();
}

}  // namespace

FrmFdyg::FrmFdyg(QWidget* parent) : QueryWindow(setup(), parent)
{
    const QString tip = QStringLiteral("输入二位以上汉字");
    TxtHybm = lineEdit(this, "TxtHybm", 5, tip);
    TxtKhmc = lineEdit(this, "TxtKhmc", 5, tip);
    CboHymz = combo(this, "CboHymz", false);
    CboKhxb = combo(this, "CboKhxb", false);
    CboHyxl = combo(this, "CboHyxl", false);
    TxtSfhm = lineEdit(this, "TxtSfhm", 20);
    TxtHysr1 = datePicker(this, "TxtHysr1");
    TxtHysr2 = datePicker(this, "TxtHysr2");
    TxtRhsj1 = datePicker(this, "TxtRhsj1");
    TxtRhsj2 = datePicker(this, "TxtRhsj2");
    TxtMail = lineEdit(this, "TxtMail", 50);
    TxtYzbm = lineEdit(this, "TxtYzbm", 20);
    TxtKhdz = lineEdit(this, "TxtKhdz", 50);
    TxtTele = lineEdit(this, "TxtTele", 30);
    TxtHyxq = lineEdit(this, "TxtHyxq", 30);
    TxtBcsm = memo(this, "TxtBcsm", 200, false);
    for (QLineEdit* e : {TxtHybm, TxtKhmc, TxtSfhm, TxtMail, TxtYzbm, TxtKhdz, TxtTele, TxtHyxq})
        selectOnFocus(e);

    CmdEdit = commandButton(this, "CmdEdit", QStringLiteral("修改(&E)"));
    CmdSend = commandButton(this, "CmdSend", QStringLiteral("发送电子邮件(&S)"));
    CmdHelp = commandButton(this, "CmdHelp", QStringLiteral("操作帮助(&H)"));
    CmdHelp->hide();
    alsoBusy({CmdEdit, CmdSend});
    connect(CmdEdit, &QPushButton::clicked, this, &FrmFdyg::CmdEdit_Click);
    connect(CmdSend, &QPushButton::clicked, this, &FrmFdyg::CmdSend_Click);
    connect(CmdQcls, &QPushButton::clicked, this, [this] {
        Qpcls();
        TxtHybm->setFocus();
    });

    auto* fields = new QGridLayout;
    auto add = [&](int r, int c, const char* label, QWidget* w, int span = 1) {
        fields->addWidget(new QLabel(QString::fromUtf8(label), this), r, c * 2);
        fields->addWidget(w, r, c * 2 + 1, 1, span);
    };
    add(0, 0, "编号", TxtHybm);
    add(0, 1, "姓名", TxtKhmc);
    add(0, 2, "民族", CboHymz);
    add(0, 3, "性别", CboKhxb);
    add(1, 0, "学历", CboHyxl);
    add(1, 1, "身份证号", TxtSfhm, 3);
    add(1, 3, "信箱", TxtMail);
    fields->addWidget(rangeFrame(this, QStringLiteral("员工生日"), TxtHysr1, TxtHysr2), 2, 0, 1, 4);
    fields->addWidget(rangeFrame(this, QStringLiteral("加盟时间"), TxtRhsj1, TxtRhsj2), 2, 4, 1, 4);
    add(3, 0, "邮编", TxtYzbm);
    add(3, 1, "地址", TxtKhdz, 3);
    add(3, 3, "电话", TxtTele);
    add(4, 0, "兴趣", TxtHyxq, 3);
    add(4, 2, "补充", TxtBcsm, 3);
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttonColumn({CmdFind, CmdEdit, CmdSend, CmdQcls, CmdPint, CmdExit, CmdHelp}));
    layOutWithSortFrames(top);
    resize(11805 / FlexGrid::kTwipsPerPixel, 7125 / FlexGrid::kTwipsPerPixel);

    const std::initializer_list<QWidget*> chain = {TxtHybm, TxtKhmc, CboHymz, CboKhxb, CboHyxl, TxtSfhm,
                                                   TxtHysr1, TxtHysr2, TxtRhsj1, TxtRhsj2, TxtMail, TxtYzbm,
                                                   TxtKhdz, TxtTele, TxtHyxq, TxtBcsm};
    tabChain(chain, {CmdFind, CmdEdit, CmdSend, CmdQcls, CmdPint, CmdExit});
    auto* keys = new EntryKeys(this, [this](QWidget* c) { return nextCriterion(c); });
    keys->watch(chain);
    ReadColW();
    Qpcls();
}

void FrmFdyg::Qpcls()
{
    const QDate today = core::clock::today();
    for (QLineEdit* e : {TxtHybm, TxtKhmc, TxtSfhm, TxtMail, TxtYzbm, TxtKhdz, TxtTele, TxtHyxq})
        e->clear();
    TxtBcsm->clear();
    CboKhxb->clear();
    CboKhxb->addItems({QStringLiteral("男"), QStringLiteral("女")});
    CboKhxb->setCurrentIndex(-1);
    setPickerDate(TxtHysr1, QDate(today.year() - 60, 1, 1));
    setPickerDate(TxtHysr2, today);
    setPickerDate(TxtRhsj1, QDate(today.year(), 1, 1));
    setPickerDate(TxtRhsj2, today);
    MSFGrid->clearRows();
    LabSl->clear();
    guarded([&] {
        db::Database& d = core::session().db();
        const std::pair<QComboBox*, const char*> lists[] = {{CboHymz, "民族"}, {CboHyxl, "学历"}};
        for (const auto& [box, column] : lists)
            resetList(box, masterdata::employeeValues(d, QString::fromUtf8(column)));
    });
}


std::optional<Criteria> FrmFdyg::criteria()
{
    for (QLineEdit* e : {TxtKhmc, TxtHybm, TxtTele, TxtMail, TxtKhdz, TxtSfhm, TxtYzbm, TxtHyxq})
        e->setText(e->text().trimmed());
    setMemoText(TxtBcsm, TxtBcsm->toPlainText().trimmed());
    return Criteria{};
}

std::vector<QStringList> FrmFdyg::rows(db::Database& db, const Criteria&, const QString& orderBy)
{
    EmployeeQuery q;
    q.code = text(TxtHybm);
    q.name = text(TxtKhmc);
    q.sex = text(CboKhxb);
    q.nation = text(CboHymz);
    q.education = text(CboHyxl);
    q.address = text(TxtKhdz);
    q.postcode = text(TxtYzbm);
    q.notes = text(TxtBcsm);
    q.email = text(TxtMail);
    q.telephone = text(TxtTele);
    q.interests = text(TxtHyxq);
    q.bornFrom = pickerDate(TxtHysr1);
    q.bornTo = pickerDate(TxtHysr2);
    q.joinedFrom = pickerDate(TxtRhsj1);
    q.joinedTo = pickerDate(TxtRhsj2);
    return employeeQueryRows(db, q, orderBy);
}

void FrmFdyg::noRows()
{
    msgbox::info(QStringLiteral("没有符合查询条件的内容"));
    focusSelect(TxtHybm);
}

void FrmFdyg::rowClicked(int row)
{
    if (MSFGrid->rows() < 2 || row < 1)
        return;
    std::optional<masterdata::EmployeeRecord> employee;
    if (!guarded([&] { employee = listedEmployee(core::session().db(), MSFGrid->text(row, 0).trimmed()); }))
        return;
    if (!employee) {
        msgbox::info(QStringLiteral("没有符合查询条件的内容"));
        return;
    }
    QWidget* cells[] = {TxtHybm, TxtKhmc, CboKhxb, CboHymz, CboHyxl, nullptr, TxtSfhm,
                        TxtKhdz, TxtTele, TxtMail, nullptr, TxtYzbm, TxtHyxq, TxtBcsm};
    for (int c = 0; c < 14; ++c)
        if (cells[c])
            setControlText(cells[c], MSFGrid->text(row, c).trimmed());
    // Both ranges collapse onto the employee's own dates, so 查询 finds him again.
    for (QDateEdit* d : {TxtHysr1, TxtHysr2})
        setPickerDate(d, employee->birthday);
    for (QDateEdit* d : {TxtRhsj1, TxtRhsj2})
        setPickerDate(d, employee->joined);
    TxtHybm->setFocus();
}

void FrmFdyg::CmdEdit_Click()
{
    if (!msgbox::question(QStringLiteral("确认保存修改内容吗？")))
        return;
    // Trimmed in place, so a refused box shows and selects what is checked.
    for (QLineEdit* e : {TxtKhmc, TxtTele, TxtMail, TxtKhdz, TxtSfhm, TxtYzbm, TxtHyxq})
        e->setText(e->text().trimmed());
    setMemoText(TxtBcsm, TxtBcsm->toPlainText().trimmed());
    masterdata::EmployeeRecord r;
    r.code = text(TxtHybm);
    r.name = controlText(TxtKhmc);
    r.sex = controlText(CboKhxb);
    r.nation = controlText(CboHymz);
    r.education = controlText(CboHyxl);
    r.birthday = pickerDate(TxtHysr1);
    r.identity = controlText(TxtSfhm);
    r.address = controlText(TxtKhdz);
    r.telephone = controlText(TxtTele);
    r.email = controlText(TxtMail);
    r.joined = pickerDate(TxtRhsj1);
    r.postcode = controlText(TxtYzbm);
    r.interests = controlText(TxtHyxq);
    r.notes = controlText(TxtBcsm);
    // The employee is found by the code in the box; it is never changed.
    if (const auto failure = masterdata::checkEmployee(r, core::clock::today(), false)) {
        using F = masterdata::EmployeeField;
        QWidget* field = failure->field == F::Name        ? static_cast<QWidget*>(TxtKhmc)
                         : failure->field == F::Sex       ? static_cast<QWidget*>(CboKhxb)
                         : failure->field == F::Joined    ? static_cast<QWidget*>(TxtRhsj1)
                         : failure->field == F::Telephone ? static_cast<QWidget*>(TxtTele)
                         : failure->field == F::Postcode  ? static_cast<QWidget*>(TxtYzbm)
                         : failure->field == F::Identity  ? static_cast<QWidget*>(TxtSfhm)
                         : failure->field == F::Address   ? static_cast<QWidget*>(TxtKhdz)
                         : failure->field == F::Email     ? static_cast<QWidget*>(TxtMail)
                                                          : static_cast<QWidget*>(TxtHybm);
        showFailure(failure->message, failure->question, field, -1);
        return;
    }
    bool stored = false;
    if (!guarded([&] {
            db::Database& d = core::session().db();
            stored = masterdata::findEmployee(d, r.code).has_value();
            if (stored)
                masterdata::updateEmployee(d, r);
        }))
        return;
    if (!stored) {
        msgbox::info(QStringLiteral("系统中没有此编码的员工资料，只能保存不能修改"));
        CmdExit->setFocus();
        return;
    }
    Qpcls();
    TxtHybm->setFocus();
}

void FrmFdyg::CmdSend_Click()
{
    const QString code = text(TxtHybm);
    if (code.size() < 5) {
        msgbox::info(QStringLiteral("请点击窗口下方的要发送邮件的会员资料"));
        return;
    }
    if (MSFGrid->rows() < 2)
        return;
    std::optional<masterdata::EmployeeRecord> employee;
    if (!guarded([&] { employee = masterdata::findEmployee(core::session().db(), code); },
                 msgbox::ErrorVariant::Warning))
        return;
    if (!employee || employee->name.trimmed().isEmpty() || employee->email.trimmed().isEmpty()) {
        msgbox::warning(QStringLiteral("查询结果中的会员没有登录信箱信息"));
        return;
    }
    ui::openMailSender(this, QStringLiteral("YgzlCx"), {{employee->name.trimmed(), employee->email.trimmed()}});
}

}  // namespace queries
