#include "AnswerFolder.h"

#include "web/PageSourceLibrary.h"

#include <QFile>

namespace {

const QString kGeans = QStringLiteral(QF_SOURCE_DIR "/resources/geans.xde");
const QString kLibrary = QStringLiteral(QF_BIN_DIR "/libgsourc.so");

} // namespace

QString AnswerFolder::shippedDecodingPage()
{
    return kGeans;
}

bool AnswerFolder::start(QString *error)
{
    if (!m_home.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    m_sim = std::make_unique<TrialSimProcess>(
        QStringList{QStringLiteral("--write-config"), m_home.filePath(QStringLiteral("cxauto.xdv"))});
    if (!m_sim->start(error))
        return false;
    const QString library = m_home.filePath(PageSourceLibrary::fileName());
    if (!QFile::copy(kGeans, m_home.filePath(QStringLiteral("geans.xde"))) || !QFile::copy(kLibrary, library)) {
        *error = QStringLiteral("the decoding page or the page-source library could not be copied");
        return false;
    }
    // Writable by its owner alone, as the program requires of a library it loads.
    if (!QFile::setPermissions(library, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther)) {
        *error = QStringLiteral("the page-source library's permissions could not be set");
        return false;
    }
    return true;
}
