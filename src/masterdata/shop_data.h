#pragma once

#include <QString>

#include <array>
#include <optional>

namespace db {
class Database;
}

namespace masterdata {

// The fields of 用户资料 by position, as the shop data window lists them.
enum class ShopField { Name, TaxNumber, Address, Telephone, Bank, Account, Mailbox, Password };
inline constexpr int kShopFields = 8;

// The shop's own data: the single row of 用户资料. The mailbox password
// lives only here and in the encrypted database.
using ShopData = std::array<QString, kShopFields>;

inline QString& field(ShopData& d, ShopField f) { return d[static_cast<int>(f)]; }
inline const QString& field(const ShopData& d, ShopField f) { return d[static_cast<int>(f)]; }

struct ShopFailure {
    ShopField field;
    QString message;
    int select = -1;  // characters to select from the start; -1 all
};

// Enter in one box: the information message for its text, or nothing.
std::optional<ShopFailure> enterCheck(ShopField f, const QString& text);

// The save checks in the window's order. Trims the mailbox and its
// password in place and puts the stored blank " " into what is left empty
// (both, when there is no mailbox).
std::optional<ShopFailure> prepareForSave(ShopData& d);

// The stored row, or nothing while there is none.
std::optional<ShopData> readShopData(db::Database& db);
// Writes the row: edits the one there is, or adds it; never a second row.
void saveShopData(db::Database& db, const ShopData& d);

}  // namespace masterdata
