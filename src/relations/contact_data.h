#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class Database;
}

// A member's contacts (联系情况): one per member and contact date.
namespace relations {

struct Contact {
    QString member;   // 会员 code
    QDate date;       // 联系
    QString content;  // 内容
    bool done = false;  // 结果 "1"
    QString result;   // 情况
    QDate entered;    // 登录
};

// The grid rows of the contacts of every member with that name, and the
// code of the member they belong to: empty when there is none, or when
// members of the same name share the rows, so that none is picked by a
// name alone.
struct NamedContacts {
    std::vector<QStringList> rows;
    std::vector<QString> members;  // the member of each row
    QString member;
};
NamedContacts contactsOfName(db::Database& db, const QString& name);
// The member's contacts: contact date, entry date, content, result, done.
std::vector<QStringList> contactsOfMember(db::Database& db, const QString& member);

std::optional<Contact> findContact(db::Database& db, const QString& member, const QDate& date);
// The member's name, when he has an e-mail address; nothing otherwise.
std::optional<QString> memberMailAddress(db::Database& db, const QString& member);

enum class ContactWrite { Done, Exists, Missing };
// Each checks and writes inside one transaction. Throw db::Error.
ContactWrite insertContact(db::Database& db, const Contact& c);
// An invalid entry date keeps the stored one.
ContactWrite updateContact(db::Database& db, const Contact& c);
ContactWrite deleteContact(db::Database& db, const QString& member, const QDate& date);

// 与会员联系情况查询: the contacts done (or not) in [from, to] whose
// member's name, content and result contain the texts (an empty text
// matches any that is set): member code, name, date, content, result, by
// member and date.
struct ContactQuery {
    QDate from, to;
    bool done = true;
    QString name, content, result;
};
std::vector<QStringList> contactQueryRows(db::Database& db, const ContactQuery& q);

}  // namespace relations
