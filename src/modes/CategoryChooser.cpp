#include "modes/CategoryChooser.h"

#include "core/Settings.h"
#include "widget/CommonServices.h"

#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString nameOf(const QString &entry)
{
    return entry.section(QLatin1Char('&'), 0, 0);
}

} // namespace

CategoryChooser::CategoryChooser(Settings &settings, QWidget *parent) : QDialog(parent), m_settings(settings)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    CommonServices::setBackgroundColor(this, 172, 192, 235);

    auto *mainLayout = new QVBoxLayout;
    auto *buttonLayout = new QHBoxLayout;
    m_okButton = new QPushButton(QStringLiteral("确认"), this);
    connect(m_okButton, &QPushButton::clicked, this, &CategoryChooser::slotButtonClick);

    const QStringList catalogue = settings.catalogue();
    for (const QString &group : catalogue) {
        auto *groupBox = new QGroupBox(this);
        auto *grid = new QGridLayout;
        const QStringList parts = group.split(QLatin1Char('^'));
        if (parts.size() == 2) {
            const QString &head = parts.at(0);
            groupBox->setObjectName(head);
            groupBox->setTitle(nameOf(head));
            // The top category itself comes first, so it can be chosen as a whole.
            const QString all = head + QLatin1Char(',') + parts.at(1);
            const QStringList entries = all.split(QLatin1Char(','));
            for (qsizetype i = 0; i < entries.size(); ++i) {
                const QString &entry = entries.at(i);
                if (entry.isEmpty())
                    continue;
                auto *box = new QCheckBox(nameOf(entry), groupBox);
                box->setObjectName(entry);
                m_checkBoxes.append(box);
                grid->addWidget(box, int(i / kColumns), int(i % kColumns));
            }
        }
        groupBox->setLayout(grid);
        m_groupBoxes.append(groupBox);
        m_gridLayouts.append(grid);
        mainLayout->addWidget(groupBox);
    }

    buttonLayout->addStretch();
    buttonLayout->addWidget(m_okButton);
    buttonLayout->addStretch();
    mainLayout->addLayout(buttonLayout);
    setLayout(mainLayout);
}

void CategoryChooser::slotButtonClick()
{
    qDebug() << "\"确认按钮已经点击\"";
    QStringList chosen;
    for (QCheckBox *box : std::as_const(m_checkBoxes)) {
        if (!box->isChecked())
            continue;
        qDebug() << "选择品种列表:" << box->objectName();
        chosen << box->objectName();
    }
    // The run takes this choice also when it could not be stored; only the next start will not know it.
    if (!m_settings.set<Settings::Field::chosenCategories>(chosen))
        CommonServices::messageBox(QStringLiteral("提示"), kNotSavedText, parentWidget());
    hide();
    emit choiceStored();
}
