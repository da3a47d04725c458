#pragma once

#include "SimCatalogue.h"

#include <QString>

// Builds the simulated marketplace's pages as HTML text; the server sends them encoded in GBK.
class SimPages
{
public:
    // Scheme, host and port of the trial centre and of the two item-page sites.
    struct Bases
    {
        QString centre;
        QString tmall;
        QString taobao;
    };

    static inline const QString loginPath = QStringLiteral("/member/login.jhtml");
    static inline const QString accountPath = QStringLiteral("/my_taobao.htm");
    static inline const QString applyPath = QStringLiteral("/json/apply.htm");
    static inline const QString verifyPath = QStringLiteral("/verify/slide.htm");

    // What a list page past its last shows.
    enum class Lists
    {
        Ending,   // no items, a short text in their place
        Wrapping, // the list again from its start
        Endless   // without the trials that have ended, every page filled with six, wrapping around
    };

    SimPages(const SimCatalogue &catalogue, const Bases &bases, Lists lists = Lists::Ending);
    // Lists show only the trials in progress, as the trial centre's "正在进行" tab does: ended ones are left out.
    void setInProgressOnly(bool only) { m_inProgressOnly = only; }

    QString loginPage(const QString &error) const;
    QString accountPage(const QString &account) const;
    // failure: a text the grid shows in place of any item, as when the site cannot fetch the list.
    QString listPage(const QString &failure = {}) const;
    QString trialPage(const SimCatalogue::Trial &trial, bool appliedByAccount) const;
    // full: the page as only an outside page-source helper gets it (the hidden attribute included).
    QString itemPage(const SimCatalogue::Trial &trial, bool full) const;
    QString shopPage(const SimCatalogue::Trial &trial) const;
    QString messagePage(const QString &title, const QString &text) const;
    // The slider verification shown in place of an asked page; its button posts the challenge's id and the
    // page to return to (back: path and query; the page's script adds the fragment).
    QString challengePage(int challengeId, const QString &back) const;
    // The first part of a page whose response never ends.
    QString unfinishedPageStart() const;

    QString trialUrl(const SimCatalogue::Trial &trial) const;
    // The address the trial's question links to (an item page, or the shop page); empty without one.
    QString linkUrl(const SimCatalogue::Trial &trial) const;
    QString listUrl() const;
    QString categoryUrlTemplate() const;

    // Every page carries the declaration, except the item page of the "undeclared" shape.
    static bool declaresCharset(const SimCatalogue::Trial *itemTrial);

private:
    QString document(const QString &title, const QString &style, const QString &body, bool declared = true) const;
    QString questionHtml(const SimCatalogue::Trial &trial) const;
    QString attributeItem(const QString &name, const QString &value, SimCatalogue::Shape shape) const;

    const SimCatalogue &m_catalogue;
    Bases m_bases;
    Lists m_lists = Lists::Ending;
    bool m_inProgressOnly = false;
};
