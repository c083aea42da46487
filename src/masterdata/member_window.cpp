/*
 * Builds the member window on the shared RecordWindow, in the same pattern as the goods window. It
 * binds seventeen controls to MemberRecord fields, and saving runs checkMember with today's date
 * and inserts with today as 时间. Qpcls resets the controls and the level, nation, education and
 * occupation lists, then reloads the grid through MsfAddHy. Enter first goes to personEnterStep
 * for the controls held in m_person, then to enterPressed's own checks. Command1 opens the methods
 * window for a stored member.
 */
#include "masterdata/member_window.h"

#include "masterdata/member_methods_window.h"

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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace masterdata {

using namespace ui;

namespace {

// Seventeen columns, one per MemberRecord field. The six sort options carry MemberSort values, and
// the last two strings are empty.
RecordWindowSetup setup()
{
    return {"FrmHyzl",
            QStringLiteral("会员资料登录"),
            FrmHyzl::kWindowNumber,
            17,
            QStringLiteral("<编码|<姓名|<性别|<民族|<学历|<生日|<证件号码|<单位|<职业|<地址|<电话|<电子邮件|<入会|<邮编|"
                           "<爱好|<补充|<信级"),
            2,
            true,
            {{"OptPlbm", QStringLiteral("编码"), int(MemberSort::Code)},
             {"OptPlmc", QStringLiteral("名称"), int(MemberSort::Name)},
             {"OptPlxl", QStringLiteral("学历"), int(MemberSort::Education)},
             {"OptPlzy", QStringLiteral("职业"), int(MemberSort::Occupation)},
             {"OptPlsj", QStringLiteral("入会时间"), int(MemberSort::Joined)},
             {"OptPlxq", QStringLiteral("信用等级"), int(MemberSort::Level)}},
            &memberExportLayout(),
            QStringLiteral("Hyzl"),
            {},
            {}};
}


}  // namespace

FrmHyzl::FrmHyzl(QWidget* parent) : RecordWindow(setup(), parent)
{
    TxtKhbm = lineEdit(this, "TxtKhbm", 10, QStringLiteral("输入二位以上汉字"));
    TxtKhmc = lineEdit(this, "TxtKhmc", 5, QStringLiteral("输入二位以上汉字"));
    CboKhxb = combo(this, "CboKhxb", false);
    CboKhmz = combo(this, "CboKhmz", true);
    CboKhxl = combo(this, "CboKhxl", true);
    TxtHysr = datePicker(this, "TxtHysr");
    TxtSfhm = lineEdit(this, "TxtSfhm", 20);
    TxtWork = lineEdit(this, "TxtWork", 50);
    CboKhzy = combo(this, "CboKhzy", true);
    CboKhdj = combo(this, "CboKhdj", false);
    TxtRhsj = datePicker(this, "TxtRhsj");
    TxtKhdz = lineEdit(this, "TxtKhdz", 50);
    TxtYzbm = lineEdit(this, "TxtYzbm", 20);
    TxtTele = lineEdit(this, "TxtTele", 30);
    TxtMail = lineEdit(this, "TxtMail", 50);
    TxtXqah = memo(this, "TxtXqah", 100);
    TxtBcsm = memo(this, "TxtBcsm", 100);

    QGridLayout* entry = entryGrid(this,
                                   {{"编码", TxtKhbm},
                                    {"姓名", TxtKhmc},
                                    {"性别", CboKhxb},
                                    {"民族", CboKhmz},
                                    {"学历", CboKhxl},
                                    {"生日", TxtHysr},
                                    {"身份证号", TxtSfhm},
                                    {"工作单位", TxtWork},
                                    {"职业", CboKhzy},
                                    {"信用", CboKhdj},
                                    {"入会时间", TxtRhsj},
                                    {"通信地址", TxtKhdz},
                                    {"邮政编码", TxtYzbm},
                                    {"电话", TxtTele},
                                    {"信箱", TxtMail}},
                                   3);
    // The fifteen fields at three per row fill rows 0 to 4, so the two memos span the five columns
    // after their labels in rows 5 and 6.
    entry->addWidget(new QLabel(QStringLiteral("兴趣爱好"), this), 5, 0);
    entry->addWidget(TxtXqah, 5, 1, 1, 5);
    entry->addWidget(new QLabel(QStringLiteral("补充说明"), this), 6, 0);
    entry->addWidget(TxtBcsm, 6, 1, 1, 5);

    Command1 = commandButton(this, "Command1", QStringLiteral("消费方式(&X)"));
    connect(Command1, &QPushButton::clicked, this, &FrmHyzl::Command1_Click);
    LabHysl = new QLabel(this);
    LabHysl->setObjectName(QStringLiteral("LabHysl"));
    layOut(entry, {CmdSave, CmdEdit, CmdDele, CmdLink, CmdInto, CmdQcls, Command1, CmdExit}, {LabHysl});

    // Focus colouring; 性别 only changes colour.
    for (QLineEdit* e : {TxtKhbm, TxtKhmc, TxtSfhm, TxtWork, TxtKhdz, TxtYzbm, TxtTele, TxtMail})
        colourOnFocus(e);
    for (QComboBox* c : {CboKhxb, CboKhmz, CboKhxl, CboKhzy})
        colourOnFocus(c);
    colourOnFocus(TxtXqah);
    colourOnFocus(TxtBcsm);

    // The Enter chain and the swallowed blanks.
    auto* entryKeys = new EntryKeys(this, [this](QWidget* w) {
        enterPressed(w);
        return true;
    });
    entryKeys->watch({TxtKhbm, TxtKhmc, CboKhxb, CboKhmz, CboKhxl, TxtHysr, TxtSfhm, TxtWork, CboKhzy, CboKhdj, TxtRhsj,
                      TxtKhdz, TxtYzbm, TxtTele, TxtMail, TxtXqah, TxtBcsm});
    // Blanks are swallowed in the watched controls, except in the 补充 memo.
    entryKeys->keepBlanks(TxtBcsm);
    watchMailField(this, TxtMail);

    m_person = {TxtKhbm, TxtKhmc, CboKhxb, CboKhmz, CboKhxl, TxtHysr, TxtSfhm, TxtRhsj, TxtTele, TxtMail, TxtXqah,
                TxtBcsm, CmdSave};
    using F = FieldBinding<MemberRecord, MemberField>;
    // The indexes follow kMemberTable's column order. Nation, education, birthday, employer,
    // occupation, interests, notes and level have no MemberField, since checkMember refuses none
    // of them.
    m_fields = RecordFields<MemberRecord, MemberField>({
        F{&MemberRecord::code, TxtKhbm, 0, MemberField::Code},
        F{&MemberRecord::name, TxtKhmc, 1, MemberField::Name},
        F{&MemberRecord::sex, CboKhxb, 2, MemberField::Sex},
        F{&MemberRecord::nation, CboKhmz, 3},
        F{&MemberRecord::education, CboKhxl, 4},
        F{&MemberRecord::birthday, TxtHysr, 5},
        F{&MemberRecord::identity, TxtSfhm, 6, MemberField::Identity},
        F{&MemberRecord::employer, TxtWork, 7},
        F{&MemberRecord::occupation, CboKhzy, 8},
        F{&MemberRecord::address, TxtKhdz, 9, MemberField::Address},
        F{&MemberRecord::telephone, TxtTele, 10, MemberField::Telephone},
        F{&MemberRecord::email, TxtMail, 11, MemberField::Email},
        F{&MemberRecord::joined, TxtRhsj, 12, MemberField::Joined},
        F{&MemberRecord::postcode, TxtYzbm, 13, MemberField::Postcode},
        F{&MemberRecord::interests, TxtXqah, 14},
        F{&MemberRecord::notes, TxtBcsm, 15},
        F{&MemberRecord::level, CboKhdj, 16},
    });
    // insertMember also needs a date, so a lambda supplies today's; updateMember fits the flow as
    // it is.
    m_flow = {&memberStore(),
              [this] { return SrNrJy(); },
              [](db::Database& d, const MemberRecord& r) { insertMember(d, r, core::clock::today()); },
              updateMember,
              [this] { Qpcls(); },
              TxtKhbm,
              CmdSave,
              CmdEdit};
    bind(m_fields, m_flow);

    tabChain({TxtKhbm, TxtKhmc, CboKhxb, CboKhmz, CboKhxl, TxtHysr, TxtSfhm, TxtWork, CboKhzy, CboKhdj, TxtRhsj,
              TxtKhdz, TxtYzbm, TxtTele, TxtMail, TxtXqah, TxtBcsm});

    // Load
    ReadColW();
}

void FrmHyzl::Qpcls()
{
    setButtonsEnabled(false);
    LabHysl->clear();
    for (QLineEdit* e : {TxtKhbm, TxtKhmc, TxtSfhm, TxtWork, TxtKhdz, TxtYzbm, TxtTele, TxtMail})
        e->clear();
    setMemoText(TxtXqah, QString());
    setMemoText(TxtBcsm, QString());
    resetPersonBoxes(m_person);
    CboKhdj->clear();
    // The level list is always A, B and C, with none chosen.
    CboKhdj->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    CboKhdj->setCurrentIndex(-1);
    // Nation is emptied outright, while education and occupation only lose their text: CboAdd
    // refills all three lists next.
    CboKhmz->clear();
    CboKhmz->setEditText(QString());
    CboKhxl->setEditText(QString());
    CboKhzy->setEditText(QString());
    CboAdd();
    MSFGrid->clearRows();
    MsfAddHy();
    setButtonsEnabled(true);
}

void FrmHyzl::CboAdd()
{
    guarded([&] {
        db::Database& d = core::session().db();
        // Only these fixed column names reach memberValues; they are converted from UTF-8
        // literals.
        const std::pair<QComboBox*, const char*> lists[] = {{CboKhmz, "民族"}, {CboKhzy, "职业"}, {CboKhxl, "学历"}};
        for (const auto& [box, column] : lists)
            refillList(box, memberValues(d, QString::fromUtf8(column)));
    });
}

void FrmHyzl::MsfAddHy()
{
    guarded([&] { fillGrid(MSFGrid, memberGridRows(core::session().db(), static_cast<MemberSort>(sortChoice()), descending()), LabHysl); });
}

std::optional<MemberRecord> FrmHyzl::SrNrJy()
{
    // The check uses today's date and the default four-blank e-mail.
    return m_fields.checked([](MemberRecord& r) { return checkMember(r, core::clock::today()); });
}

void FrmHyzl::Command1_Click()
{
    if (!ui::CheckZjlx())
        return;
    QString code = TxtKhbm->text().trimmed();
    // A code under five characters means no member has been picked, so the message points to the
    // grid.
    if (code.size() < 5) {
        msgbox::info(QStringLiteral("请用鼠标点击窗口下方的内容,选择要修改编辑的会员"));
        return;
    }
    // A code with no stored name opens nothing.
    if (ui::FindHyName(code).trimmed().isEmpty())
        return;
    // The callback passes the code to the new FrmHyKl, which needs the member before its first
    // show runs Activate.
    host().open(QStringLiteral("FrmHyKl"), this, [code](QWidget* w) {
        if (auto* methods = qobject_cast<FrmHyKl*>(w))
            methods->setMember(code);
    });
}

void FrmHyzl::lookupByCode()
{
    const QString code = TxtKhbm->text().trimmed();
    if (code.size() <= 4) {
        msgbox::show({msgbox::Icon::Question, msgbox::Buttons::Ok, QStringLiteral("会员至少需要输入5位字符。"), {}});
        TxtKhbm->setFocus();
        return;
    }
    m_flow.lookUp(m_fields, code, findMember, TxtKhmc);
}

void FrmHyzl::enterPressed(QWidget* w)
{
    // personEnterStep deals with the shared person controls and returns true when it has handled
    // w; Enter in the code box runs the lookup.
    if (personEnterStep(m_person, w, [this] { lookupByCode(); }, QStringLiteral("会员姓名输入错误。")))
        return;
    auto next = [](QWidget* to) { focusSelect(to); };
    if (w == TxtSfhm) {
        const int n = int(TxtSfhm->text().trimmed().size());
        // An identity may be empty or 15 or more characters long: 0 and 18 pass, while 10 is
        // refused.
        if (n == 0 || n >= 15) {
            next(TxtWork);
        } else {
            ui::msgbox::show({ui::msgbox::Icon::Question, ui::msgbox::Buttons::Ok,
                          QStringLiteral("用户身份可以不输入，如果输入必须达到15位以上。"), {}});
            focusSelect(TxtSfhm);
        }
    } else if (w == TxtWork) {
        next(CboKhzy);
    } else if (w == CboKhzy) {
        next(CboKhdj);
    } else if (w == CboKhdj) {
        // With no level chosen, Enter leaves focus on the level box and shows no message.
        if (CboKhdj->currentIndex() >= 0)
            next(TxtRhsj);
    } else if (w == TxtRhsj) {
        next(TxtKhdz);
    } else if (w == TxtKhdz) {
        const int n = int(TxtKhdz->text().trimmed().size());
        // Only 1 or 2 characters are refused, so 3 passes here, although checkMember refuses an
        // address under 4 on save.
        if (n == 1 || n == 2) {
            ui::msgbox::show({ui::msgbox::Icon::Question, ui::msgbox::Buttons::Ok, QStringLiteral("输入的会员地址位数太少"), {}});
            focusSelect(TxtKhdz, 3);
        } else {
            next(TxtYzbm);
        }
    } else if (w == TxtYzbm) {
        const int n = int(TxtYzbm->text().trimmed().size());
        // A postcode of 0 or 6 or more characters passes; 1 to 5 are refused.
        if (n == 0 || n >= 6) {
            next(TxtTele);
        } else {
            ui::msgbox::info(QStringLiteral("用户邮编输入错误。"));
            focusSelect(TxtYzbm);
        }
    } else if (w == TxtMail) {
        const QString mail = TxtMail->text().trimmed();
        // The address is tested only when it is over five characters long; a shorter one moves on
        // here and is left to mailRule on save.
        if (mail.size() > 5 && !plausibleMail(mail)) {
            ui::msgbox::show({ui::msgbox::Icon::Question, ui::msgbox::Buttons::Ok, QStringLiteral("信箱输入错误"), {}});
            focusSelect(TxtMail, 6);
        } else {
            next(TxtXqah);
        }
    }
}

}  // namespace masterdata
