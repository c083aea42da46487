/*
 * Checks the help texts by topic key, and the storage of the background picture in the usezl
 * table. The text tests compare whole paragraphs and require that each window's topic mentions its
 * own work, differs from the general help, and that keys match exactly. The store tests run on a
 * temporary database and check that storing leaves one row, replaces earlier bytes and survives
 * reopening.
 */
#include "core/background.h"
#include "help/help_texts.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The goods and employee windows' texts, one paragraph per line break.
TEST(HelpTexts, GoodsAndEmployeeTextsReadAsTheShopKnowsThem)
{
    // Splitting at line breaks compares each paragraph on its own, so a failure shows which
    // paragraph changed.
    EXPECT_EQ(help::helpText(u"HWQK"_s).split(u'\n'),
              (QStringList{
                  u"此窗口是登录修改商品货物资料。窗口中除商品点数内容、商品售价栏目不可编辑（此编辑权限只有以管理员口令进入系统在系统维护中-商品售价点数维护进行编辑）及商品用途、产地可不输入外，其它项目内容均为必输项目。"_s,
                  u"如果在商品中项目栏中输入已经登录过的商品，点击回车键后，则系统自动将该商品的相关资料反映到各个栏目中，用户可以以此进行修改、删除。在删除的系统中已做过销售处理的商品内容，系统会自动提醒用户删除的后果，提出方案，供用户自行选择。"_s,
                  u"注意：本系统所有输入栏目均有输入内容校验功能，用户在输入栏中输入或选择正确内容并点击回车键后，系统自动对所输入或选择内容进行校验，以保证输入内容的的准确。否则容易产生错误信息。"_s,
              }));
    // The QString() element is a blank line: the text holds two breaks in a row there.
    EXPECT_EQ(help::helpText(u"YGQK"_s).split(u'\n'),
              (QStringList{
                  u"此窗口是登录修改编辑商店员工资料。窗口上方为资料输入/显示区，窗口下方反映的是系统中已经登录的会员资料和排序方式、排序内容。窗口中输入/修改区中，除员工、会员名称、会员性别等必须输入外，其余内容可以不输入。进入窗口后，系统光标停留在会员栏目中，如果输入的编码为系统中已经存在的的员工，则窗口自动显示该编码员工的全部信息。"_s,
                  QString(),
                  u"用鼠标点击窗口下方员工资料内容，即可在窗口上方浏览该员工的状态及基本情况。在窗口下方有内容显示的情况下，选择窗口底部的排序方法和排序内容即可对浏览区的内容进行排序。本系统中所有输入栏目除时间栏目外，在点出回车键后，都由系统自动对所输入内容进行校验，在校验无误后，光标自动移至下一输入区域或功能键中。"_s,
                  u"本窗口中日期栏目中的内容变化可用鼠标或方向键修改日期内容，在按“Tab”或回车键，光标则移至下一栏目中。"_s,
              }));
}

TEST(HelpTexts, EveryTopicAWindowUsesHasItsOwnTextAndOthersNone)
{
    // Each window's text names that window's own work.
    const struct {
        const char16_t* topic;
        const char16_t* mentions;
    } topics[] = {
        {u"HWQK", u"商品货物资料"},   {u"YGQK", u"商店员工资料"},   {u"HYQK1", u"登录修改编辑会员资料"},
        {u"HYQK2", u"修改会员资料"},  {u"HYQK3", u"消费明细"},      {u"HYQK4", u"资金变动"},
        {u"HYQK5", u"资金变动"},      {u"HWSP", u"查询商品资料"},   {u"HWXS3", u"销售收入"},
        {u"HWXS", u"收款打印"},       {u"HWXS1", u"商品清单"},      {u"HWYS", u"预订商品"},
        {u"SPRCDD", u"查询浏览会员预订"}, {u"SPSJ", u"售价和点数"}, {u"XTSD", u"运行参数"},
        {u"KHDS", u"返利"},           {u"YWQK", u"联系内容"},       {u"MM", u"操作人员"},
        {u"Srcx", u"过生日"},
    };
    for (const auto& t : topics) {
        const QString topic = QString::fromUtf16(t.topic);
        SCOPED_TRACE(topic.toStdString());
        const QString text = help::helpText(topic);
        EXPECT_TRUE(text.contains(QString::fromUtf16(t.mentions))) << text.toStdString();
        // Each topic must differ from the no-topic text, so no window falls back to the general
        // help.
        EXPECT_NE(text, help::helpText(QString()));
    }
    // Keys are matched exactly.
    for (const QString& unknown : {u"hwqk"_s, u"HWQK "_s, u"HYQK6"_s, u"XYZ"_s})
        EXPECT_TRUE(help::helpText(unknown).isEmpty()) << unknown.toStdString();
    // No topic: the program's own help, which names every top menu.
    const QString general = help::helpText(QString());
    // The general help has to mention each of these top menus.
    for (const QString& menu : {u"资料录入"_s, u"资料查询"_s, u"系统管理"_s, u"系统说明"_s, u"数据备份"_s})
        EXPECT_TRUE(general.contains(menu)) << menu.toStdString();
}

// Each test gets a fresh temporary database; rows() counts the usezl rows the picture is kept in.
class BackgroundStore : public ::testing::Test {
protected:
    db::Database& db() { return t.db(); }
    int rows() { return db().scalar<int>(u"SELECT count(*) FROM usezl"_s); }
    testing_support::TempDatabase t;
};

TEST_F(BackgroundStore, StoresTheWholeFileInTheSingleRowAndReplacesIt)
{
    EXPECT_TRUE(core::backgroundPicture(db()).isEmpty());

    // Bytes of every value, larger than any page: stored and read back whole.
    QByteArray first(10000, '\0');
    // Since 7 and 256 share no factor, every 256 bytes run through all byte values, zeros
    // included. A store that stopped at a zero byte or treated the bytes as text would fail.
    for (int i = 0; i < first.size(); ++i)
        first[i] = char(i * 7);
    core::storeBackgroundPicture(db(), first);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(core::backgroundPicture(db()), first);

    const QByteArray second = QByteArrayLiteral("\x89PNG second picture");
    core::storeBackgroundPicture(db(), second);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(core::backgroundPicture(db()), second);

    // Reading after reopening shows the second picture outlasted the connection.
    t.reopen();
    EXPECT_EQ(core::backgroundPicture(db()), second);
}

TEST_F(BackgroundStore, AnExistingRowWithoutPictureIsFilledNotDoubled)
{
    // A row already present with a null cj003 must be filled in place; inserting a new one would
    // leave two rows.
    db().exec(u"INSERT INTO usezl (cj003) VALUES (NULL)"_s);
    core::storeBackgroundPicture(db(), QByteArrayLiteral("picture"));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(core::backgroundPicture(db()), QByteArrayLiteral("picture"));
}

}  // namespace
