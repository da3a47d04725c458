#include "widget/SettingsDialog.h"

#include "core/SavedPasswords.h"
#include "core/Settings.h"
#include "widget/CommonServices.h"
#include "widget/GuideWindow.h"
#include "widget/StartAtLogin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QSize kGuideSize(990, 618);

// The delay box offers these seconds, all within the range the settings file is read with.
constexpr int kFirstDelay = 4;
constexpr int kLastDelay = 10;
static_assert(SettingsRanges::waitWin.clamp(kFirstDelay) == kFirstDelay &&
              SettingsRanges::waitWin.clamp(kLastDelay) == kLastDelay);

QLineEdit *positionEdit(const QString &name, int value, QWidget *parent)
{
    auto *edit = new QLineEdit(QString::number(value), parent);
    edit->setObjectName(name);
    return edit;
}

// A label, then "X:" and "Y:" before the two edits.
QHBoxLayout *positionRow(const QString &label, QLineEdit *x, QLineEdit *y, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(label, parent));
    row->addWidget(new QLabel(QStringLiteral("X:"), parent));
    row->addWidget(x);
    row->addWidget(new QLabel(QStringLiteral("Y:"), parent));
    row->addWidget(y);
    return row;
}

// Trimmed, base 10; anything that is not a number is stored as 0.
int positionValue(const QLineEdit *edit)
{
    return edit->text().trimmed().toInt(nullptr, 10);
}

using Field = Settings::Field;

// The random run's limits as the dialog shows them: object name, label and field; the range is the settings
// list's own.
struct RunLimit
{
    const char *name;
    const char *label;
    Field field;
    const int &(Settings::*value)() const;
    bool (Settings::*set)(const int &);
};
#define QF_RUN_LIMIT(name) Field::name, &Settings::name, &Settings::set<Field::name>
const RunLimit kRunLimits[] = {
    {"pageLimitBox", "页面加载超过此秒数则停止并跳过:", QF_RUN_LIMIT(randomPageLimit)},
    {"clickLimitBox", "点击后此秒数内没有打开页面则继续下一条:", QF_RUN_LIMIT(randomClickLimit)},
    {"retryFirstBox", "列表页面无法加载时首次重试等待秒数:", QF_RUN_LIMIT(randomRetryFirst)},
    {"retryMaxBox", "网络中断时重试等待最长秒数:", QF_RUN_LIMIT(randomRetryMax)},
    {"loginsPerHourBox", "每小时自动登录最多次数:", QF_RUN_LIMIT(randomLoginsPerHour)},
    {"verifyLimitBox", "安全验证页面等待用户处理的分钟数:", QF_RUN_LIMIT(randomVerifyMinutes)},
    {"freshMinutesBox", "每隔此分钟数回到各种类第1页查找新试用:", QF_RUN_LIMIT(randomFreshMinutes)},
};
#undef QF_RUN_LIMIT

} // namespace

SettingsDialog::SettingsDialog(Settings &settings, Platform &platform, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_platform(platform)
{
    CommonServices::setBackgroundColor(this, 255, 255, 255);
    setWindowIcon(QIcon(QStringLiteral(":/image/title/set.png")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_delayBox = new QComboBox(this);
    m_delayBox->setObjectName(QStringLiteral("delayBox"));
    for (int seconds = kFirstDelay; seconds <= kLastDelay; ++seconds)
        m_delayBox->addItem(QString::number(seconds));
    m_autoLoginBox = new QCheckBox(QStringLiteral("保存信息，下次自动登录。"), this);
    m_autoLoginBox->setObjectName(QStringLiteral("autoLoginBox"));
    m_cursorBox = new QCheckBox(QStringLiteral("移动点击过程中显示光标"), this);
    m_cursorBox->setObjectName(QStringLiteral("cursorBox"));
    m_applyXEdit = positionEdit(QStringLiteral("applyXEdit"), settings.applyX(), this);
    m_applyYEdit = positionEdit(QStringLiteral("applyYEdit"), settings.applyY(), this);
    m_startXEdit = positionEdit(QStringLiteral("startXEdit"), settings.randomStartX(), this);
    m_startYEdit = positionEdit(QStringLiteral("startYEdit"), settings.randomStartY(), this);
    m_dayLimitBox = new QSpinBox(this);
    m_dayLimitBox->setObjectName(QStringLiteral("dayLimitBox"));
    m_dayLimitBox->setRange(0, 9999);
    m_dayLimitBox->setSpecialValueText(QStringLiteral("不限制"));
    m_dayLimitBox->setValue(settings.randomDayLimit());
    m_submitXEdit = positionEdit(QStringLiteral("submitXEdit"), settings.submitX(), this);
    m_submitYEdit = positionEdit(QStringLiteral("submitYEdit"), settings.submitY(), this);
    m_userEdit = new QLineEdit(this);
    m_userEdit->setObjectName(QStringLiteral("userEdit"));
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_okButton = new QPushButton(QStringLiteral("确定"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));

    auto *layout = new QVBoxLayout(this);

    auto *note = new QLabel(
        QStringLiteral("<font color='red'>注意:如果配置更改生效请按确定，直接关闭窗口无法生效。</font>"), this);
    layout->addWidget(note, 0, Qt::AlignLeft);

    auto *buttonGroup = new QGroupBox(QStringLiteral("免费申请,提交按钮位置设置"), this);
    auto *buttonLayout = new QVBoxLayout(buttonGroup);
    buttonLayout->addWidget(m_cursorBox);
    auto *delayRow = new QHBoxLayout;
    delayRow->addWidget(new QLabel(QStringLiteral("申请后计算机延时最长秒数:"), buttonGroup));
    delayRow->addWidget(m_delayBox);
    buttonLayout->addLayout(delayRow);
    buttonLayout->addLayout(positionRow(QStringLiteral("免费申请按钮"), m_applyXEdit, m_applyYEdit, buttonGroup));
    buttonLayout->addLayout(positionRow(QStringLiteral("提交按钮"), m_submitXEdit, m_submitYEdit, buttonGroup));
    auto *applyPositionGuide = new QPushButton(QStringLiteral("免费按钮位置设置使用文档"), buttonGroup);
    applyPositionGuide->setObjectName(QStringLiteral("shenGuideButton"));
    buttonLayout->addWidget(applyPositionGuide, 0, Qt::AlignLeft);
    layout->addWidget(buttonGroup);

    auto *randomGroup = new QGroupBox(QStringLiteral("随机自动试用设置"), this);
    auto *randomLayout = new QVBoxLayout(randomGroup);
    randomLayout->addLayout(positionRow(QStringLiteral("鼠标初始化位置"), m_startXEdit, m_startYEdit, randomGroup));
    auto *dayLimitRow = new QHBoxLayout;
    dayLimitRow->addWidget(new QLabel(QStringLiteral("每天成功申请达到此数后停止:"), randomGroup));
    dayLimitRow->addWidget(m_dayLimitBox);
    dayLimitRow->addWidget(new QLabel(QStringLiteral("(0为不限制)"), randomGroup));
    randomLayout->addLayout(dayLimitRow);
    for (const RunLimit &limit : kRunLimits) {
        const std::optional<SettingsRange> range = Settings::range(limit.field);
        if (!range)
            continue; // every row names a ranged field of the list; the dialog's test finds each box
        auto *box = new QSpinBox(randomGroup);
        box->setObjectName(QLatin1String(limit.name));
        box->setRange(range->low, range->high);
        box->setValue((settings.*limit.value)());
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QString::fromUtf8(limit.label), randomGroup));
        row->addWidget(box);
        row->addStretch();
        randomLayout->addLayout(row);
        m_runLimitBoxes.append({box, limit.set});
    }
    auto *startPositionGuide = new QPushButton(QStringLiteral("随机试用设置使用文档"), randomGroup);
    startPositionGuide->setObjectName(QStringLiteral("zhiGuideButton"));
    randomLayout->addWidget(startPositionGuide, 0, Qt::AlignLeft);
    layout->addWidget(randomGroup);

    auto *backgroundGroup = new QGroupBox(QStringLiteral("后台运行"), this);
    auto *backgroundLayout = new QVBoxLayout(backgroundGroup);
    m_notifyBox = new QCheckBox(QStringLiteral("需要您处理或自动试用结束时显示桌面通知"), backgroundGroup);
    m_notifyBox->setObjectName(QStringLiteral("notifyBox"));
    m_notifyBox->setChecked(settings.notify() != 0);
    backgroundLayout->addWidget(m_notifyBox);
    m_startAtLoginBox = new QCheckBox(QStringLiteral("登录时启动并开始自动试用"), backgroundGroup);
    m_startAtLoginBox->setObjectName(QStringLiteral("startAtLoginBox"));
    // What is really there: the entry may have been made or removed outside the program.
    m_startAtLoginBox->setChecked(StartAtLogin::isOn(m_platform));
    // Starting at login starts the random run: without its tab an entry can only be removed.
    m_startAtLoginBox->setEnabled(settings.showRandomTab() == 1 || m_startAtLoginBox->isChecked());
    backgroundLayout->addWidget(m_startAtLoginBox);
    layout->addWidget(backgroundGroup);

    auto *loginGroup = new QGroupBox(QStringLiteral("自动登录淘宝"), this);
    auto *loginLayout = new QVBoxLayout(loginGroup);
    auto *userRow = new QHBoxLayout;
    userRow->addWidget(new QLabel(QStringLiteral("用户名:"), loginGroup));
    userRow->addWidget(m_userEdit);
    loginLayout->addLayout(userRow);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(new QLabel(QStringLiteral("密码:"), loginGroup));
    passwordRow->addWidget(m_passwordEdit);
    loginLayout->addLayout(passwordRow);
    loginLayout->addWidget(m_autoLoginBox);
    loginLayout->addWidget(new QLabel(QStringLiteral("注意:如淘宝提示验证码，请手动输入"), loginGroup));
    layout->addWidget(loginGroup);

    auto *okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(m_okButton);
    okRow->addStretch();
    layout->addLayout(okRow);

    // Initial values, from memory.
    m_cursorBox->setChecked(settings.clickMode() == 1);
    const int delayIndex = m_delayBox->findText(QString::number(settings.clickWaitSeconds()));
    m_delayBox->setCurrentIndex(delayIndex >= 0 ? delayIndex : 0);
    // The saved account shows whatever the switch holds: OK writes the edits back, and empty edits would erase it.
    m_autoLoginBox->setChecked(settings.autoLogin() == 1);
    m_userEdit->setText(settings.loginUser());
    m_passwordEdit->setText(settings.loginPassword());

    connect(m_okButton, &QPushButton::clicked, this, &SettingsDialog::slotSureClick);
    connect(applyPositionGuide, &QPushButton::clicked, this, &SettingsDialog::showApplyPositionGuide);
    connect(startPositionGuide, &QPushButton::clicked, this, &SettingsDialog::showStartPositionGuide);
}

void SettingsDialog::closeEvent(QCloseEvent *)
{
    // Closing without OK keeps everything as it was.
}

void SettingsDialog::slotSureClick()
{
    Settings &settings = m_settings;
    settings.set<Field::clickMode>(m_cursorBox->isChecked() ? 1 : 0);

    // Held within the desktop, as when the file is read.
    const auto position = [](const QLineEdit *xEdit, const QLineEdit *yEdit) {
        return QPoint(positionValue(xEdit), positionValue(yEdit));
    };
    settings.setApplyButton(position(m_applyXEdit, m_applyYEdit));
    settings.setSubmitButton(position(m_submitXEdit, m_submitYEdit));
    settings.setRandomStart(position(m_startXEdit, m_startYEdit));

    settings.set<Field::autoLogin>(m_autoLoginBox->isChecked() ? 1 : 0);

    settings.set<Field::loginUser>(m_userEdit->text().trimmed());
    if (!settings.set<Field::loginPassword>(m_passwordEdit->text().trimmed()))
        CommonServices::messageBox(
            QStringLiteral("提示"),
            QStringLiteral("<font color=red size=4><b>登录密码无法加密保存，配置文件中的密码没有更新"
                           "（或者配置文件不可写）。本次运行使用新密码。</b></font>"),
            this);

    settings.set<Field::clickWaitSeconds>(m_delayBox->currentText().toInt());

    settings.set<Field::randomDayLimit>(m_dayLimitBox->value());
    for (const LimitBox &limit : std::as_const(m_runLimitBoxes))
        (settings.*limit.set)(limit.box->value());

    settings.set<Field::notify>(m_notifyBox->isChecked() ? 1 : 0);

    // Ticked, the entry is written again, so that it names the program where it is now.
    const bool startAtLogin = m_startAtLoginBox->isChecked();
    if ((startAtLogin || StartAtLogin::isOn(m_platform)) && !StartAtLogin::set(m_platform, startAtLogin))
        CommonServices::messageBox(
            QStringLiteral("提示"),
            QStringLiteral("<font color=red size=4><b>%1登录时启动失败：系统的登录启动项无法写入。</b></font>")
                .arg(startAtLogin ? QStringLiteral("打开") : QStringLiteral("关闭")),
            this);

    close();
}

void SettingsDialog::showApplyPositionGuide()
{
    GuideWindow::open(QStringLiteral("免费申请,提交按钮位置设置值"), QStringLiteral(":/html/shou_exp.html"), kGuideSize,
                      this);
}

void SettingsDialog::showStartPositionGuide()
{
    GuideWindow::open(QStringLiteral("随机自动试用设置值"), QStringLiteral(":/html/zhi_exp.html"), kGuideSize, this);
}
