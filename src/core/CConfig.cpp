#include "core/CConfig.h"

#include "core/CatalogueRefresh.h"

#include <QDebug>

CConfig *G_CONFIG = nullptr;

CConfig::CConfig(const QString &programFolder, Platform &platform, QObject *parent)
    : QObject(parent), m_settings(programFolder, platform)
{
    G_CONFIG = this;
}

CConfig::~CConfig()
{
    if (G_CONFIG == this)
        G_CONFIG = nullptr;
}

void CConfig::readAll()
{
    m_settings.load();
    if (m_settings.renewCatalogue() == 1 && m_pageSource)
        CatalogueRefresh::store(m_settings, m_pageSource(m_settings.catalogueAddress()));
}
