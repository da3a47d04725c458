#pragma once

#include <QDialog>
#include <QString>
#include <QVector>

class Settings;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QPushButton;

// The category chooser of the random automatic trial: one group of check boxes per catalogue group; OK stores
// the ticked categories as the chosen list.
class CategoryChooser : public QDialog
{
    Q_OBJECT

public:
    // Told when the choice could not be stored: the run takes it all the same, for this run of the program.
    static inline const QString kNotSavedText = QStringLiteral(
        "<font color=red size=5>所选择的商品种类未能保存到配置文件(文件无法写入),本次自动试用仍按此选择进行</font>");

    // Built from the catalogue of the settings; the choice is stored in them.
    explicit CategoryChooser(Settings &settings, QWidget *parent = nullptr);

    const QVector<QCheckBox *> &checkBoxes() const { return m_checkBoxes; }
    const QVector<QGroupBox *> &groupBoxes() const { return m_groupBoxes; }
    const QVector<QGridLayout *> &gridLayouts() const { return m_gridLayouts; }
    QPushButton *okButton() const { return m_okButton; }

signals:
    void choiceStored();

public slots:
    void slotButtonClick();

private:
    static constexpr int kColumns = 8;

    Settings &m_settings;
    QVector<QCheckBox *> m_checkBoxes;
    QVector<QGroupBox *> m_groupBoxes;
    QVector<QGridLayout *> m_gridLayouts;
    QPushButton *m_okButton = nullptr;
};
