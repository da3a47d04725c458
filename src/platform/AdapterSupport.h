#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// What the Qt-facing adapters of the backends share: the title limit and byte buffers in and out of the plain calls.
namespace adapter {

// Window titles are read up to this many characters, as the system's own title buffer holds.
constexpr int kTitleLimit = 260;

inline std::vector<std::uint8_t> toBytes(const QByteArray &data)
{
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

inline QByteArray fromBytes(const std::vector<std::uint8_t> &data)
{
    return QByteArray(reinterpret_cast<const char *>(data.data()), static_cast<qsizetype>(data.size()));
}

} // namespace adapter
