// A page-source library for tests: get_source fetches the simulator's item page with "full=1", the form
// only an outside helper gets (it holds attributes the plain source and the page's scripts do not show).
// Plain HTTP/1.0 over a socket, loopback only, with a receive time limit; no Qt.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

thread_local std::string g_page; // the returned text stays the library's until the next call

bool splitAddress(const std::string &address, std::string &host, int &port, std::string &target)
{
    const std::string scheme = "http://";
    if (address.compare(0, scheme.size(), scheme) != 0)
        return false;
    const std::string rest = address.substr(scheme.size());
    const std::size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    target = slash == std::string::npos ? "/" : rest.substr(slash);
    const std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    port = colon == std::string::npos ? 80 : std::atoi(authority.c_str() + colon + 1);
    return port > 0 && port < 65536;
}

bool complete(const std::string &response)
{
    const std::size_t end = response.find("\r\n\r\n");
    if (end == std::string::npos)
        return false;
    std::string headers = response.substr(0, end);
    for (char &c : headers)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t field = headers.find("\r\ncontent-length:");
    if (field == std::string::npos)
        return false;
    const std::size_t length = std::strtoul(headers.c_str() + field + 17, nullptr, 10);
    return response.size() >= end + 4 + length;
}

} // namespace

extern "C" __attribute__((visibility("default"))) const char *get_source(const char *address)
{
    std::string host;
    std::string target;
    int port = 0;
    if (!address || !splitAddress(address, host, port, target))
        return nullptr;
    target += target.find('?') == std::string::npos ? "?full=1" : "&full=1";

    sockaddr_in peer = {};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &peer.sin_addr) != 1)
        return nullptr;
    if ((ntohl(peer.sin_addr.s_addr) >> 24) != 127)
        return nullptr; // the simulator only
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return nullptr;
    timeval limit = {10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    std::string response;
    if (connect(fd, reinterpret_cast<sockaddr *>(&peer), sizeof peer) == 0) {
        const std::string request = "GET " + target + " HTTP/1.0\r\nHost: " + host + ":" + std::to_string(port) +
                                    "\r\nConnection: close\r\n\r\n";
        if (send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
            // The server may keep the connection open: stop once Content-Length bytes of body are in.
            char buffer[8192];
            ssize_t n = 0;
            while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) {
                response.append(buffer, static_cast<std::size_t>(n));
                if (complete(response))
                    break;
            }
        }
    }
    close(fd);
    const std::size_t body = response.find("\r\n\r\n");
    if (body == std::string::npos)
        return nullptr;
    g_page = response.substr(body + 4);
    return g_page.c_str();
}
