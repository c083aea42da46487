#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace db {

class Database;
class Error;

// What several tills sharing one server database need: retries of what the
// server refused because of another till, the member's row locked while
// his account is read and written, posting ids, and the long work that
// wants the shop to itself.
//
// Several tills write one server database at once. What the server refuses
// because of another till's work at that moment (a serialization failure,
// a deadlock it broke, a lock it would not wait for) or a connection it
// dropped is worth running again, whole; the cashier need not see it.
bool worthRetrying(const Database& db, const Error& e);
bool connectionLost(const Database& db, const Error& e);
// A unique index refused the row: another till stored the same key first.
bool isDuplicate(const Error& e);

// Runs `work`, which opens and commits its own transaction, until it
// succeeds or fails for a reason that is not worth retrying, at most
// `attempts` times, waiting a short, growing, random time between. The last
// failure is thrown. Inside an open transaction nothing is retried: the
// failure belongs to the whole of it. Work that must not be done twice (a
// sale after a lost connection, whose COMMIT may have arrived) checks its
// own posting id first.
// A connection lost at the wrong moment leaves unknown whether the COMMIT
// arrived: only work that checks a posting id (claimPosting) may run again
// after it.
enum class Retry { OnConflict, AlsoAfterLostConnection };
void retrying(Database& db, const std::function<void()>& work, Retry when = Retry::OnConflict, int attempts = 6);

// Locks the member's row until the transaction ends, so that two tills
// posting for him take turns and each reads the account the other left (a
// server; the file has one writer). His credit level as stored, or nothing
// when there is no such member.
std::optional<QString> lockMember(Database& db, const QString& code);

// Numbers counted per day and department ("the lowest free one") are taken
// by one till at a time: the transaction waits here until others that took
// the same `counter` have ended, and holds it until it ends itself, so that
// the number it finds free is still free when it commits. Tills all want
// the same lowest number: without turns they would collide again and again.
// Nothing on a file, which has one writer.
void takeTurn(Database& db, const QString& counter);

// A new posting id: what a till sends with one posting, and sends again
// when it retries that same posting.
QString newPostingId();

// Records a posting id in the transaction (with the bill it posts; none
// for a deposit). False when the id is stored already: that posting was committed before (its COMMIT arrived although
// the answer was lost) and must not be written again. A till retrying the
// same posting at the same moment waits for the first to end.
bool claimPosting(Database& db, const QString& id, const QString& bill, const QString& department,
                  const QDate& date);
// The bill number stored with a posting id; empty when there is none.
QString postedBill(Database& db, const QString& id);

// The other programs connected to the server database, as the operator can
// tell them apart ("user@address（program，since …）"); empty on a file.
QStringList otherConnections(Database& db);

// Long work that rewrites what postings write (points of every member, a
// branch's rows) takes these tables for itself until its transaction ends:
// tills keep reading, and their postings wait for it rather than mix with
// it. Call inside the work's transaction; nothing on a file, which has one
// writer.
void lockForLongWork(Database& db, const QStringList& tables);

}  // namespace db
