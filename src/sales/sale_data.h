#pragma once

#include "db/currency.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace db {
class Database;
}
namespace masterdata {
struct Parameters;
}

// A sale without its window: the totals the till shows, the bill number,
// the credit check, the account movements and the posting itself.
namespace sales {

// What the till derives from the sale total T, the member's arrears A and
// his stored balance B (only one of A and B is non-zero).
struct SaleTotals {
    Currency receivable;    // 应收现金: negative for a refund
    Currency balanceAfter;  // 帐户余额 after the sale
    Currency settled;       // the arrears this sale settles (归还欠款)
};
SaleTotals saleTotals(Currency total, Currency arrears, Currency balance);

// A member as the till shows him: his level in upper case (empty when he
// is unknown), his account split into a stored balance or arrears (never
// both) and his accumulated points. Throws db::Error.
struct MemberStanding {
    QString level;
    Currency balance;
    Currency arrears;
    Currency points;
};
MemberStanding memberStanding(db::Database& db, const QString& member);

// The discount ratio the till offers for a member and a consumption method:
// the member's own ratio for it (折价会员), else the method's (折价类型),
// else nothing. Throws db::Error.
std::optional<Currency> memberRatio(db::Database& db, const QString& member, const QString& methodName);
// The method's own ratio (折价类型), or nothing when there is no such method.
std::optional<Currency> methodRatio(db::Database& db, const QString& methodName);
// A ratio as the ratio box lists it: a whole percent and "%" ("10%"); a
// ratio between two whole percents shows the nearer one.
QString ratioBoxText(Currency ratio);

// The first free bill number of the day in the department:
// "XS" + yyyy-MM-dd + "/" + five digits, "00000" first. Empty when all
// 100,000 of the day are taken. Throws db::Error.
QString nextBillNumber(db::Database& db, const QDate& day, const QString& department);
bool billExists(db::Database& db, const QString& bill, const QString& department);

// The level a member is held to: "A" or "B" as stored, anything else "C".
QString creditLevel(const QString& stored);
// True when the sale may go on credit: what is left unpaid (receivable −
// received) is within the limit of the member's level. Paying at least the
// receivable needs no credit.
bool creditAllows(Currency receivable, Currency received, Currency limit);

// What the till shows as 应返余款 (and prints as 找付金额) for a receivable R
// and an amount received: what was paid beyond R, negative when less was
// paid; for a refund (R negative) nothing is received and -R is returned.
Currency saleChange(Currency receivable, Currency received);

// The amounts of the sale on the till, kept as numbers: the member's
// account before the sale, the goods and what was received. Everything else
// the till shows, posts and prints is derived here, in one place.
struct TillAmounts {
    Currency balance;   // the stored balance before the sale
    Currency arrears;   // the arrears before the sale
    Currency total;     // the goods of the bill
    Currency received;  // 实收 as entered; nothing for a refund
    SaleTotals totals() const { return saleTotals(total, arrears, balance); }
    Currency change() const { return saleChange(totals().receivable, received); }
};

// One row of 会员资金 a posted sale writes.
struct FundMovement {
    QString direction;  // 流向: "归还欠款" or "信用消费"
    Currency increase;  // 增加
    Currency decrease;  // 减少
};
// The movements of the sale, in the order they are written: S the arrears
// settled, C the change (negative when less was paid than receivable), T the
// sale total, B the balance before the sale, R the receivable; what was
// paid is R + C. The account ends owing what was left unpaid of R, or with
// the balance left after the goods.
std::vector<FundMovement> fundMovements(Currency settled, Currency change, Currency total, Currency balance,
                                        Currency receivable);

// The bill as the till's controls hold it, for its check before posting.
struct BillLineCells {
    QString name;      // 商品名称
    QString quantity;  // 数量
    QString price;     // 单价
    QString amount;    // 金额
};
struct SaleEntry {
    QString member;      // 会员 code
    QString department;  // department code
    QString bill;        // 票据号码
    QString employee;    // employee code
    QString received;    // 实收, as typed
    QString change;      // 应返余款, as shown
    Currency receivable;
    std::vector<BillLineCells> lines;
};
enum class SaleField { Member, Department, Bill, Employee, Received, Lines };
struct SaleFailure {
    QString message;
    SaleField field;
    bool warning = false;  // the warning icon instead of the information icon
    int select = -1;       // characters to select from the start; -1 all
};
// The checks of 收款打印 before anything is asked or written, in order; the
// first failure. Trims the texts in place.
std::optional<SaleFailure> checkSale(SaleEntry& e);
// The first faulty bill line, as the message that names its column and its
// line number (1 for the first line); nothing when every line is complete.
std::optional<QString> billLineFault(const std::vector<BillLineCells>& lines);

struct SaleLine {
    QString goods;  // 商品 code
    Currency quantity;
    Currency price;
    Currency amount;
};

// Everything one posted sale writes.
struct Sale {
    QString bill;
    QString remark;      // " " when the operator gave none
    QString method;      // consumption-method code
    QString ratio;       // the ratio as shown, "10%"
    QString department;  // department code
    QString member;
    QString employee;
    QDate date;
    Currency receivable;
    Currency received;
    Currency total;
    Currency balanceBefore;
    Currency balanceAfter;
    Currency arrearsBefore;
    Currency change;
    Currency settled;
    Currency balance;  // B of the movements: the stored balance before the sale
    std::vector<SaleLine> lines;
    bool followUp = false;  // a 销售回访 contact three days on
    // The id of this posting: the same for every attempt at the same sale,
    // so that one whose COMMIT arrived is never posted twice. Empty: none.
    QString postingId;
    // The bill number is the one the till proposed (the lowest free one),
    // not one the operator typed: if another till took it meanwhile, the
    // sale takes the next free one.
    bool billProposed = false;
};

// The sale's amounts from the till's: received, receivable, total, the
// balances before and after, the arrears before and settled, the change.
void setSaleAmounts(Sale& sale, const TillAmounts& amounts);

enum class PostOutcome {
    Posted,
    AlreadyPosted,  // its posting id is stored: an earlier attempt was committed
    DuplicateBill,
    NoSuchMember,
    MemberChanged,  // his account is not the one the till showed (another till posted for him)
    OverCredit,     // what is left unpaid exceeds his level's limit as stored now
    NoFreeBill,     // all 100,000 numbers of the day are taken
};

// Writes the sale in one transaction: the bill header, its lines, the
// account movements, the follow-up contact (skipped when the member has
// one for that day already) and the member's points recomputed from all his
// lines. The member's row is locked first and his account read again: an
// account other than the one the till showed, or credit beyond his level's
// limit, writes nothing, as does a bill number the department has used
// already or a member code that no member has: no money moves for nobody.
// A proposed bill number another till took is replaced by the next free
// one. A conflict with another till or a lost connection is retried whole.
// `storedBill` receives the number the sale is stored under. Throws
// db::Error, having written nothing.
PostOutcome postSale(db::Database& db, const Sale& sale, QString* storedBill = nullptr);

// The member's points from all his sale lines: by the goods' points per
// unit, or by the amount spent per point (the system parameters); two
// decimals. Throws db::Error.
Currency memberPoints(db::Database& db, const QString& member);
// The same with the system parameters already read, and with lines about
// to be stored counted as his.
Currency memberPoints(db::Database& db, const QString& member, const std::optional<masterdata::Parameters>& params,
                      const std::vector<SaleLine>& adding = {});

}  // namespace sales
