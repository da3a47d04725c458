#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// What every fuzz target shares: the input as bytes or text, its NUL-separated fields, and a check that
// stops the run like a crash.
namespace fuzzinput {

inline QByteArray bytes(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Pages and replies arrive as bytes; invalid UTF-8 becomes replacement characters, as in the program.
inline QString text(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The bytes as UTF-16 in the machine's order, the way a page's script hands text over: lone surrogates included.
// Copied, since the bytes need not be aligned for char16_t.
inline QString utf16(const std::uint8_t *data, std::size_t size)
{
    QString text(qsizetype(size / sizeof(char16_t)), Qt::Uninitialized);
    std::memcpy(text.data(), data, std::size_t(text.size()) * sizeof(char16_t));
    return text;
}

// Exactly count fields when the text holds at least count - 1 NULs (the last field keeps the rest), else none.
inline QStringList fields(const QString &text, int count)
{
    QStringList parts = text.split(QChar(0));
    if (parts.size() < count)
        return {};
    while (parts.size() > count)
        parts[count - 1] += QChar(0) + parts.takeAt(count);
    return parts;
}

// The cutters log what they find; millions of runs would only fill the terminal.
inline const bool logSilenced = [] {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return true;
}();

} // namespace fuzzinput

// A broken promise of a cutter counts as a crash.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                        \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
