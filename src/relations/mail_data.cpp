/*
 * Checks a mail's fields in a fixed order and returns the first failure with the field to focus;
 * also builds the salutation put in front of the content when a recipient is chosen.
 */
#include "relations/mail_data.h"

#include "core/mail.h"

namespace relations {

QString withSalutation(const QString& name, const QString& content)
{
    // Only the name is trimmed; the content follows unchanged.
    return name.trimmed() + QStringLiteral("，您好：\n\n   ") + content;
}

std::optional<MailFailure> checkMail(const MailEntry& e)
{
    // Subject, content and password are only checked for being blank.
    if (e.subject.trimmed().isEmpty())
        return MailFailure{MailField::Subject, QStringLiteral("输入信件标题")};
    if (e.content.trimmed().isEmpty())
        return MailFailure{MailField::Content, QStringLiteral("输入信件内容")};
    // A password of blanks is the stored blank of a shop without one.
    if (e.password.trimmed().isEmpty())
        return MailFailure{MailField::Password, QStringLiteral("输入邮箱密码")};
    // Addresses are checked trimmed, so blanks around them are no error.
    const QString to = e.to.trimmed();
    if (to.isEmpty())
        return MailFailure{MailField::To, QStringLiteral("输入收件人信箱地址")};
    // A malformed address also asks for its whole text to be selected, unlike an empty one.
    if (!core::plausibleMail(to))
        return MailFailure{MailField::To, QStringLiteral("收件人信箱地址输入错误"), true};
    const QString from = e.from.trimmed();
    if (from.isEmpty())
        return MailFailure{MailField::From, QStringLiteral("输入发件人信箱地址")};
    if (!core::plausibleMail(from))
        return MailFailure{MailField::From, QStringLiteral("发件人信箱地址输入错误"), true};
    return std::nullopt;
}

}  // namespace relations
