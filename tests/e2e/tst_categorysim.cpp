#include "core/CatalogueRefresh.h"
#include "core/Settings.h"
#include "modes/CategoryChooser.h"
#include "platform/fake/FakePlatform.h"
#include "text/CategoryParser.h"
#include "web/PageFetch.h"

#include "PageWait.h"
#include "TrialSimProcess.h"

#include <QCheckBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The catalogue read from the simulator's real list page, and a choice made from it.
class TestCategorySim : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakePlatform m_platform;
    std::unique_ptr<TrialSimProcess> m_sim;
    std::unique_ptr<Settings> m_settings; // read once the simulator wrote the file
    QStringList m_simGroups;              // the catalogue the simulator writes for its own pages

    QString path() const { return m_dir.filePath(QStringLiteral("cxauto.xdv")); }

private slots:
    void initTestCase()
    {
        m_sim = std::make_unique<TrialSimProcess>(QStringList{QStringLiteral("--write-config"), path()});
        QString error;
        QVERIFY2(m_sim->start(&error), qPrintable(error));
        m_settings = std::make_unique<Settings>(m_dir.path(), m_platform);
        m_settings->setDesktopSize(QSize(1440, 900));
        m_settings->load();
        m_simGroups = m_settings->catalogue();
        QVERIFY(m_simGroups.size() >= 2);
    }
    void cleanupTestCase() { QVERIFY(m_sim->stop()); }

    void parsesTheRealListPage()
    {
        const QString html = PageWait::fetch(m_settings->catalogueAddress());
        QVERIFY(html.contains(QStringLiteral("正在进行")));
        QCOMPARE(CategoryParser::parseCategories(html), m_simGroups);
    }

    void renewReplacesAStaleCatalogueAndTheChoiceUsesIt()
    {
        {
            QSettings settings(path(), QSettings::IniFormat);
            settings.remove(QStringLiteral("species"));
            settings.setValue(QStringLiteral("species/typename0"), QStringLiteral("旧&1^子&11,"));
            settings.setValue(QStringLiteral("main/renew"), 1);
        }
        Settings settings(m_dir.path(), m_platform);
        settings.setDesktopSize(QSize(1440, 900));
        settings.load();
        QSignalSpy renewed(&settings, &Settings::changed);
        CatalogueRefresh::renewIfAsked(
            settings, [](const QString &address, QObject *, auto done) { done(PageWait::fetch(address)); });
        QTRY_COMPARE_WITH_TIMEOUT(settings.catalogue(), m_simGroups, 30000);
        QCOMPARE(renewed.size(), 1);
        QCOMPARE(renewed.first().first().value<Settings::Field>(), Settings::Field::catalogue);

        // Two categories ticked: the top of the first group and the first sub of the second.
        CategoryChooser chooser(settings);
        QSignalSpy announced(&chooser, &CategoryChooser::choiceStored);
        const QString firstTop = m_simGroups.at(0).section(QLatin1Char('^'), 0, 0);
        const QString secondSub = m_simGroups.at(1).section(QLatin1Char('^'), 1).section(QLatin1Char(','), 0, 0);
        for (QCheckBox *box : chooser.checkBoxes()) {
            if (box->objectName() == firstTop || box->objectName() == secondSub)
                box->setChecked(true);
        }
        chooser.slotButtonClick();
        QCOMPARE(announced.size(), 1);
        QCOMPARE(settings.chosenCategories(), (QStringList{firstTop, secondSub}));
        QCOMPARE(settings.catalogue(), m_simGroups);
    }
};

QTEST_MAIN(TestCategorySim)
#include "tst_categorysim.moc"
