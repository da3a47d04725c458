#include "core/Settings.h"
#include "persistence/ResultDatabase.h"
#include "platform/fake/FakePlatform.h"
#include "ui/DailyBarChart.h"
#include "ui/StatisticsDialog.h"
#include "ui/ToolBar.h"
#include "ui/ToolButton.h"
#include "widget/CommonServices.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// The "统计" dialog on a seeded database: opened from the tool bar, its chart and table, its links and its CSV.
class TestUiStatistics : public QObject
{
    Q_OBJECT

private:
    const QDate m_today = QDate::currentDate();
    QTemporaryDir m_appData;
    FakePlatform m_platform;
    std::unique_ptr<CommonServices> m_common;
    QTemporaryDir m_home;
    std::unique_ptr<Settings> m_settings; // without the reseller button

    // Rows 0 and 1 of the table: the two applications recorded last today.
    const QString m_webLink = QStringLiteral("https://try.example/item.htm?id=9001");
    const QString m_fileLink = QStringLiteral("file:///etc/passwd");

    // Forty days of counts with a few days missing, and 80 applications over the last 20 days.
    void seed()
    {
        QSqlQuery(ResultDatabase::connection()).exec(QStringLiteral("begin"));
        QSqlQuery(ResultDatabase::connection()).exec(QStringLiteral("delete from tbResult"));
        QSqlQuery day(ResultDatabase::connection());
        day.prepare(QStringLiteral("insert into tbResult(mdate,mscu,merr) values(?,?,0)"));
        for (int back = 39; back >= 0; --back) {
            if (back % 6 == 4)
                continue; // no row that day
            day.addBindValue(m_today.addDays(-back).toString(QStringLiteral("yyyy-MM-dd")));
            day.addBindValue(3 + (back * 7) % 11);
            QVERIFY(day.exec());
        }
        static const char *const kTitles[] = {
            "小米 65W 氮化镓充电器 免费试用", "蒙牛特仑苏纯牛奶 250ml×12 盒", "欧莱雅男士控油洁面乳 100ml",
            "良品铺子 坚果大礼包 1.5kg",      "飞利浦电动牙刷 HX6730 试用装", "三只松鼠 每日坚果 30 袋",
            "得力 A4 复印纸 70g 5 包装",      "南极人 纯棉四件套 1.8m 床",    "九阳 豆浆机 DJ13B 家用全自动",
            "百雀羚 水嫩倍现 保湿精华霜 50g",
        };
        for (int i = 0; i < 78; ++i) {
            const int back = 19 - i / 4;
            QVERIFY(ResultDatabase::recordApplication(
                QString::fromUtf8(kTitles[i % 10]), QStringLiteral("https://try.example/item.htm?id=%1").arg(8000 + i),
                QStringLiteral("tb_buyer"), m_today.addDays(-back), i % 5 == 3 ? 0 : 1));
        }
        QVERIFY(ResultDatabase::recordApplication(QStringLiteral("=不是公式,\"带引号\""), m_fileLink,
                                                  QStringLiteral("tb_buyer"), m_today, 1));
        QVERIFY(ResultDatabase::recordApplication(QStringLiteral("最新一条"), m_webLink, QStringLiteral("tb_buyer"),
                                                  m_today, 1));
        QSqlQuery(ResultDatabase::connection()).exec(QStringLiteral("commit"));
    }

    static StatisticsDialog *openFromToolBar(ToolBar &tools)
    {
        for (ToolButton *button : tools.buttons())
            if (button->text() == QStringLiteral("统计"))
                QTest::mouseClick(button, Qt::LeftButton);
        const QList<StatisticsDialog *> dialogs = tools.findChildren<StatisticsDialog *>();
        return dialogs.size() == 1 ? dialogs.first() : nullptr;
    }

    static void clickCell(QTableWidget *table, int row, int column)
    {
        const QRect cell = table->visualRect(table->model()->index(row, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

private slots:
    void initTestCase()
    {
        m_common = std::make_unique<CommonServices>(m_platform);
        m_settings = std::make_unique<Settings>(m_home.path(), m_platform);
    }
    void init()
    {
        m_platform.clearCalls();
        QVERIFY(ResultDatabase::openDatabase(m_appData.path(), m_appData.path(), m_today));
        seed();
    }
    void cleanup()
    {
        ResultDatabase::close();
        QFile::remove(m_appData.filePath(QStringLiteral("QuillfinchS/mlauicens.dll")));
    }

    void opensFromTheToolBarWithThirtyBarsAndFiftyRows()
    {
        ToolBar tools(*m_settings, *m_common);
        tools.show();
        StatisticsDialog *dialog = openFromToolBar(tools);
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("统计"));
        QVERIFY(!dialog->isModal());
        QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog->palette().color(QPalette::Window), QColor(Qt::white));

        DailyBarChart *chart = dialog->chart();
        QCOMPARE(chart->barCount(), 30);
        QCOMPARE(chart->days().first().day, m_today.addDays(-29));
        QCOMPARE(chart->days().last().day, m_today);
        QCOMPARE(chart->days().last().count, 3);
        QCOMPARE(chart->days().at(25).count, 0); // four days ago: no row
        QCOMPARE(chart->days().at(24).count, 3 + 35 % 11);

        // Today's bar in its own colour, the others in the common one, a missing day without a bar.
        const QImage image = chart->grab().toImage();
        const auto colourAt = [&](int index) { return image.pixelColor(chart->barRect(index).center().toPoint()); };
        QVERIFY(chart->barRect(29).height() > 4);
        QCOMPARE(colourAt(29), DailyBarChart::todayColour());
        QCOMPARE(colourAt(24), DailyBarChart::barColour());
        QCOMPARE(chart->barRect(25).height(), 0.0);
        // The highest day reaches the top of the axis.
        QCOMPARE(chart->axisMaximum(), 13);

        QTableWidget *table = dialog->table();
        QCOMPARE(table->rowCount(), 50);
        QCOMPARE(table->item(0, StatisticsDialog::NameColumn)->text(), QStringLiteral("最新一条"));
        QCOMPARE(table->item(0, StatisticsDialog::DateColumn)->text(), m_today.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(table->item(0, StatisticsDialog::StateColumn)->text(), QStringLiteral("申请成功"));
        QCOMPARE(table->item(0, StatisticsDialog::LinkColumn)->text(), m_webLink);
        // Four a day: today's, eleven full days before, and two of the day before those.
        QCOMPARE(table->item(49, StatisticsDialog::DateColumn)->text(),
                 m_today.addDays(-12).toString(QStringLiteral("yyyy-MM-dd")));

        // A second click opens a second dialog.
        for (ToolButton *button : tools.buttons())
            if (button->text() == QStringLiteral("统计"))
                QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(tools.findChildren<StatisticsDialog *>().size(), 2);
    }

    void linksOpenWebAddressesOnly_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("web link") << 0 << int(StatisticsDialog::LinkColumn)
                                  << QStringList{QStringLiteral("open https://try.example/item.htm?id=9001")};
        QTest::newRow("name of that row") << 0 << int(StatisticsDialog::NameColumn) << QStringList{};
        QTest::newRow("file address") << 1 << int(StatisticsDialog::LinkColumn) << QStringList{};
    }
    void linksOpenWebAddressesOnly()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QStringList, calls);
        StatisticsDialog dialog(*m_common, nullptr, m_today);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.table()->item(1, StatisticsDialog::LinkColumn)->text(), m_fileLink);
        clickCell(dialog.table(), row, column);
        QCOMPARE(m_platform.calls(), calls);
    }

    void savesBothTablesThroughTheFileChooser()
    {
        QTemporaryDir target;
        StatisticsDialog dialog(*m_common, nullptr, m_today);
        dialog.show();
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        auto *chooser = dialog.findChild<QFileDialog *>();
        QVERIFY(chooser);
        QCOMPARE(chooser->acceptMode(), QFileDialog::AcceptSave);
        // A bare name gets the suffix.
        chooser->selectFile(target.filePath(QStringLiteral("月报")));
        static_cast<QDialog *>(chooser)->accept();

        QFile file(target.filePath(QStringLiteral("月报.csv")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        // Title and heading, 30 days, an empty line, title and heading, 50 records, and the end of the last line.
        QCOMPARE(lines.size(), 2 + 30 + 1 + 2 + 50 + 1);
        QCOMPARE(lines.at(2), m_today.addDays(-29).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(",8"));
        QCOMPARE(lines.at(31), m_today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(",3"));
        QVERIFY(lines.at(32).isEmpty());
        QVERIFY(lines.at(35).startsWith(QStringLiteral("最新一条,")));
        QVERIFY2(lines.at(36).startsWith(QStringLiteral("\"'=不是公式,\"\"带引号\"\"\",")), qPrintable(lines.at(36)));
        bool told = false;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            told = told || label->text() == QStringLiteral("已保存:月报.csv");
        QVERIFY(told);
    }

    void unreadableDatabaseIsSaid()
    {
        QVERIFY(QSqlQuery(ResultDatabase::connection()).exec(QStringLiteral("drop table tbUser")));
        StatisticsDialog dialog(*m_common, nullptr, m_today);
        QCOMPARE(dialog.chart()->barCount(), 30);
        QCOMPARE(dialog.table()->rowCount(), 0);
        QVERIFY(!dialog.saveButton()->isEnabled());
        bool told = false;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            told = told || label->text().startsWith(QStringLiteral("数据库无法读取(申请记录)"));
        QVERIFY(told);
    }
};

QTEST_MAIN(TestUiStatistics)
#include "tst_ui_statistics.moc"
