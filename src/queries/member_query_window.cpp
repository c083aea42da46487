#include "queries/member_query_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "db/database.h"
#include "db/lookups.h"
#include "masterdata/member_data.h"
#include "queries/member_query_data.h"
#include "ui/mail_sender.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/window_host.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace queries {

using namespace ui;

namespace {

QueryWindowSetup setup()
{
    QueryWindowSetup s;
    s.name = "FrmFdhy";
    s.caption = QStringLiteral("会员资料查询浏览");
    s.windowNumber = FrmFdhy::kWindowNumber;
    s.columns = 17;
    s.formatString = QStringLiteral(
        "<编码|<姓名|<性别|<民族|<学历|<生日|<身份证号|<单位|<职业|<地址|<电话|<信箱|<加盟|<邮编|<爱好|<补充说明|^信用");
    s.fixedCols = 2;
    s.exportCaption = QStringLiteral("查询结果导出");
    s.exportLayout = &memberQueryExportLayout();
    s.sortNames = {"OptPlbm", "OptPlmc", "OptPlxb", "OptPlmz", "OptPlxl", "OptPlzy", "OptPlsr", "OptPlsj", "OptPlxq"};
    s.sorts = memberQuerySorts();
    s.resortAbove = 2;
    return s;
}

QString text(const QWidget* w)
{
    return controlText(w).trimmed();
}

}  // namespace

FrmFdhy::FrmFdhy(QWidget* parent) : QueryWindow(setup(), parent)
{
    const QString tip = QStringLiteral("输入二位以上汉字");
    TxtHybm = lineEdit(this, "TxtHybm", 5, tip);
    TxtKhmc = lineEdit(this, "TxtKhmc", 5, tip);
    CboHymz = combo(this, "CboHymz", false);
    CboKhxb = combo(this, "CboKhxb", false);
    CboHyxl = combo(this, "CboHyxl", true);
    CboHyzy = combo(this, "CboHyzy", true);
    TxtHysr1 = datePicker(this, "TxtHysr1");
    TxtHysr2 = datePicker(this, "TxtHysr2");
    TxtRhsj1 = datePicker(this, "TxtRhsj1");
    TxtRhsj2 = datePicker(this, "TxtRhsj2");
    TxtSfhm = lineEdit(this, "TxtSfhm", 20);
    TxtYzbm = lineEdit(this, "TxtYzbm", 20);
    TxtWork = lineEdit(this, "TxtWork", 50);
    TxtMail = lineEdit(this, "TxtMail", 50);
    TxtTele = lineEdit(this, "TxtTele", 30);
    TxtKhdz = lineEdit(this, "TxtKhdz", 50);
    TxtHyqx = memo(this, "TxtHyqx", 100, false);
    TxtBcsm = memo(this, "TxtBcsm", 100, false);
    CboXydj = combo(this, "CboXydj", false);
    LabHyds = new QLabel(this);
    LabHyds->setObjectName(QStringLiteral("LabHyds"));
    for (QLineEdit* e : {TxtHybm, TxtKhmc, TxtSfhm, TxtYzbm, TxtWork, TxtMail, TxtTele, TxtKhdz})
        selectOnFocus(e);
    colourOnFocus(TxtHybm);
    colourOnFocus(TxtHyqx);

    CmdEdit = commandButton(this, "CmdEdit", QStringLiteral("修改会员资料"));
    CmdSend = commandButton(this, "CmdSend", QStringLiteral("发送电子邮件"));
    CmdXfFs = commandButton(this, "CmdXfFs", QStringLiteral("消费方式(&X)"));
    CmdHelp = commandButton(this, "CmdHelp", QStringLiteral("操作帮助(&H)"));
    CmdHelp->hide();
    alsoBusy({CmdEdit, CmdSend, CmdXfFs});
    connect(CmdEdit, &QPushButton::clicked, this, &FrmFdhy::CmdEdit_Click);
    connect(CmdSend, &QPushButton::clicked, this, &FrmFdhy::CmdSend_Click);
    connect(CmdXfFs, &QPushButton::clicked, this, &FrmFdhy::CmdXfFs_Click);
    connect(CmdQcls, &QPushButton::clicked, this, [this] {
        Qpcls();
        TxtHybm->setFocus();
    });

    auto* fields = new QGridLayout;
    auto add = [&](int r, int c, const char* label, QWidget* w, int span = 1) {
        fields->addWidget(new QLabel(QString::fromUtf8(label), this), r, c * 2);
        fields->addWidget(w, r, c * 2 + 1, 1, span);
    };
    add(0, 0, "编码", TxtHybm);
    add(0, 1, "姓名", TxtKhmc);
    add(0, 2, "民族", CboHymz);
    add(0, 3, "性别", CboKhxb);
    add(1, 0, "学历", CboHyxl);
    add(1, 1, "职业", CboHyzy);
    add(1, 2, "信用", CboXydj);
    add(1, 3, "积点：", LabHyds);
    fields->addWidget(rangeFrame(this, QStringLiteral("会员生日"), TxtHysr1, TxtHysr2), 2, 0, 1, 4);
    fields->addWidget(rangeFrame(this, QStringLiteral("加盟时间"), TxtRhsj1, TxtRhsj2), 2, 4, 1, 4);
    add(3, 0, "身份证号", TxtSfhm);
    add(3, 1, "邮政编码", TxtYzbm);
    add(3, 2, "单位", TxtWork);
    add(3, 3, "信箱", TxtMail);
    add(4, 0, "电话", TxtTele);
    add(4, 1, "地址", TxtKhdz, 5);
    add(5, 0, "兴趣", TxtHyqx, 3);
    add(5, 2, "补充", TxtBcsm, 3);
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttonColumn({CmdFind, CmdQcls, CmdEdit, CmdSend, CmdXfFs, CmdPint, CmdExit, CmdHelp}));
    layOutWithSortFrames(top);
    resize(11805 / FlexGrid::kTwipsPerPixel, 8000 / FlexGrid::kTwipsPerPixel);

    const std::initializer_list<QWidget*> chain = {TxtHybm, TxtKhmc, CboHymz, CboKhxb, CboHyxl, CboHyzy, TxtHysr1,
                                                   TxtHysr2, TxtRhsj1, TxtRhsj2, TxtSfhm, TxtYzbm, TxtWork, TxtMail,
                                                   TxtTele, TxtKhdz, TxtHyqx, TxtBcsm, CboXydj};
    tabChain(chain, {CmdFind, CmdQcls, CmdEdit, CmdSend, CmdXfFs, CmdPint, CmdExit});
    auto* keys = new EntryKeys(this, [this](QWidget* c) { return nextCriterion(c); });
    keys->watch(chain);
    ReadColW();
    Qpcls();
}

void FrmFdhy::Qpcls()
{
    const QDate today = core::clock::today();
    for (QLineEdit* e : {TxtHybm, TxtKhmc, TxtSfhm, TxtYzbm, TxtWork, TxtMail, TxtTele, TxtKhdz})
        e->clear();
    TxtHyqx->clear();
    TxtBcsm->clear();
    LabHyds->clear();
    CboKhxb->clear();
    CboKhxb->addItems({QStringLiteral("男"), QStringLiteral("女")});
    CboKhxb->setCurrentIndex(-1);
    CboXydj->clear();
    CboXydj->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    CboXydj->setCurrentIndex(-1);
    setPickerDate(TxtHysr1, QDate(today.year() - 60, 1, 1));
    setPickerDate(TxtHysr2, today);
    setPickerDate(TxtRhsj1, QDate(today.year() - 5, 1, 1));
    setPickerDate(TxtRhsj2, today);
    MSFGrid->clearRows();
    LabSl->clear();
    guarded([&] {
        db::Database& d = core::session().db();
        const std::pair<QComboBox*, const char*> lists[] = {{CboHymz, "民族"}, {CboHyxl, "学历"}, {CboHyzy, "职业"}};
        for (const auto& [box, column] : lists)
            resetList(box, masterdata::memberValues(d, QString::fromUtf8(column)));
    });
}

bool FrmFdhy::hasRows() const
{
    return MSFGrid->rows() > 1;
}


std::optional<Criteria> FrmFdhy::criteria()
{
    for (QLineEdit* e : {TxtKhmc, TxtHybm, TxtTele, TxtMail, TxtKhdz, TxtWork, TxtSfhm, TxtYzbm})
        e->setText(e->text().trimmed());
    for (QPlainTextEdit* m : {TxtHyqx, TxtBcsm})
        setMemoText(m, m->toPlainText().trimmed());
    return Criteria{};
}

std::vector<QStringList> FrmFdhy::rows(db::Database& db, const Criteria&, const QString& orderBy)
{
    MemberQuery q;
    q.code = text(TxtHybm);
    q.name = text(TxtKhmc);
    q.sex = text(CboKhxb);
    q.nation = text(CboHymz);
    q.education = text(CboHyxl);
    q.occupation = text(CboHyzy);
    q.employer = text(TxtWork);
    q.address = text(TxtKhdz);
    q.postcode = text(TxtYzbm);
    q.notes = text(TxtBcsm);
    q.email = text(TxtMail);
    q.telephone = text(TxtTele);
    q.interests = text(TxtHyqx);
    q.level = text(CboXydj);
    q.bornFrom = pickerDate(TxtHysr1);
    q.bornTo = pickerDate(TxtHysr2);
    q.joinedFrom = pickerDate(TxtRhsj1);
    q.joinedTo = pickerDate(TxtRhsj2);
    return memberQueryRows(db, q, orderBy);
}

void FrmFdhy::noRows()
{
    msgbox::info(QStringLiteral("没有符合查询条件的内容"));
    focusSelect(TxtHybm);
}

void FrmFdhy::found(int count)
{
    msgbox::info(QStringLiteral("搜索到") + QString::number(count) + QStringLiteral("条会员内容"));
}

void FrmFdhy::rowClicked(int row)
{
    if (MSFGrid->rows() < 2 || row < 1)
        return;
    std::optional<masterdata::MemberRecord> member;
    std::optional<Currency> points;
    if (!guarded([&] {
            db::Database& d = core::session().db();
            const QString code = MSFGrid->text(row, 0).trimmed();
            points = clickedMemberPoints(d, code);
            if (points)
                member = masterdata::findMember(d, code);
        }))
        return;
    if (!points || !member) {
        msgbox::info(QStringLiteral("没有符合查询条件的内容"));
        return;
    }
    LabHyds->setText(points->format(money::kGroupedShort));
    QWidget* cells[] = {TxtHybm, TxtKhmc, CboKhxb, CboHymz, CboHyxl, nullptr, TxtSfhm, TxtWork, CboHyzy,
                        TxtKhdz, TxtTele, TxtMail, nullptr, TxtYzbm, TxtHyqx, TxtBcsm, CboXydj};
    for (int c = 0; c < 17; ++c)
        if (cells[c])
            setControlText(cells[c], MSFGrid->text(row, c).trimmed());
    // Both ranges collapse onto the member's own dates, so 查询 finds him again.
    for (QDateEdit* d : {TxtHysr1, TxtHysr2})
        setPickerDate(d, member->birthday);
    for (QDateEdit* d : {TxtRhsj1, TxtRhsj2})
        setPickerDate(d, member->joined);
    TxtHybm->setFocus();
}

void FrmFdhy::CmdEdit_Click()
{
    if (!hasRows())
        return;
    const QString code = text(TxtHybm);
    if (code.size() < 5) {
        msgbox::info(QStringLiteral("请点击窗口下方要修改的会员资料内容"));
        return;
    }
    masterdata::MemberRecord r;
    r.code = code;
    r.name = controlText(TxtKhmc);
    r.sex = controlText(CboKhxb);
    r.nation = controlText(CboHymz);
    r.education = controlText(CboHyxl);
    r.birthday = pickerDate(TxtHysr1);
    r.identity = controlText(TxtSfhm);
    r.employer = controlText(TxtWork);
    r.occupation = controlText(CboHyzy);
    r.address = controlText(TxtKhdz);
    r.telephone = controlText(TxtTele);
    r.email = controlText(TxtMail);
    r.joined = pickerDate(TxtRhsj1);
    r.postcode = controlText(TxtYzbm);
    r.interests = controlText(TxtHyqx);
    r.notes = controlText(TxtBcsm);
    r.level = controlText(CboXydj);
    if (const auto failure = masterdata::checkMember(r, core::clock::today(), masterdata::EmptyMail::OneBlank)) {
        using F = masterdata::MemberField;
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
    if (!guarded(
            [&] {
                db::Database& d = core::session().db();
                stored = masterdata::findMember(d, r.code).has_value();
                if (stored)
                    masterdata::updateMember(d, r);
            },
            msgbox::ErrorVariant::Warning))
        return;
    if (!stored) {
        msgbox::info(QStringLiteral("系统中没有此会员资料，只能保存不能修改"));
        CmdFind->setFocus();
        return;
    }
    Qpcls();
    TxtHybm->setFocus();
}

void FrmFdhy::CmdXfFs_Click()
{
    if (!runCheck(db::lookup::Check::Zjlx))
        return;
    QString code = text(TxtHybm);
    if (code.size() < 5) {
        msgbox::info(QStringLiteral("请用鼠标点击窗口下方的内容,选择要修改或浏览的会员资料"));
        return;
    }
    if (FindHyName(code).trimmed().isEmpty())
        return;
    host().open(QStringLiteral("FrmHyKl"), this, [code](QWidget* w) {
        if (auto* methods = dynamic_cast<MemberWindow*>(w))
            methods->setMember(code, {});
    });
}

void FrmFdhy::CmdSend_Click()
{
    if (!hasRows())
        return;
    const QString code = text(TxtHybm);
    if (code.size() < 5) {
        msgbox::info(QStringLiteral("请点击窗口下方要发送电子邮件的会员资料"));
        return;
    }
    std::optional<masterdata::MemberRecord> member;
    if (!guarded([&] { member = masterdata::findMember(core::session().db(), code); }, msgbox::ErrorVariant::Warning))
        return;
    if (!member || member->name.trimmed().isEmpty() || member->email.trimmed().isEmpty()) {
        msgbox::warning(QStringLiteral("会员没有登录信箱信息"));
        return;
    }
    ui::openMailSender(this, QStringLiteral("HyzlCx"), {{member->name.trimmed(), member->email.trimmed()}});
}

}  // namespace queries
