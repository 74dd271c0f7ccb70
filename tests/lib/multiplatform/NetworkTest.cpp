/*
 * Checks how the network service turns an extension's answers into a connected and a Wi-Fi state,
 * and how the Linux extension gets those answers from files. The first group of tests drives the
 * service with a fake whose fields are set before its change event is dispatched by hand. The
 * second builds a small file tree, reads it directly or lets the service poll it, and moves time
 * with the test loop. In both groups a test that watches the service collects each announced state
 * in one list, so the order and number of announcements can be checked.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "ServicesFixture.h"
#include "lib/multiplatform/network/NetworkAPI.h"
#include "lib/multiplatform/network/NetworkAPIAndroid.h"
#include "runtime/extensions/LinuxNetworkInfo.h"
#include "support/TestFolder.h"

namespace {

using namespace lib;
using servicestest::ServicesFixture;
namespace fs = std::filesystem;

// A network-information extension whose answers the test sets.
struct FakeNetworkInfo : rt::NetworkInfo {
    bool supported = true;
    bool reachable = true;
    bool mobile = false;
    // Makes both link questions throw while isSupported still answers, so a reading can fail on an
    // extension that is otherwise in use.
    bool fail = false;
    bool isSupported() const override { return supported; }
    bool isReachable() const override {
        if (fail) throw std::runtime_error("radio off");
        return reachable;
    }
    bool isMobileLink() const override {
        if (fail) throw std::runtime_error("radio off");
        return mobile;
    }
};

class NetworkTest : public ServicesFixture {
public:
    std::shared_ptr<FakeNetworkInfo> ext = std::make_shared<FakeNetworkInfo>();
    std::vector<bool> changes;
    // The listener captures the fixture, so each announcement is appended to changes, repeated
    // values included.
    void watch(NetworkAPI& n) {
        n.signalChanged.add([this](bool connected) { changes.push_back(connected); });
    }
};

// The base class answers no to both questions, and dispose must drop the listeners others have
// added.
TEST_F(NetworkTest, TheDefaultIsNeverConnected) {
    NetworkAPI network;
    EXPECT_FALSE(network.isConnected());
    EXPECT_FALSE(network.isConnectedWifi());
    network.signalChanged.add([](bool) {});
    network.dispose();
    EXPECT_EQ(network.signalChanged.numListeners(), 0u);
}

TEST_F(NetworkTest, AnswersFromTheExtensionAndAnnouncesEveryChange) {
    struct Case {
        bool reachable, mobile;
        bool connected, wifi;
    };
    // Wi-Fi means reachable and not mobile. In the third row the link is not mobile, yet Wi-Fi is
    // false because nothing is reachable.
    const Case cases[] = {
        {true, false, true, true},
        {true, true, true, false},
        {false, false, false, false},
        {false, true, false, false},
    };
    for (const auto& c : cases) {
        ext->reachable = c.reachable;
        ext->mobile = c.mobile;
        // The service is built after the fields are set, as it takes its first state from the
        // extension without waiting for an event.
        NetworkAPIAndroid network(ext);
        EXPECT_EQ(network.isConnected(), c.connected) << c.reachable << c.mobile;
        EXPECT_EQ(network.isConnectedWifi(), c.wifi) << c.reachable << c.mobile;
    }

    ext->reachable = true;
    ext->mobile = false;
    NetworkAPIAndroid network(ext);
    watch(network);
    ext->mobile = true;
    ext->networkChanged.dispatch();  // same reachability, another link
    // The service was connected before and still is, but it announces again, because the kind of
    // link has changed and listeners may depend on that.
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_FALSE(network.isConnectedWifi());
    ext->reachable = false;
    ext->networkChanged.dispatch();
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(network.isConnected());
    // The log gives reachability first and the mobile flag second.
    EXPECT_TRUE(logged("onNetworkChanged: false true"));
}

TEST_F(NetworkTest, AFailingExtensionKeepsTheLastState) {
    ext->mobile = true;
    NetworkAPIAndroid network(ext);
    watch(network);
    // Failing starts only after the service has read a connected mobile link, so there is a state
    // to keep. The event is still announced, with that old state.
    ext->fail = true;
    ext->networkChanged.dispatch();
    EXPECT_TRUE(logged("update failed"));
    EXPECT_TRUE(network.isConnected());
    EXPECT_FALSE(network.isConnectedWifi());
    EXPECT_EQ(changes, std::vector<bool>{true});
}

// reachable is false here to show that an unsupported extension is not asked for its state. A
// missing extension gives the same answers, so the game does not treat an unknown network as
// offline.
TEST_F(NetworkTest, WithoutTheExtensionItCountsAsConnectedOnWifi) {
    ext->supported = false;
    ext->reachable = false;
    NetworkAPIAndroid unsupported(ext);
    NetworkAPIAndroid none(nullptr);
    // The casts give both pointers the base type, which the braced list needs to deduce a single
    // element type.
    for (NetworkAPI* n : {static_cast<NetworkAPI*>(&unsupported), static_cast<NetworkAPI*>(&none)}) {
        EXPECT_TRUE(n->isConnected());
        EXPECT_TRUE(n->isConnectedWifi());
    }
    // An unsupported extension does not get a listener at all.
    EXPECT_EQ(ext->networkChanged.numListeners(), 0u);
}

TEST_F(NetworkTest, DisposeStopsListening) {
    auto network = std::make_shared<NetworkAPIAndroid>(ext);
    watch(*network);
    network->dispose();
    EXPECT_EQ(ext->networkChanged.numListeners(), 0u);
    ext->networkChanged.dispatch();
    EXPECT_TRUE(changes.empty());

    // A service dropped without dispose stops listening too.
    auto other = std::make_shared<NetworkAPIAndroid>(ext);
    other.reset();
    EXPECT_EQ(ext->networkChanged.numListeners(), 0u);
}

// A tree shaped like /proc and /sys, with the route tables and interface folders a test writes.
class LinuxNetworkTest : public NetworkTest {
public:
    void SetUp() override {
        NetworkTest::SetUp();
        root = testsupport::testFolder("cw-net");
        // Clears what an interrupted run may have left. The folder for the route tables is then
        // made empty, and a test that writes no table relies on that.
        fs::remove_all(root);
        fs::create_directories(root / "proc/net");
    }
    void TearDown() override {
        fs::remove_all(root);
        NetworkTest::TearDown();
    }

    // Makes the parent folders as needed and replaces earlier content, so a test can change a file
    // halfway through.
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    // IPv4 default routes "iface metric", one a line.
    void routes(const std::vector<std::pair<std::string, int>>& defaults) {
        // The fixed eth0 row has a nonzero destination and is therefore no default route. With an
        // empty list the table still has a row, which the reader must not take for a way out.
        std::string table =
            "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
            "eth0\t0002A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
        for (const auto& [iface, metric] : defaults)
            table += iface + "\t00000000\t0102A8C0\t0003\t0\t0\t" + std::to_string(metric) +
                     "\t00000000\t0\t0\t0\n";
        write("proc/net/route", table);
    }
    void device(const std::string& iface, const std::string& operstate, const std::string& devtype = "") {
        write("sys/class/net/" + iface + "/operstate", operstate + "\n");
        // The flags are the same for every device, so the cases differ only in operstate and
        // devtype. That lets tun0, whose state is "unknown", still count as running.
        write("sys/class/net/" + iface + "/flags", "0x1043\n");
        write("sys/class/net/" + iface + "/uevent",
              "INTERFACE=" + iface + "\n" + (devtype.empty() ? "" : "DEVTYPE=" + devtype + "\n"));
    }
    rt::LinuxNetworkInfo::State read() const { return rt::LinuxNetworkInfo::read(root.string()); }

    fs::path root;
};

TEST_F(LinuxNetworkTest, ReadsTheLinkOfTheBestDefaultRoute) {
    device("eth0", "up");
    device("wlan0", "up", "wlan");
    device("wwan0", "up", "wwan");
    device("tun0", "unknown");
    device("usb0", "down");
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> defaults;
        bool reachable, mobile;
        const char* interface;
    };
    // The lowest metric wins among usable interfaces. In "down one skipped", usb0 has the better
    // metric 10 but is down, so wwan0 with 700 is taken and the link is mobile.
    const Case cases[] = {
        {"no default route", {}, false, false, ""},
        {"wired", {{"eth0", 100}}, true, false, "eth0"},
        {"wireless", {{"wlan0", 600}}, true, false, "wlan0"},
        {"mobile broadband", {{"wwan0", 700}}, true, true, "wwan0"},
        {"lowest metric wins", {{"wwan0", 700}, {"wlan0", 600}}, true, false, "wlan0"},
        {"tunnel without state but running", {{"tun0", 50}}, true, false, "tun0"},
        {"interface down", {{"usb0", 10}}, false, false, ""},
        {"down one skipped", {{"usb0", 10}, {"wwan0", 700}}, true, true, "wwan0"},
        {"missing interface folder", {{"eth9", 10}}, false, false, ""},
        {"name that is not a plain folder name", {{"..", 10}}, false, false, ""},
    };
    for (const auto& c : cases) {
        routes(c.defaults);
        auto s = read();
        // Having no usable route is a valid reading and not a failure, so ok stays true even in
        // the rows that are unreachable.
        EXPECT_TRUE(s.ok) << c.what;
        EXPECT_EQ(s.reachable, c.reachable) << c.what;
        EXPECT_EQ(s.mobile, c.mobile) << c.what;
        EXPECT_EQ(s.interface, c.interface) << c.what;
    }
}

TEST_F(LinuxNetworkTest, ReadsIpv6DefaultRoutes) {
    // The IPv4 table exists but has no default route, so the result can only come from the IPv6
    // table.
    routes({});
    device("wwan0", "up", "wwan");
    // An all-zero destination with prefix length 00 marks a default route. Both rows have it, but
    // the one on lo must be passed over in favour of wwan0.
    const std::string zero(32, '0');
    write("proc/net/ipv6_route",
          zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200       lo\n" +
              zero + " 00 " + zero + " 00 fe800000000000000000000000000001 00000400 00000001 00000000 00000003    wwan0\n");
    auto s = read();
    EXPECT_TRUE(s.reachable);
    EXPECT_TRUE(s.mobile);
    EXPECT_EQ(s.interface, "wwan0");
}

// The setup writes no route table. The extension then reports itself unsupported and throws when
// asked anyway, and the service falls back to connected on Wi-Fi.
TEST_F(LinuxNetworkTest, WithoutARouteTableItIsUnsupported) {
    rt::LinuxNetworkInfo info(root.string());
    EXPECT_FALSE(info.isSupported());
    EXPECT_THROW(info.isReachable(), std::runtime_error);
    NetworkAPIAndroid network(std::make_shared<rt::LinuxNetworkInfo>(root.string()));
    EXPECT_TRUE(network.isConnected());
    EXPECT_TRUE(network.isConnectedWifi());
}

TEST_F(LinuxNetworkTest, TheServiceFollowsTheTreeOnEveryPoll) {
    device("eth0", "up");
    device("wwan0", "up", "wwan");
    routes({{"eth0", 100}});
    auto info = std::make_shared<rt::LinuxNetworkInfo>(root.string());
    ASSERT_TRUE(info->isSupported());
    NetworkAPIAndroid network(info);
    watch(network);
    EXPECT_TRUE(network.isConnected());
    EXPECT_TRUE(network.isConnectedWifi());

    // Three polls find the same state, so polling alone must not announce anything.
    loop.advance(rt::LinuxNetworkInfo::POLL_MS * 3);
    EXPECT_TRUE(changes.empty()) << "nothing changed";

    device("eth0", "down");
    // Stops one millisecond short of the next poll to show that a changed file is noticed only
    // when the interval is complete.
    loop.advance(rt::LinuxNetworkInfo::POLL_MS - 1);
    EXPECT_TRUE(changes.empty()) << "not polled yet";
    loop.advance(1);
    EXPECT_EQ(changes, std::vector<bool>{false});
    EXPECT_FALSE(network.isConnected());

    // eth0 keeps the better metric but is still down, so the reading moves on to wwan0 and the
    // service is connected again, now over a mobile link.
    routes({{"eth0", 100}, {"wwan0", 700}});
    loop.advance(rt::LinuxNetworkInfo::POLL_MS);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    EXPECT_TRUE(network.isConnected());
    EXPECT_FALSE(network.isConnectedWifi());

    // Deleting the table makes the next reading fail. The service announces once more with its old
    // state, hence the second true in a row.
    fs::remove(root / "proc/net/route");
    loop.advance(rt::LinuxNetworkInfo::POLL_MS);
    EXPECT_EQ(changes, (std::vector<bool>{false, true, true})) << "a failed reading keeps the state";
    EXPECT_TRUE(logged("update failed"));
    EXPECT_FALSE(network.isConnectedWifi());

    // eth0 is up again but has no default route, so the link stays mobile. The state equals the
    // one before the failure, yet recovering from a failed reading is announced as a fourth
    // change.
    routes({{"wwan0", 700}});
    device("eth0", "up");
    loop.advance(rt::LinuxNetworkInfo::POLL_MS);
    EXPECT_EQ(changes.size(), 4u);
    EXPECT_FALSE(network.isConnectedWifi());
}

}  // namespace
