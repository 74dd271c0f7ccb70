/*
 * Opens a listening loopback socket whose connections are never taken up, for tests of a server
 * that does not answer.
 */
#include "NeverAcceptingListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

NeverAcceptingListener::NeverAcceptingListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind picks a free one, which getsockname reads back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        // The destructor does not run when the constructor throws.
        if (fd_ >= 0) ::close(fd_);
        throw std::runtime_error("no loopback listener");
    }
    port_ = ntohs(addr.sin_port);
}

NeverAcceptingListener::~NeverAcceptingListener() { ::close(fd_); }

std::string NeverAcceptingListener::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace testsupport
