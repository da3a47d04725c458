#include "core/Settings.h"
#include "modes/CategoryChooser.h"
#include "platform/fake/FakePlatform.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The category chooser: its groups of check boxes and how the ticked categories are stored.
class TestCategoryChooser : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakePlatform m_platform;
    std::unique_ptr<Settings> m_settings;

    QString path() const { return m_dir.filePath(QStringLiteral("cxauto.xdv")); }
    void writeFile(const QMap<QString, QVariant> &values)
    {
        QFile::remove(path());
        QSettings settings(path(), QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setValue(it.key(), it.value());
    }
    QMap<QString, QString> storedChoice()
    {
        QSettings settings(path(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("deid"));
        QMap<QString, QString> result;
        for (const QString &key : settings.childKeys())
            result.insert(key, settings.value(key).toString());
        return result;
    }
    static QPoint cellOf(QGridLayout *grid, QWidget *widget)
    {
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        const int index = grid->indexOf(widget);
        if (index >= 0)
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        return QPoint(column, row);
    }

private slots:
    void initTestCase()
    {
        m_settings = std::make_unique<Settings>(m_dir.path(), m_platform);
        m_settings->setDesktopSize(QSize(1440, 900));
    }

    void buildsOneGroupPerCatalogueEntry()
    {
        QString tenEntries = QStringLiteral("数码&4^");
        for (int i = 1; i <= 9; ++i)
            tenEntries += QStringLiteral("子%1&4%1,").arg(i);
        writeFile({{QStringLiteral("species/typename0"), QStringLiteral("服装&1^裤子&12,上衣&11,")},
                   {QStringLiteral("species/typename1"), tenEntries},
                   {QStringLiteral("species/typename2"), QStringLiteral("坏的分组没有分隔")},
                   {QStringLiteral("species/typename3"), QStringLiteral("两个^分隔^符")},
                   {QStringLiteral("deid/id0"), QStringLiteral("裤子&12")}});
        m_settings->load();
        CategoryChooser chooser(*m_settings);

        QCOMPARE(chooser.groupBoxes().size(), 4);
        QCOMPARE(chooser.gridLayouts().size(), 4);
        QGroupBox *clothes = chooser.groupBoxes().at(0);
        QCOMPARE(clothes->objectName(), QStringLiteral("服装&1"));
        QCOMPARE(clothes->title(), QStringLiteral("服装"));
        QCOMPARE(clothes->layout(), chooser.gridLayouts().at(0));

        // The top category comes first in its group, then the subs in stored order.
        QStringList names, texts;
        for (QCheckBox *box : chooser.checkBoxes()) {
            names << box->objectName();
            texts << box->text();
            QVERIFY2(!box->isChecked(), qPrintable(box->objectName())); // the stored choice is not shown again
        }
        QCOMPARE(names.mid(0, 4), (QStringList{QStringLiteral("服装&1"), QStringLiteral("裤子&12"),
                                               QStringLiteral("上衣&11"), QStringLiteral("数码&4")}));
        QCOMPARE(texts.mid(0, 3),
                 (QStringList{QStringLiteral("服装"), QStringLiteral("裤子"), QStringLiteral("上衣")}));
        QCOMPARE(chooser.checkBoxes().size(), 3 + 10);

        // Ten entries: a row of eight, then two.
        QGridLayout *grid = chooser.gridLayouts().at(1);
        QCOMPARE(grid->count(), 10);
        QCOMPARE(cellOf(grid, chooser.checkBoxes().at(3)), QPoint(0, 0));
        QCOMPARE(cellOf(grid, chooser.checkBoxes().at(10)), QPoint(7, 0));
        QCOMPARE(cellOf(grid, chooser.checkBoxes().at(11)), QPoint(0, 1));
        QCOMPARE(cellOf(grid, chooser.checkBoxes().at(12)), QPoint(1, 1));

        // Groups without exactly one "^" stay empty and untitled.
        for (int i : {2, 3}) {
            QCOMPARE(chooser.groupBoxes().at(i)->title(), QString());
            QCOMPARE(chooser.groupBoxes().at(i)->findChildren<QCheckBox *>().size(), 0);
        }
        QVERIFY(!(chooser.windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(chooser.okButton()->text(), QStringLiteral("确认"));
    }

    void confirmStoresTickedEntries_data()
    {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QStringList>("chosen");
        QTest::newRow("first and third") << QList<int>{0, 2}
                                         << QStringList{QStringLiteral("服装&1"), QStringLiteral("上衣&11")};
        QTest::newRow("top of the second group") << QList<int>{3} << QStringList{QStringLiteral("其他试用&9")};
        QTest::newRow("nothing ticked") << QList<int>{} << QStringList{};
    }
    void confirmStoresTickedEntries()
    {
        QFETCH(QList<int>, ticked);
        QFETCH(QStringList, chosen);
        writeFile({{QStringLiteral("species/typename0"), QStringLiteral("服装&1^裤子&12,上衣&11,")},
                   {QStringLiteral("species/typename1"), QStringLiteral("其他试用&9^杂物&99,")},
                   {QStringLiteral("deid/id0"), QStringLiteral("旧&1")},
                   {QStringLiteral("deid/id1"), QStringLiteral("旧&2")},
                   {QStringLiteral("deid/id2"), QStringLiteral("旧&3")}});
        m_settings->load();
        QWidget tab;
        auto *chooser = new CategoryChooser(*m_settings, &tab);
        chooser->show();
        QSignalSpy announced(chooser, &CategoryChooser::choiceStored);
        QStringList listWhenAnnounced{QStringLiteral("unset")};
        connect(chooser, &CategoryChooser::choiceStored, &tab,
                [&] { listWhenAnnounced = m_settings->chosenCategories(); });
        for (int i : ticked)
            chooser->checkBoxes().at(i)->setChecked(true);

        QTest::mouseClick(chooser->okButton(), Qt::LeftButton);

        QCOMPARE(announced.size(), 1);
        QVERIFY(chooser->isHidden());
        QCOMPARE(listWhenAnnounced, chosen); // the settings hold the choice before the announcement
        QMap<QString, QString> expected;
        for (int i = 0; i < chosen.size(); ++i)
            expected.insert(QStringLiteral("id%1").arg(i), chosen.at(i));
        QCOMPARE(storedChoice(), expected);
    }
};

QTEST_MAIN(TestCategoryChooser)
#include "tst_categorychooser.moc"
