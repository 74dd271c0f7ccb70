/*
 * Works out from the kernel's text files which interface carries the default route, and announces
 * when the answer changes. The constructor takes a first reading and, if that succeeds, starts a
 * loop timer that calls poll. Each reading gathers the default routes of both tables, drops those
 * whose interface is down and keeps the lowest metric. The queries answer from the stored state
 * without touching the files, so they can lag by one polling interval.
 */
#include "runtime/extensions/LinuxNetworkInfo.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace rt {

namespace fs = std::filesystem;

namespace {

constexpr unsigned long RTF_UP = 0x1;
constexpr unsigned long RTF_REJECT = 0x200;
constexpr unsigned long IFF_UP = 0x1;
constexpr unsigned long IFF_RUNNING = 0x40;

struct Route {
    std::string interface;
    double metric;
};

bool readFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    // Reads to the end of the stream instead of asking for a size, since files under /proc report
    // a size of 0. An empty file still counts as read.
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The whole text must be a number: "0003" gives 3, while "3x" stops at the x and is refused. A
// leading 0x is accepted, which the interface flags need.
bool parseHex(const std::string& text, unsigned long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtoul(text.c_str(), &end, 16);
    return *end == '\0';
}

// Interface names come from the route tables; only plain names become folder names.
bool isPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Default routes of the IPv4 table: destination and mask 0, up, not a reject route.
std::vector<Route> defaultRoutes4(const std::string& table) {
    std::vector<Route> routes;
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // the column names
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
        // A line with too few columns is skipped and does not fail the reading.
        if (!(f >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
        unsigned long fl = 0;
        if (dest != "00000000" || mask != "00000000" || !parseHex(flags, fl)) continue;
        if (!(fl & RTF_UP) || (fl & RTF_REJECT)) continue;
        // This table writes its metric in decimal, the IPv6 one in hexadecimal: there "00000400"
        // becomes 1024. Both end up as plain numbers that can be compared.
        routes.push_back({iface, std::atof(metric.c_str())});
    }
    return routes;
}

// Default routes of the IPv6 table: destination ::/0, up, not a reject route, not loopback.
std::vector<Route> defaultRoutes6(const std::string& table) {
    std::vector<Route> routes;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string dest, plen, src, splen, next, metric, refcnt, use, flags, iface;
        if (!(f >> dest >> plen >> src >> splen >> next >> metric >> refcnt >> use >> flags >> iface)) continue;
        unsigned long fl = 0, m = 0;
        if (dest != std::string(32, '0') || plen != "00" || iface == "lo") continue;
        if (!parseHex(flags, fl) || !parseHex(metric, m)) continue;
        if (!(fl & RTF_UP) || (fl & RTF_REJECT)) continue;
        routes.push_back({iface, static_cast<double>(m)});
    }
    return routes;
}

bool isUp(const fs::path& dir) {
    std::string operstate, flags;
    if (!readFile(dir / "operstate", operstate)) return false;
    operstate = firstLine(operstate);
    if (operstate == "up") return true;
    // Point-to-point and tunnel devices report no state; their flags tell.
    unsigned long fl = 0;
    // Both flags are needed: 0x1043 contains 0x1 and 0x40 and counts as up, while 0x1003 lacks
    // 0x40 and does not.
    return operstate == "unknown" && readFile(dir / "flags", flags) && parseHex(firstLine(flags), fl) &&
           (fl & IFF_UP) && (fl & IFF_RUNNING);
}

bool isMobileDevice(const fs::path& dir) {
    std::string uevent;
    if (!readFile(dir / "uevent", uevent)) return false;
    std::istringstream lines(uevent);
    std::string line;
    while (std::getline(lines, line))
        if (line == "DEVTYPE=wwan") return true;
    return false;
}

}  // namespace

LinuxNetworkInfo::LinuxNetworkInfo(std::string root, double pollMs) : root_(std::move(root)) {
    state_ = read(root_);
    // Support is settled here once. If a later reading fails, supported_ stays true and the
    // queries throw that reading's error.
    supported_ = state_.ok;
    if (!supported_) return;
    loop_ = &Loop::current();
    timer_ = loop_->setInterval(pollMs, [this] { poll(); });
}

LinuxNetworkInfo::~LinuxNetworkInfo() {
    // The timer's callback holds this object, so it must not outlive it. loop_ is null when no
    // timer was started.
    if (loop_) loop_->clearTimer(timer_);
}

LinuxNetworkInfo::State LinuxNetworkInfo::read(const std::string& root) {
    State s;
    const fs::path base(root);
    std::string table4, table6;
    // The IPv4 table is required; a missing IPv6 table merely adds no routes. The parts have no
    // leading slash because an absolute right-hand path would replace the base.
    if (!readFile(base / "proc/net/route", table4)) {
        s.error = "cannot read " + (base / "proc/net/route").string();
        return s;
    }
    s.ok = true;
    std::vector<Route> routes = defaultRoutes4(table4);
    if (readFile(base / "proc/net/ipv6_route", table6)) {
        std::vector<Route> more = defaultRoutes6(table6);
        routes.insert(routes.end(), more.begin(), more.end());
    }
    double best = std::numeric_limits<double>::infinity();
    for (const Route& r : routes) {
        // With eth0 at 100 and wlan0 at 600, eth0 wins if it is up; if it is down, best stays
        // infinite and wlan0 is taken. On equal metrics the earlier route stays, so IPv4 goes
        // before IPv6.
        if (!isPlainName(r.interface) || r.metric >= best) continue;
        const fs::path dir = base / "sys/class/net" / r.interface;
        if (!isUp(dir)) continue;
        best = r.metric;
        s.reachable = true;
        s.interface = r.interface;
        s.mobile = isMobileDevice(dir);
    }
    return s;
}

void LinuxNetworkInfo::poll() {
    State next = read(root_);
    // The comparison covers the interface name and the error too, so a move from one interface to
    // another is announced even if the network stayed reachable. The new state is stored before
    // the dispatch, so listeners that query see it.
    if (next == state_) return;
    state_ = std::move(next);
    networkChanged.dispatch();
}

void LinuxNetworkInfo::check() const {
    if (!state_.ok) throw std::runtime_error(state_.error);
}

bool LinuxNetworkInfo::isReachable() const {
    check();
    return state_.reachable;
}

bool LinuxNetworkInfo::isMobileLink() const {
    check();
    return state_.mobile;
}

}  // namespace rt
