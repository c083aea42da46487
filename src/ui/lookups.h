#pragma once

#include "db/lookups.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

// The shared lookups as the windows call them: the argument is trimmed in
// place, a miss shows its message, a database error shows the error box and
// gives the empty text.
namespace ui {

QString FindBmCode(QString& name);
QString FindBmName(QString& code);
QString FindYgCode(QString& name);
QString FindYgName(QString& code);
QString FindHyCode(QString& name);
QString FindHyName(QString& code);
QString FindSpCode(QString& name);
QString FindSpName(QString& code);

QString FindZheJiaBl(const QString& name);
QString FindZheJiaCode(const QString& name);
QString FindZheJiaName(const QString& code);

QString FindHyDj(QString& code);
QString FindHyZiJin(QString& code);
QString FindHyQianKuan(QString& code);

// Long work on a server (a purge, a branch import, methods for many
// members, every member's points) while other programs are connected to
// the shop's database: they are named, and told to wait for it; the
// operator decides. True to go on: always on a file, or when alone.
bool aloneOrAgreed(const QString& work);

// The prerequisite checks: false after a refusal (message shown) or an
// error, true when the table holds rows.
bool runCheck(db::lookup::Check check);
bool CheckHyzl();
bool CheckYgzl();
bool CheckSpzl();
bool CheckXsbm();
bool CheckZjlx();
bool CheckYwbm();
bool CheckXffs();

// Deleting is the administrator's: anyone else is told so. True for level 1.
bool administratorOnly();

// Focus colouring of entry fields: light blue with the text selected while
// the field has the focus, white after.
void MarkFocus(QLineEdit* box);
void UnmarkFocus(QLineEdit* box);
void MarkComboFocus(QComboBox* box);
void UnmarkComboFocus(QComboBox* box);

// Colours every given field on focus in and out, so windows need not wire
// the two calls per field by hand.
void colourOnFocus(QLineEdit* box);
void colourOnFocus(QComboBox* box);
void colourOnFocus(QPlainTextEdit* box);
// Selects the whole text when the field gets the focus, without the colour.
void selectOnFocus(QLineEdit* box);

}  // namespace ui
