#pragma once

#include <QLoggingCategory>
#include <QString>

// The event lines of the diagnostic log: the progress a user's log, the end-to-end tests and the benchmarks rely on,
// kept word for word. The program logs them at debug level through the category below, so in the log file they
// read exactly as any other progress line ("[debug] " and the text).
Q_DECLARE_LOGGING_CATEGORY(lcEvents)

namespace EventLine {

// Start-up: "startup <ms> ms: <step>" for each step of the start; the last step is the manual tab's first page.
inline constexpr char StartupStep[] = "startup %1 ms: %2";
inline constexpr char FirstPageLoaded[] = "first page loaded";
// A later start's option that counts only at start-up, handed to the running copy; "%1" is the option's name.
inline constexpr char OptionIgnored[] = "another start's --%1 counts only at start-up: ignored";

// Both trial tabs.
inline constexpr char LoggedIn[] = "已经成功登录到淘宝";
// Followed by the answer in double quotes.
inline constexpr char Answer[] = "答案是:";
inline constexpr char WritingAnswer[] = "准备开始写答案";

// The manual tab: each finished application, followed by the time; each address of a sync list as it is loaded.
inline constexpr char Applied[] = "申请成功";
inline constexpr char ApplyFailed[] = "申请失败";
inline constexpr char SyncAddress[] = "同步的网址:";

// The mouse-action worker: one line per apply sequence, "%1" what it did and its outcome. An outcome without a change
// of the screen ends in PositionError, "%1" the capture's name ("shenqsize" for the apply button's form).
inline constexpr char ApplySequence[] = "apply sequence: %1";
inline constexpr char PositionError[] = "%1 pos is error";

// The random tab.
inline constexpr char StartButton[] = "点击自动试用开始按钮";
// "自动试用状态:<from> -> <to> (<event>)" for every change of the run's state (runStateChange below).
inline constexpr char RunState[] = "自动试用状态:";
// Followed by the address of a page whose HTML the tab recognises.
inline constexpr char PageLoaded[] = "currenturl";
// Followed by the address a link of the page (a grid click) opens.
inline constexpr char LinkOpened[] = "url*******";
// Followed by the category's id and page, when the walk picks a category page.
inline constexpr char CategoryPicked[] = "cat_id随机id为:";
// Followed by the time, for each application counted.
inline constexpr char LastFinish[] = "最后结束时间:";
// Followed by the category entry ("name&id") set aside for the day.
inline constexpr char CategoryEnded[] = "该商品种类的试用已经结束,今天不再试用:";
// The run recovering by itself, the first time in an episode.
inline constexpr char PageTimeout[] = "页面加载超时,已停止加载";
inline constexpr char ItemFailed[] = "试用页面无法使用,返回列表页面,继续下一条";
inline constexpr char ListRetry[] = "列表页面无法加载,等待网络恢复后重试";
inline constexpr char ClickUnanswered[] = "点击没有打开页面,继续下一条";
inline constexpr char ApplyUnanswered[] = "鼠标操作没有在限定时间内完成,放弃此条,继续下一条";
inline constexpr char LoginAgain[] = "淘宝登录已失效,重新登录";
inline constexpr char RenderGone[] = "页面进程已结束,重新加载页面";

// The state-change line: RunState, then "<from> -> <to> (<event>)" with the run's own names of the states and the
// event.
QString runStateChange(const char *from, const char *to, const char *event);

} // namespace EventLine
