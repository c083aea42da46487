/*
 * Reads the program's own options before any QApplication exists. It first drops the options Qt
 * would take, with their values, then parses the rest with QCommandLineParser. The result is an
 * action plus a text: a message for errors, help or version, or the target of a migration. The
 * cases are decided in a fixed order: parse errors, help, version, the clash of the two
 * migrations, then each migration, then a normal start.
 */
#include "core/command_line.h"

#include <QCommandLineParser>

// The build gives the version; a build without it still says something.
#ifndef CHENGJI_VERSION
#define CHENGJI_VERSION "unknown"
#endif

namespace core {

// The version comes from the build's CHENGJI_VERSION definition, or the fallback defined above.
QString programVersion()
{
    return QStringLiteral(CHENGJI_VERSION);
}

namespace {

// The options QApplication takes for itself (its own, the window system's
// and X11's), with whether a value follows. The application object removes
// them when it is made; the program reads its own options earlier, so that
// --help and --version need no display, and passes these over.
struct QtOption {
    const char* name;
    bool takesValue;
    bool alsoWithEquals = false;  // -style=fusion as well as -style fusion
};
// Only style and stylesheet are also accepted in the name=value form.
constexpr QtOption kQtOptions[] = {
    {"platform", true},      {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},      {"qwindowtitle", true},  {"geometry", true},
    {"icon", true},          {"title", true},              {"display", true},       {"name", true},
    {"visual", true},        {"session", true},            {"style", true, true},   {"stylesheet", true, true},
    {"reverse", false},      {"widgetcount", false},       {"sync", false},         {"nograb", false},
    {"dograb", false},       {"testability", false},
};

// The arguments without Qt's options and their values. Qt takes them with
// one dash or two.
QStringList withoutQtOptions(const QStringList& args)
{
    QStringList kept;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        bool qt = false;
        // Index 0, the program name, is always kept; a bare "--" is never taken as a Qt option.
        if (i > 0 && a.startsWith(u'-') && a != u"--") {
            const QStringView bare = QStringView(a).mid(a.startsWith(u"--") ? 2 : 1);
            for (const QtOption& o : kQtOptions) {
                const QLatin1String name(o.name);
                if (bare == name) {
                    // Without its value Qt leaves it, and so it is unknown here too.
                    qt = !o.takesValue || i + 1 < args.size();
                    // Skips the value too. For example, [chengji, -platform, offscreen,
                    // --data-dir, d] keeps [chengji, --data-dir, d].
                    if (qt && o.takesValue)
                        ++i;
                    break;
                }
                // The '=' test keeps "style" from swallowing "-stylesheet=x": "sheet=x" does not
                // start with '=', so the loop goes on to the stylesheet entry, which matches.
                if (o.alsoWithEquals && bare.startsWith(name) && bare.mid(name.size()).startsWith(u'=')) {
                    qt = true;
                    break;
                }
            }
        }
        if (!qt)
            kept << a;
    }
    return kept;
}

}  // namespace

CommandLine parseCommandLine(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("澄霁会员消费管理系统：会员、商品、员工资料，销售收款、会员帐户、积点、预订、联系和各种查询。"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("数据目录：数据库文件 cjhygl.db、导出的工作表和例表都在这里。"
                                                    "不指定时用环境变量 ROZORE_HOME，再没有时用 ~/rozore。"),
                                     QStringLiteral("目录"));
    const QCommandLineOption printPdf(QStringLiteral("print-pdf"),
                                      QStringLiteral("不使用打印机，把单据和报表打印成 PDF 文件放在数据目录的 prints 中"
                                                     "（也可以设环境变量 ROZORE_PRINT_PDF=1）。"));
    const QCommandLineOption server(QStringLiteral("server"),
                                    QStringLiteral("使用 PostgreSQL 数据库服务器上的数据库，而不是数据目录中的数据库文件，"
                                                   "如 postgresql://服务器/shop。也可以用环境变量 ROZORE_SERVER 或数据目录中的 "
                                                   "server.conf 指定；密码只能写在 server.conf 或 ~/.pgpass 中。"),
                                    QStringLiteral("地址"));
    const QCommandLineOption toServer(QStringLiteral("migrate-to-server"),
                                      QStringLiteral("把数据目录中的数据库文件复制到数据库服务器上的空数据库中，"
                                                     "逐行核对后退出（不打开窗口）。"),
                                      QStringLiteral("地址"));
    const QCommandLineOption toFile(QStringLiteral("migrate-to-file"),
                                    QStringLiteral("把数据库服务器上的数据库（--server 等指定的）复制到一个新的数据库文件中，"
                                                   "逐行核对后退出，如用来做分店文件。"),
                                    QStringLiteral("文件"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示本说明后退出。"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("显示版本后退出。"));
    parser.addOption(dataDir);
    parser.addOption(printPdf);
    parser.addOption(server);
    parser.addOption(toServer);
    parser.addOption(toFile);
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("文件"), QStringLiteral("（桌面打开程序时给出的文件，不使用）"), QStringLiteral("[文件...]"));

    // For a missing value, the option is found by its name in Qt's error text. migrate-to-server
    // and migrate-to-file are tested before plain "server", because "migrate-to-server" contains
    // "server" and would otherwise get the --server message.
    if (!parser.parse(withoutQtOptions(args))) {
        // Said in Chinese here: Qt's own translation is not loaded this early.
        QString error = parser.errorText();
        if (!parser.unknownOptionNames().isEmpty())
            error = QStringLiteral("未知的选项：") + parser.unknownOptionNames().join(QStringLiteral("、"));
        else if (error.contains(QStringLiteral("data-dir")))
            error = QStringLiteral("选项 --data-dir 后面缺少数据目录");
        else if (error.contains(QStringLiteral("migrate-to-server")))
            error = QStringLiteral("选项 --migrate-to-server 后面缺少数据库服务器的地址");
        else if (error.contains(QStringLiteral("migrate-to-file")))
            error = QStringLiteral("选项 --migrate-to-file 后面缺少新数据库文件的名称");
        else if (error.contains(QStringLiteral("server")))
            error = QStringLiteral("选项 --server 后面缺少数据库服务器的地址");
        return {CommandLine::Action::Error, error + QStringLiteral("\n用 --help 查看可以使用的选项。\n")};
    }
    // Tested after parse errors and before version: "--help --bogus" reports the unknown option,
    // while "-h -v" prints the help.
    if (parser.isSet(help)) {
        // Written out here: QCommandLineParser's own help is English and
        // needs the application object.
        QString text = QStringLiteral("用法：chengji [选项] [文件...]\n") + parser.applicationDescription() +
                       QStringLiteral("\n\n选项：\n");
        for (const QCommandLineOption& o : {dataDir, printPdf, server, toServer, toFile, help, version}) {
            QStringList names;
            for (const QString& n : o.names())
                names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
            QString left = QStringLiteral("  ") + names.join(QStringLiteral(", "));
            if (!o.valueName().isEmpty())
                left += QStringLiteral(" <") + o.valueName() + u'>';
            // Pads the left column to 22 characters without cutting longer ones. For example, "
            // -h, --help" (12) gets 10 spaces, while "  --migrate-to-server <地址>" (26) runs past
            // the column.
            text += left.leftJustified(22) + QStringLiteral("  ") + o.description() + u'\n';
        }
        text += QStringLiteral("\n数据库文件用密钥加密；密钥的设置在环境变量 ROZORE_DB_KEY 中，不设时用程序内定的密钥。"
                               "同一数据目录只能运行一个本程序。\n"
                               "另外接受 Qt 的标准选项，如 -platform、-style、-display、-geometry、-qwindowtitle、-reverse。\n"
                               "运行记录（启动和退出、出错提示、备份、恢复、删除和导入数据、打印和邮件的失败）"
                               "写在数据目录的 logs/chengji.log 中，供维护人员查看。\n");
        return {CommandLine::Action::Help, text};
    }
    if (parser.isSet(version))
        return {CommandLine::Action::Version, QStringLiteral("chengji ") + programVersion() + u'\n'};
    // The clash is rejected before either migration is chosen, so the order of the two options
    // does not matter.
    if (parser.isSet(toServer) && parser.isSet(toFile))
        return {CommandLine::Action::Error, QStringLiteral("--migrate-to-server 和 --migrate-to-file 不能同时使用\n")};
    if (parser.isSet(toServer))
        return {CommandLine::Action::MigrateToServer, parser.value(toServer)};
    if (parser.isSet(toFile))
        return {CommandLine::Action::MigrateToFile, parser.value(toFile)};
    // None of the cases above applied; the default-constructed result is returned.
    return {};
}

}  // namespace core
