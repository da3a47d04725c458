#include "SimPages.h"

#include "SimLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using Shape = SimCatalogue::Shape;
using State = SimCatalogue::State;
using Trial = SimCatalogue::Trial;

namespace {

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

QString px(int v)
{
    return QString::number(v) % u"px";
}

// Inline style placing an element at page coordinates.
QString place(const QRect &r)
{
    return u"left:" % px(r.x()) % u";top:" % px(r.y()) % u";width:" % px(r.width()) % u";height:" % px(r.height());
}

// A rectangle relative to its positioned parent.
QRect inside(const QRect &outer, const QRect &inner)
{
    return inner.translated(-outer.topLeft());
}

QString json(const QJsonValue &value)
{
    const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

// A script string literal in plain ASCII: a text that the page shows, but whose words are not in its source.
QString asciiLiteral(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'"' && c != u'\\' && c != u'<' && c != u'>' && c != u'&')
            out += c;
        else
            out += u"\\u" % QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out + u'"';
}

// Every character as a decimal character reference, the way some item pages spell their values.
QString charRefs(const QString &text)
{
    QString out;
    for (const char32_t c : text.toUcs4())
        out += u"&#" % QString::number(c) % u';';
    return out;
}

const QString kStyle = QStringLiteral(
    "body{margin:0;font-family:'WenQuanYi Micro Hei','Noto Sans CJK SC',sans-serif;font-size:14px;color:#333;"
    "background:#fff}\n"
    ".abs{position:absolute}\n"
    "#hd{position:absolute;left:0;top:0;width:1280px;height:56px;background:#ff5000;color:#fff;font-size:22px;"
    "line-height:56px;text-indent:24px}\n"
    "#hd a{color:#fff;font-size:15px;margin-left:24px}\n"
    "button{font-size:24px;cursor:pointer}\n");

} // namespace

SimPages::SimPages(const SimCatalogue &catalogue, const Bases &bases, Lists lists)
    : m_catalogue(catalogue), m_bases(bases), m_lists(lists)
{}

QString SimPages::document(const QString &title, const QString &style, const QString &body, bool declared) const
{
    return u"<!DOCTYPE html>\n<html>\n<head>\n" % (declared ? QStringLiteral("<meta charset=\"gbk\">\n") : QString()) %
           u"<title>" % esc(title) % u"</title>\n<style>\n" % kStyle % style % u"</style>\n</head>\n<body>\n" % body %
           u"\n</body>\n</html>\n";
}

QString SimPages::trialUrl(const Trial &trial) const
{
    return m_bases.centre % u"/item.htm?id=" % QString::number(trial.id);
}

QString SimPages::linkUrl(const Trial &trial) const
{
    switch (trial.linkHost) {
    case SimCatalogue::LinkHost::Tmall:
        return m_bases.tmall % u"/item.htm?id=" % QString::number(trial.itemId());
    case SimCatalogue::LinkHost::Taobao:
        return m_bases.taobao % u"/item.htm?id=" % QString::number(trial.itemId());
    case SimCatalogue::LinkHost::Shop:
        return m_bases.centre % u"/shop.htm?id=" % QString::number(trial.itemId());
    case SimCatalogue::LinkHost::None:
        break;
    }
    return {};
}

QString SimPages::listUrl() const
{
    return m_bases.centre % u"/list.htm#!/search/?tab=2&page=1";
}

QString SimPages::categoryUrlTemplate() const
{
    return m_bases.centre % u"/list.htm?spm=a1z0i.1000799.0.0.B5l0GI&catid=100#!/search/"
                            u"?o_cat_id=%speid%&page=%pageid%&tab=0&anchor=true";
}

bool SimPages::declaresCharset(const Trial *itemTrial)
{
    return !itemTrial || itemTrial->shape != Shape::Undeclared;
}

QString SimPages::loginPage(const QString &error) const
{
    const QString body =
        u"<div id=\"hd\">淘宝网 - 会员登录</div>\n"
        u"<form id=\"J_StaticForm\" class=\"abs\" style=\"left:420px;top:120px;width:440px;padding:24px;"
        u"border:1px solid #ddd\" method=\"post\" action=\"" %
        loginPath %
        u"\">\n"
        u"<h3>密码登录</h3>\n"
        u"<p>账户名 <input id=\"TPL_username_1\" name=\"TPL_username\" type=\"text\" autocomplete=\"off\"></p>\n"
        u"<p>密　码 <input id=\"TPL_password_1\" name=\"TPL_password\" type=\"password\"></p>\n"
        u"<p><button id=\"J_SubmitStatic\" type=\"submit\">登 录</button></p>\n"
        u"<p id=\"J_Message\" style=\"color:#c00\">" %
        esc(error) % u"</p>\n</form>";
    return document(QStringLiteral("淘宝网 - 淘！我喜欢"), QString(), body);
}

QString SimPages::accountPage(const QString &account) const
{
    const QString body = u"<div id=\"hd\">我的淘宝</div>\n"
                         u"<div class=\"abs\" style=\"left:40px;top:90px;width:900px;font-size:18px\">\n"
                         u"<p>欢迎您，<b id=\"J_Nick\">" %
                         esc(account) %
                         u"</b></p>\n"
                         u"<p><a href=\"/my_address.htm\">我的收货地址</a> | <a href=\"" %
                         esc(listUrl()) % u"\">淘宝试用中心</a></p>\n</div>";
    return document(QStringLiteral("我的淘宝"), QString(), body);
}

QString SimPages::listPage(const QString &failure) const
{
    // The navigation is in the plain source: the category parser reads it without running scripts.
    QString nav =
        QStringLiteral("<div class=\"all\"><a class=\"qf-all\" href=\"javascript:void(0)\">所有试用品</a></div>\n");
    QJsonObject cats;
    for (const SimCatalogue::Category &top : m_catalogue.categories()) {
        cats.insert(QString::number(top.id),
                    QJsonObject{{QStringLiteral("n"), top.name}, {QStringLiteral("p"), top.parent}});
        if (top.parent != 0)
            continue;
        nav += u"<div class=\"cat\"><h4><a class=\"item-title J_ListLink\" data-route=\"o_cat_id=" %
               QString::number(top.id) % u"\" href=\"javascript:void(0)\">" % esc(top.name) % u"</a></h4>\n<p>";
        for (int id : top.children) {
            nav += u"<a class=\"J_ListLink\" data-route=\"o_cat_id=" % QString::number(id) %
                   u"\" href=\"javascript:void(0)\">" % esc(m_catalogue.category(id)->name) % u"</a> ";
        }
        nav += u"</p></div>\n";
    }
    nav += u"<s class=\"tips-l\"></s>\n<div class=\"guide\"><a href=\"/list.htm\">消费者指南</a></div>\n";

    const bool endless = m_lists == Lists::Endless;
    QJsonArray trials;
    for (const Trial *t : failure.isEmpty() ? m_catalogue.newestFirst() : QList<const Trial *>()) {
        if ((endless || m_inProgressOnly) && (t->state == State::Results || t->state == State::Closed))
            continue;
        trials.append(QJsonObject{{QStringLiteral("id"), t->id},
                                  {QStringLiteral("t"), t->title},
                                  {QStringLiteral("c"), t->category},
                                  {QStringLiteral("p"), m_catalogue.category(t->category)->parent}});
    }
    const QRect g = SimLayout::gridFirst;
    const QJsonObject layout{{QStringLiteral("x"), g.x()},
                             {QStringLiteral("y"), g.y()},
                             {QStringLiteral("w"), g.width()},
                             {QStringLiteral("h"), g.height()},
                             {QStringLiteral("dx"), SimLayout::gridDx},
                             {QStringLiteral("dy"), SimLayout::gridDy},
                             {QStringLiteral("fill"), endless},
                             {QStringLiteral("wrap"), m_lists != Lists::Ending}};

    const QString style = QStringLiteral(
        "#J_CatNav h4{margin:10px 0 4px 0;font-size:15px}\n#J_CatNav p{margin:0;line-height:22px}\n"
        "#J_CatNav a{color:#333;text-decoration:none;margin-right:6px}\n"
        ".tab{display:inline-block;width:120px;text-align:center;line-height:40px;background:#f2f2f2;color:#333}\n"
        ".tab.cur{background:#ff5000;color:#fff}\n"
        ".qf-pic{position:absolute;display:block;color:#fff;font-size:18px;padding:12px;box-sizing:border-box;"
        "text-decoration:none}\n"
        ".qf-empty{position:absolute;color:#999;font-size:22px;text-align:center}\n");
    const QString body =
        u"<div id=\"hd\">淘宝试用中心 <a href=\"" % esc(listUrl()) %
        u"\">首页</a></div>\n"
        u"<div class=\"abs\" id=\"J_Tabs\" style=\"left:300px;top:70px;width:700px;height:40px;font-size:17px\">"
        u"<span class=\"tab cur\">正在进行</span> <span class=\"tab\">近期预告</span> "
        u"<span class=\"tab\">试用报告</span></div>\n"
        u"<form class=\"abs\" style=\"left:300px;top:125px\" action=\"/list.htm\" method=\"get\" "
        u"accept-charset=\"utf-8\"><input id=\"q\" name=\"q\" type=\"text\" style=\"width:300px;height:26px\"> "
        u"<button class=\"btn-list\" type=\"submit\" style=\"font-size:15px\">搜索</button></form>\n"
        u"<div class=\"abs\" id=\"J_ListInfo\" style=\"left:300px;top:175px;width:700px;font-size:16px\"></div>\n"
        u"<div class=\"abs\" style=\"left:300px;top:215px;width:700px;height:300px;background:#fde3d3;"
        u"font-size:26px;line-height:300px;text-align:center;color:#c35a1a\">免费试用 好货先享</div>\n"
        u"<div id=\"J_CatNav\" class=\"abs\" style=\"left:20px;top:70px;width:250px\">\n" %
        nav %
        u"</div>\n"
        u"<div id=\"J_Grid\"></div>\n"
        u"<a id=\"J_NextPage\" class=\"abs\" style=\"left:300px;top:1060px;font-size:18px\" href=\"#\">下一页</a>\n"
        u"<div style=\"height:" %
        px(SimLayout::listPageHeight) %
        u"\"></div>\n"
        u"<script>\n"
        u"var QF_TRIALS = " %
        json(trials) % u";\nvar QF_CATS = " % json(cats) % u";\nvar QF_LAYOUT = " % json(layout) %
        u";\nvar QF_EMPTY = " % asciiLiteral(failure.isEmpty() ? QStringLiteral("暂无试用") : failure) %
        u";\n"
        u"var QF_COLORS = ['#e8743b', '#4a90e2', '#3fa34d', '#9b51e0', '#1aa3a3', '#c0392b'];\n"
        u"function qfParams(text) {\n"
        u"  var r = {};\n"
        u"  text.split('&').forEach(function (kv) {\n"
        u"    var i = kv.indexOf('=');\n"
        u"    if (i > 0) { try { r[kv.substring(0, i)] = decodeURIComponent(kv.substring(i + 1).replace(/\\+/g, ' ')); "
        u"} "
        u"catch (e) {} }\n"
        u"  });\n"
        u"  return r;\n"
        u"}\n"
        u"function qfRender() {\n"
        u"  var h = location.hash, qi = h.indexOf('?');\n"
        u"  var p = qfParams(qi >= 0 ? h.substring(qi + 1) : '');\n"
        u"  var kw = qfParams(location.search.substring(1)).q || '';\n"
        u"  var cat = parseInt(p.o_cat_id || '0', 10) || 0;\n"
        u"  var page = Math.max(1, parseInt(p.page || '1', 10) || 1);\n"
        u"  var known = Object.prototype.hasOwnProperty.call(QF_CATS, String(cat));\n"
        u"  var list = QF_TRIALS.filter(function (t) {\n"
        u"    return (!known || t.c === cat || t.p === cat) && (!kw || t.t.indexOf(kw) >= 0);\n"
        u"  });\n"
        u"  var pages = Math.max(1, Math.ceil(list.length / 6));\n"
        u"  var index = QF_LAYOUT.wrap ? (page - 1) % pages : page - 1;\n"
        u"  var grid = document.getElementById('J_Grid');\n"
        u"  grid.innerHTML = '';\n"
        u"  var shown = list.slice(index * 6, index * 6 + 6);\n"
        u"  for (var k = shown.length; QF_LAYOUT.fill && list.length && k < 6; ++k)\n"
        u"    shown.push(list[(index * 6 + k) % list.length]);\n"
        u"  shown.forEach(function (t, i) {\n"
        u"    var a = document.createElement('a');\n"
        u"    a.className = 'qf-pic';\n"
        u"    a.href = '/item.htm?id=' + t.id;\n"
        u"    a.style.left = (QF_LAYOUT.x + (i % 2) * QF_LAYOUT.dx) + 'px';\n"
        u"    a.style.top = (QF_LAYOUT.y + Math.floor(i / 2) * QF_LAYOUT.dy) + 'px';\n"
        u"    a.style.width = QF_LAYOUT.w + 'px';\n"
        u"    a.style.height = QF_LAYOUT.h + 'px';\n"
        u"    a.style.background = QF_COLORS[(t.id + i) % QF_COLORS.length];\n"
        u"    a.textContent = t.t;\n"
        u"    grid.appendChild(a);\n"
        u"  });\n"
        u"  if (!shown.length) {\n"
        u"    var none = document.createElement('div');\n"
        u"    none.id = 'J_Empty';\n"
        u"    none.className = 'qf-empty';\n"
        u"    none.style.left = QF_LAYOUT.x + 'px';\n"
        u"    none.style.top = (QF_LAYOUT.y + QF_LAYOUT.h / 2) + 'px';\n"
        u"    none.style.width = (QF_LAYOUT.dx + QF_LAYOUT.w) + 'px';\n"
        u"    none.textContent = QF_EMPTY;\n"
        u"    grid.appendChild(none);\n"
        u"  }\n"
        u"  document.getElementById('J_ListInfo').textContent =\n"
        u"    (known ? QF_CATS[String(cat)].n : '全部试用') + '  第 ' + (index + 1) + ' / ' + pages + ' 页';\n"
        u"  document.getElementById('J_NextPage').href = '#!/search/?o_cat_id=' + cat + '&page=' + (page + 1) + "
        u"'&tab=0&anchor=true';\n"
        u"}\n"
        u"document.getElementById('J_CatNav').addEventListener('click', function (e) {\n"
        u"  var a = e.target.closest('a');\n"
        u"  if (!a || a.parentNode.className === 'guide') return;\n"
        u"  e.preventDefault();\n"
        u"  var r = a.getAttribute('data-route');\n"
        u"  location.hash = r ? '#!/search/?' + r + '&page=1&tab=0&anchor=true' : '#!/search/?tab=2&page=1';\n"
        u"});\n"
        u"window.addEventListener('hashchange', qfRender);\n"
        u"qfRender();\n"
        u"</script>";
    return document(QStringLiteral("淘宝试用中心 - 免费试用"), style, body);
}

QString SimPages::questionHtml(const Trial &trial) const
{
    const QString link = esc(linkUrl(trial));
    if (trial.pattern == 1) {
        return u"申请问题：请到<a href=\"" % link % u"\" target=\"_blank\">宝贝详情页的属性描述</a>中&nbsp;\"<em>" %
               esc(trial.question) % u"</em>\"&nbsp;一栏查找答案，<a href=\"" % link %
               u"\" target=\"_blank\">点此查看宝贝详情</a>";
    }
    return u"申请问题 : <em>" % esc(trial.question) % u"</em>&nbsp;&nbsp;<a href=\"" % link %
           u"\" target=\"_blank\">点此查看宝贝详情</a>";
}

QString SimPages::trialPage(const Trial &trial, bool appliedByAccount) const
{
    const bool canApply = !appliedByAccount && (trial.state == State::Open || trial.state == State::Personal ||
                                                trial.state == State::Report || trial.state == State::ForeignLink);
    const QString colour = QStringList{QStringLiteral("#e8743b"), QStringLiteral("#4a90e2"), QStringLiteral("#3fa34d"),
                                       QStringLiteral("#9b51e0")}
                               .at(trial.id % 4);

    QString body = u"<div id=\"hd\">淘宝试用中心 <a href=\"" % esc(listUrl()) %
                   u"\">返回试用列表</a></div>\n"
                   u"<div class=\"abs\" style=\"left:40px;top:70px;width:1200px;font-size:22px\">"
                   u"<span class=\"current\">" %
                   esc(trial.title) %
                   u"</span></div>\n"
                   u"<div class=\"abs\" style=\"left:40px;top:120px;width:340px;height:340px;background:" %
                   colour % u";color:#fff;font-size:24px;padding:20px;box-sizing:border-box\">" % esc(trial.title) %
                   u"</div>\n"
                   u"<div class=\"abs\" style=\"left:420px;top:120px;width:820px;font-size:16px\">"
                   u"<span class=\"first\">价值：￥" %
                   QString::number(trial.price) % u"</span>&nbsp;&nbsp;<span class=\"second\">免费提供</span> <b>" %
                   QString::number(trial.copies) % u"</b> 份，已有 " % QString::number(trial.applicants) %
                   u" 人申请</div>\n";

    if (!canApply) {
        QString status;
        if (appliedByAccount || trial.state == State::Applied)
            status = QStringLiteral("您已提交申请，请耐心等待审核结果");
        else if (trial.state == State::Results)
            status = u"共有 " % QString::number(trial.copies) % u" 人获得该试用品，<a href=\"#\">查看名单</a>";
        else
            status = QStringLiteral("申请已结束，名单审核中");
        body += u"<div id=\"J_State\" class=\"abs\" style=\"left:420px;top:190px;width:820px;font-size:22px;"
                u"color:#c35a1a\">" %
                status % u"</div>\n";
        return document(trial.title % u" - 淘宝试用中心", QString(), body);
    }

    body += QStringLiteral("<div class=\"abs\" style=\"left:420px;top:160px;width:820px;font-size:16px\">"
                           "所有会员都可以免费申请</div>\n");
    if (trial.pattern != 0) {
        body += u"<div id=\"J_Question\" class=\"abs\" style=\"left:420px;top:200px;width:820px;font-size:16px\">" %
                questionHtml(trial) % u"</div>\n";
    }
    if (trial.state == State::Report) {
        body += QStringLiteral("<div class=\"abs\" style=\"left:420px;top:200px;width:820px;font-size:16px\">"
                               "本试用品申请成功后需提交试用报告，请认真体验后填写。</div>\n");
    }
    if (trial.state == State::Personal) {
        body += u"<div class=\"abs\" style=\"left:420px;top:240px;width:360px;font-size:16px\">"
                u"请先填写个人信息，短信验证码：<b style=\"font-size:22px;letter-spacing:4px\">" %
                trial.answer % u"</b></div>\n";
    }

    const QRect form = SimLayout::applyForm;
    const QRect notice = SimLayout::notice;
    body += u"<input id=\"J_AnswerInput\" class=\"abs\" style=\"left:420px;top:300px;width:340px;height:34px;"
            u"font-size:16px\" type=\"text\" name=\"answer\" autocomplete=\"off\" placeholder=\"请输入答案\">\n"
            u"<button id=\"J_ApplyBtn\" class=\"abs\" type=\"button\" style=\"" %
            place(SimLayout::applyButton) %
            u";background:#ff5000;color:#fff;border:0\">免费申请</button>\n"
            u"<div id=\"J_ApplyDone\" class=\"abs\" style=\"display:none;" %
            place(SimLayout::applyButton) %
            u";background:#999;color:#fff;font-size:18px;line-height:70px;text-align:center\">申请已提交</div>\n"
            u"<div id=\"J_ApplyForm\" class=\"abs\" style=\"display:none;" %
            place(form) %
            u";z-index:10;background:#ffb347;border:0;box-sizing:border-box;font-size:20px;padding:24px\">"
            u"<div style=\"font-size:28px\">确认申请信息</div>"
            u"<p>您的答案：<span id=\"J_FormAnswer\"></span></p>"
            u"<button id=\"J_SubmitApply\" class=\"abs\" type=\"button\" style=\"" %
            place(inside(form, SimLayout::submitButton)) %
            u";background:#c0392b;color:#fff;border:0\">提交</button></div>\n"
            u"<div id=\"J_Notice\" class=\"abs\" style=\"display:none;" %
            place(notice) %
            u";z-index:20;color:#fff;font-size:28px;padding:40px 24px;box-sizing:border-box\">"
            u"<div id=\"J_NoticeText\" style=\"margin-top:60px\"></div>"
            u"<button id=\"J_NoticeClose\" class=\"abs\" type=\"button\" style=\"" %
            place(inside(notice, SimLayout::closeButton)) %
            u";font-size:18px\">关闭</button></div>\n"
            u"<script>\n(function () {\n"
            u"  var input = document.getElementById('J_AnswerInput');\n"
            u"  var form = document.getElementById('J_ApplyForm');\n"
            u"  var notice = document.getElementById('J_Notice');\n"
            u"  var busy = false;\n"
            u"  function show(ok, message) {\n"
            u"    form.style.display = 'none';\n"
            u"    notice.style.background = ok ? '#2e9d4f' : '#d93025';\n"
            u"    document.getElementById('J_NoticeText').textContent = message;\n"
            u"    notice.style.display = 'block';\n"
            u"    if (ok) {\n"
            u"      document.getElementById('J_ApplyBtn').style.display = 'none';\n"
            u"      document.getElementById('J_ApplyDone').style.display = 'block';\n"
            u"    }\n"
            u"  }\n"
            u"  document.getElementById('J_ApplyBtn').addEventListener('click', function () {\n"
            u"    document.getElementById('J_FormAnswer').textContent = input.value;\n"
            u"    notice.style.display = 'none';\n"
            u"    form.style.display = 'block';\n"
            u"  });\n"
            u"  document.getElementById('J_SubmitApply').addEventListener('click', function () {\n"
            u"    if (busy) return;\n"
            u"    busy = true;\n"
            u"    var body = new URLSearchParams();\n"
            u"    body.set('id', '" %
            QString::number(trial.id) %
            u"');\n"
            u"    body.set('answer', input.value);\n"
            u"    fetch('" %
            applyPath %
            u"', {method: 'POST', body: body, credentials: 'same-origin'})\n"
            u"      .then(function (r) { return r.json(); })\n"
            u"      .then(function (res) { show(res.ok === true, String(res.message || '')); })\n"
            u"      .catch(function () { show(false, '网络错误，请稍后再试'); })\n"
            u"      .then(function () { busy = false; });\n"
            u"  });\n"
            u"  document.getElementById('J_NoticeClose').addEventListener('click', function () {\n"
            u"    notice.style.display = 'none';\n"
            u"  });\n"
            u"})();\n</script>";
    return document(trial.title % u" - 淘宝试用中心", QString(), body);
}

QString SimPages::attributeItem(const QString &name, const QString &value, Shape shape) const
{
    switch (shape) {
    case Shape::Nbsp:
        return u"<li title=\"&nbsp;" % esc(value) % u"\">" % esc(name) % u":&nbsp;" % esc(value) % u"</li>\n";
    case Shape::CharRef:
        return u"<li title=\"" % charRefs(value) % u"\">" % esc(name) % u':' % charRefs(value) % u"</li>\n";
    default:
        return u"<li title=\"" % esc(value) % u"\">" % esc(name) % u':' % esc(value) % u"</li>\n";
    }
}

QString SimPages::itemPage(const Trial &trial, bool full) const
{
    const bool tmall = trial.linkHost == SimCatalogue::LinkHost::Tmall;
    QString items;
    const int at = trial.attributes.isEmpty() ? 0 : trial.id % (trial.attributes.size() + 1);
    for (qsizetype i = 0; i <= trial.attributes.size(); ++i) {
        if (i == at && trial.state == State::Open) {
            if (trial.shape == Shape::Hidden && full)
                items += attributeItem(trial.question, trial.answer, Shape::Plain);
            else if (trial.shape != Shape::Hidden && trial.shape != Shape::Missing && trial.shape != Shape::Script)
                items += attributeItem(trial.question, trial.answer, trial.shape);
        }
        if (i < trial.attributes.size())
            items += attributeItem(trial.attributes.at(i).name, trial.attributes.at(i).value, Shape::Plain);
    }

    QString script;
    if (trial.state == State::Open && trial.shape == Shape::Script) {
        // The entry exists only once this runs: its name and value are never next to each other in the source.
        script = u"<script>\n(function () {\n  var name = " % json(QJsonArray{trial.question}).mid(1).chopped(1) %
                 u", value = " % json(QJsonArray{trial.answer}).mid(1).chopped(1) %
                 u";\n  var li = document.createElement('li');\n"
                 u"  li.textContent = name + ':' + value;\n"
                 u"  document.getElementById('J_AttrUL').appendChild(li);\n})();\n</script>";
    }

    const QString style = tmall ? QStringLiteral("#hd{background:#c40000}\n") : QString();
    const QString body =
        u"<div id=\"hd\">" % (tmall ? QStringLiteral("天猫 TMALL.COM") : QStringLiteral("淘宝网 Taobao")) %
        u"</div>\n<div class=\"abs\" style=\"left:40px;top:80px;width:1100px\">\n<h1 style=\"font-size:"
        u"22px\">" %
        esc(trial.title) % u"</h1>\n<p>价格：<b>￥" % QString::number(trial.price) %
        u"</b></p>\n<div class=\"attributes\"><p>产品参数：</p>\n<ul id=\"J_AttrUL\">\n" % items %
        u"</ul></div>\n</div>\n" % script;
    return document(trial.title % (tmall ? QStringLiteral("-tmall.com天猫") : QStringLiteral("-淘宝网")), style, body,
                    declaresCharset(&trial));
}

QString SimPages::shopPage(const Trial &trial) const
{
    QString items = attributeItem(trial.question, trial.answer, Shape::Plain);
    for (const SimCatalogue::Attribute &a : trial.attributes)
        items += attributeItem(a.name, a.value, Shape::Plain);
    const QString body =
        u"<div id=\"hd\">店铺首页</div>\n<div class=\"abs\" style=\"left:40px;top:80px;width:1100px\">\n"
        u"<h1 style=\"font-size:22px\">" %
        esc(trial.title) % u"</h1>\n<ul>\n" % items % u"</ul>\n</div>";
    return document(trial.title % u" - 店铺", QString(), body);
}

QString SimPages::messagePage(const QString &title, const QString &text) const
{
    return document(title, QString(),
                    u"<div id=\"hd\">" % esc(title) % u"</div>\n<p class=\"abs\" style=\"left:40px;top:80px\">" %
                        esc(text) % u"</p>");
}

QString SimPages::challengePage(int challengeId, const QString &back) const
{
    const QRect panel = SimLayout::challengePanel;
    const QString id = QString::number(challengeId);
    const QString body =
        u"<div id=\"hd\">淘宝网 Taobao</div>\n"
        u"<div id=\"J_Verify\" class=\"abs\" style=\"" %
        place(panel) %
        u";border:1px solid #ddd;box-sizing:border-box;padding:20px;background:#fff\">\n"
        u"<div style=\"font-size:20px;color:#ff5000\">亲，您的访问出现异常</div>\n"
        u"<p>为了您的账户安全，请完成安全验证后继续访问。</p>\n"
        u"<form id=\"J_VerifyForm\" method=\"post\" action=\"" %
        verifyPath %
        u"\">\n"
        u"<input type=\"hidden\" name=\"id\" value=\"" %
        id %
        u"\">\n"
        u"<input type=\"hidden\" id=\"J_VerifyBack\" name=\"back\" value=\"" %
        esc(back) %
        u"\">\n"
        u"<div id=\"J_SlideTrack\" class=\"abs\" style=\"" %
        place(inside(panel, SimLayout::challengeTrack)) %
        u";background:#e8e8e8;color:#888;line-height:44px;text-align:center;text-indent:40px\">"
        u"请按住滑块，拖动到最右边</div>\n"
        u"<button id=\"J_SlideButton\" class=\"abs\" type=\"submit\" title=\"滑块\" style=\"" %
        place(inside(panel, SimLayout::challengeButton)) %
        u";font-size:18px;background:#fff;border:1px solid #ccc\">&gt;&gt;</button>\n"
        u"</form>\n</div>\n"
        u"<script>\n(function () {\n"
        u"  document.getElementById('J_VerifyBack').value = location.pathname + location.search + location.hash;\n"
        u"  document.addEventListener('mousedown', function (e) {\n"
        u"    if (e.target.closest && e.target.closest('#J_SlideButton')) return;\n"
        u"    var body = new URLSearchParams();\n"
        u"    body.set('id', '" %
        id %
        u"');\n"
        u"    body.set('click', '1');\n"
        u"    fetch('" %
        verifyPath %
        u"', {method: 'POST', body: body, credentials: 'same-origin'}).catch(function () {});\n"
        u"  }, true);\n"
        u"})();\n</script>";
    return document(QStringLiteral("安全验证"), QString(), body);
}

QString SimPages::unfinishedPageStart() const
{
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"gbk\">\n<title>正在加载</title>\n</head>\n"
                          "<body>\n<p>页面正在加载，请稍候……</p>\n");
}
