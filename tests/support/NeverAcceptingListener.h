// A loopback socket that listens on a free port and never accepts: connections wait in its
// backlog and no byte ever comes back.
#pragma once

#include <string>

namespace testsupport {

class NeverAcceptingListener {
public:
    NeverAcceptingListener();
    ~NeverAcceptingListener();
    NeverAcceptingListener(const NeverAcceptingListener&) = delete;
    NeverAcceptingListener& operator=(const NeverAcceptingListener&) = delete;

    // "http://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path = "") const;

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
