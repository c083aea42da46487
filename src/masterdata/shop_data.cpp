/*
 * Checks and stores the single shop record kept in the 用户资料 table. kRules drives both checks:
 * enterCheck tests one field when Enter is pressed, and prepareForSave tests the whole record
 * before saving while also normalising the mailbox and password in place. readShopData and
 * saveShopData both use kColumns, so ShopData indices 0 to 7 follow its column order.
 */
#include "masterdata/shop_data.h"

#include "core/mail.h"

#include "db/database.h"

namespace masterdata {

namespace {

struct LengthRule {
    ShopField field;
    int least;               // the fewest characters that pass
    const char* onEnter;     // message of the Enter check
    const char* onSave;      // message of the save check
};

// The six boxes with a least length, in the order of the form.
constexpr LengthRule kRules[] = {
    {ShopField::Name, 2, "会员单位输入不完整", "用户名称至少输入二位汉字"},
    {ShopField::TaxNumber, 15, "会员单位税务登记号码输入不完整", "税务登记号码至少输入15位字符"},
    {ShopField::Address, 4, "会员单位地址输入不完整", "经营地址至少输入四位汉字"},
    {ShopField::Telephone, 7, "会员单位电话号码输入不完整", "用户电话号码至少输入7位字符"},
    {ShopField::Bank, 2, "会员单位开户银行输入不完整", "用户开户银行至少输入二位汉字"},
    {ShopField::Account, 6, "会员单位银行帐号输入不完整", "用户银行帐号至少输入6位字符"},
};

const QString kMailboxMessage = QStringLiteral("会员单位电子信箱帐号输入不完整");
const QString kBlank = QStringLiteral(" ");

const QString kColumns = QStringLiteral("用户单位名称, 税务登记号码, 经营地址, 电话, 开户银行, 帐号, 信箱, 密码");

}  // namespace

std::optional<ShopFailure> enterCheck(ShopField f, const QString& text)
{
    // Lengths count QString characters, and a failure carries the least length for the caller.
    for (const LengthRule& r : kRules)
        if (r.field == f && text.size() < r.least)
            return ShopFailure{f, QString::fromUtf8(r.onEnter), r.least};
    if (f == ShopField::Mailbox) {
        const QString mailbox = text.trimmed();
        // The mailbox is trimmed before the plausibility check, and a failure here carries -1
        // instead of a length.
        if (!core::plausibleMail(mailbox))
            return ShopFailure{f, kMailboxMessage, -1};
    }
    if (f == ShopField::Password && text.size() < 5)
        return ShopFailure{f, QStringLiteral("信箱密码应至少在五位以上字符"), 5};
    return std::nullopt;
}

std::optional<ShopFailure> prepareForSave(ShopData& d)
{
    QString& mailbox = field(d, ShopField::Mailbox);
    QString& password = field(d, ShopField::Password);
    mailbox = mailbox.trimmed();
    password = password.trimmed();

    // The rules run in form order, so the first short field is the one reported.
    for (const LengthRule& r : kRules)
        if (field(d, r.field).size() < r.least)
            return ShopFailure{r.field, QString::fromUtf8(r.onSave), r.least};

    // With no mailbox, both it and the password are stored as a single space.
    if (mailbox.isEmpty()) {
        mailbox = kBlank;
        password = kBlank;
    }
    // The blank is empty after trimming and skips this check, so only an address actually given is
    // tested.
    if (!mailbox.trimmed().isEmpty() && !core::plausibleMail(mailbox))
        return ShopFailure{ShopField::Mailbox, kMailboxMessage, -1};
    if (password.trimmed().isEmpty())
        password = kBlank;
    return std::nullopt;
}

std::optional<ShopData> readShopData(db::Database& db)
{
    // Only the first row by rowid is read, and a null first column counts as no record.
    auto st = db.prepare(QStringLiteral("SELECT %1 FROM 用户资料 ORDER BY rowid LIMIT 1").arg(kColumns));
    if (!st.step() || st.isNull(0))
        return std::nullopt;
    ShopData d;
    for (int i = 0; i < kShopFields; ++i)
        d[i] = st.text(i);
    return d;
}

void saveShopData(db::Database& db, const ShopData& d)
{
    db::Transaction tx(db);
    // The existence check and the write run inside one transaction and are committed together.
    const bool exists = db.scalar<int>(QStringLiteral("SELECT EXISTS (SELECT 1 FROM 用户资料)")) != 0;
    if (exists) {
        // A row left without a name is the one row too: edit it rather than
        // add a second.
        db.execute(QStringLiteral("UPDATE 用户资料 SET 用户单位名称 = ?, 税务登记号码 = ?, 经营地址 = ?, 电话 = ?, "
                                  "开户银行 = ?, 帐号 = ?, 信箱 = ?, 密码 = ? "
                                  "WHERE rowid = (SELECT min(rowid) FROM 用户资料)"),
                   d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
    } else {
        // The values bind in kColumns order.
        db.execute(QStringLiteral("INSERT INTO 用户资料 (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)").arg(kColumns), d[0], d[1],
                   d[2], d[3], d[4], d[5], d[6], d[7]);
    }
    tx.commit();
}

}  // namespace masterdata
