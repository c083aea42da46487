/*
 * Checks parseCommandLine against a table of argument lists, each comparing the chosen action with
 * the expected one and checking that the returned text holds a fragment. The cases cover
 * --data-dir in both its forms, a file name, help, version, unknown options and --server with and
 * without its address. They also cover Qt's own options, which are passed over only when the whole
 * option name appears and its value follows. A last check makes sure the help text names every
 * option and environment setting listed.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

using core::CommandLine;
using core::parseCommandLine;

namespace {

// Puts "chengji" first as the program name, since the parser is given the whole argument list
// including it.
QStringList line(std::initializer_list<const char*> words)
{
    QStringList args{QStringLiteral("chengji")};
    for (const char* w : words)
        args << QString::fromUtf8(w);
    return args;
}

TEST(CommandLine, OptionsHelpVersionAndUnknownOptions)
{
    struct Case {
        QStringList args;
        CommandLine::Action action;
        // An empty fragment is contained in any text, so Run cases check only the action.
        const char* says;  // part of the text
    };
    const Case cases[] = {
        {line({}), CommandLine::Action::Run, ""},
        {line({"--data-dir", "/srv/shop", "--print-pdf"}), CommandLine::Action::Run, ""},
        {line({"--data-dir=/srv/shop", "会员.xlsx"}), CommandLine::Action::Run, ""},
        {line({"--help"}), CommandLine::Action::Help, "--data-dir <目录>"},
        {line({"-h"}), CommandLine::Action::Help, "ROZORE_DB_KEY"},
        {line({"--version"}), CommandLine::Action::Version, "chengji 6.7.0\n"},
        {line({"--bogus"}), CommandLine::Action::Error, "bogus"},
        {line({"--data-dir"}), CommandLine::Action::Error, "data-dir"},
        {line({"--server", "postgresql:///shop?host=/run/postgresql"}), CommandLine::Action::Run, ""},
        {line({"--server"}), CommandLine::Action::Error, "--server 后面缺少"},
        {line({"--help"}), CommandLine::Action::Help, "--server <地址>"},
        // Qt's own options, with their values, are Qt's business: the
        // application object takes them.
        {line({"-platform", "offscreen", "--version"}), CommandLine::Action::Version, "chengji "},
        {line({"--platform", "offscreen", "-h"}), CommandLine::Action::Help, "--data-dir"},
        {line({"-style", "fusion", "-reverse", "-qwindowtitle", "澄霁 二号机", "--data-dir", "/srv/shop"}),
         CommandLine::Action::Run, ""},
        {line({"-style=fusion", "-display", ":1", "-geometry", "800x600+0+0", "会员.xlsx"}), CommandLine::Action::Run, ""},
        // Only whole option names are Qt's; a Qt option without its value
        // is left to the parser like any other word.
        {line({"-plat", "offscreen"}), CommandLine::Action::Error, "未知的选项"},
        {line({"-platformx"}), CommandLine::Action::Error, "未知的选项"},
        {line({"--data-dir", "/srv/shop", "-platform"}), CommandLine::Action::Error, "未知的选项"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CommandLine parsed = parseCommandLine(c.args);
        EXPECT_EQ(parsed.action, c.action);
        EXPECT_TRUE(parsed.text.contains(QString::fromUtf8(c.says))) << parsed.text.toStdString();
    }
    // The help names every option and the printing setting.
    const QString help = parseCommandLine(line({"--help"})).text;
    // Help cases above check one fragment each; this loop checks that the rest of the options and
    // settings appear in the help too.
    for (const char* word : {"--print-pdf", "--version", "ROZORE_HOME", "ROZORE_PRINT_PDF"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(word))) << word;
}

}  // namespace
