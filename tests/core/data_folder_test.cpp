#include "core/data_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintSetting, TheOptionOrTheEnvironmentSendsPrintingToPdf)
{
    struct Case {
        QStringList args;
        const char* env;  // nullptr: unset
        bool pdf;
    };
    const QString program = QStringLiteral("chengji");
    const Case cases[] = {
        {{program}, nullptr, false},
        {{program, QStringLiteral("--print-pdf")}, nullptr, true},
        {{program, QStringLiteral("--data-dir"), QStringLiteral("/srv/shop")}, "1", true},
        {{program}, "0", false},
        {{program}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString() + " " + (c.env ? c.env : "unset"));
        if (c.env)
            qputenv("ROZORE_PRINT_PDF", c.env);
        else
            qunsetenv("ROZORE_PRINT_PDF");
        EXPECT_EQ(core::printsToPdf(c.args), c.pdf);
    }
    qunsetenv("ROZORE_PRINT_PDF");
}

}  // namespace
