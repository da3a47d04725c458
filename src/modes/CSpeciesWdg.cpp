#include "modes/CSpeciesWdg.h"

#include "core/CConfig.h"
#include "widget/CCommonFun.h"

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

CSpeciesWdg::CSpeciesWdg(QWidget *parent, CConfig *config) : QDialog(parent), m_config(config ? config : G_CONFIG)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (G_COMMONFUN)
        G_COMMONFUN->setBackgroundColor(this, 172, 192, 235);

    auto *mainLayout = new QVBoxLayout;
    auto *buttonLayout = new QHBoxLayout;
    m_okButton = new QPushButton(QStringLiteral("确认"), this);
    connect(m_okButton, &QPushButton::clicked, this, &CSpeciesWdg::slotButtonClick);

    for (const QString &group : std::as_const(CConfig::ms_speciesList)) {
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

void CSpeciesWdg::slotButtonClick()
{
    qDebug() << "\"确认按钮已经点击\"";
    QStringList chosen;
    for (QCheckBox *box : std::as_const(m_checkBoxes)) {
        if (!box->isChecked())
            continue;
        qDebug() << "选择品种列表:" << box->objectName();
        chosen << box->objectName();
    }
    if (m_config) {
        const bool stored = m_config->writeIndexedList(QStringLiteral("deid/id"), chosen);
        // The whole file again, as the start of a run always has read it (the choice with the rest).
        m_config->readAll();
        if (!stored) {
            // The run still takes this choice; only the next start of the program will not know it.
            CConfig::ms_deidList = chosen;
            if (G_COMMONFUN)
                G_COMMONFUN->messageBox(QStringLiteral("提示"), kNotSavedText, parentWidget());
        }
    }
    hide();
    emit sigZiComm();
}
