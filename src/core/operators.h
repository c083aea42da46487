#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Database;
}

// Operator accounts: names, levels and password hashes in 密码表. The
// password itself is never stored; 密码 holds an Argon2id hash.
namespace core::operators {

inline constexpr int kAdministrator = 1;
inline constexpr int kCounter = 2;

// Argon2id hash in the self-describing text form (salt and cost inside).
QString hashPassword(const QString& password);
bool verifyPassword(const QString& hash, const QString& password);

// Tests hash with the smallest cost; a real shop never calls this.
void useFastHashingForTests();

// Operator names in the order the login list shows them.
QStringList names(db::Database& db);

// The level of the operator with this name and password, or nothing when
// either does not match. Both are trimmed first. Throws db::Error.
std::optional<int> login(db::Database& db, const QString& name, const QString& password);

bool nameExists(db::Database& db, const QString& name);
// True when another operator already has this password: no two operators
// may share one, so a password identifies its operator.
bool passwordTaken(db::Database& db, const QString& password);
void add(db::Database& db, const QString& name, const QString& password, int level);
void remove(db::Database& db, const QString& name);
bool hasAdministrator(db::Database& db);

}  // namespace core::operators
