/*
 * Exercises the offer wall slot, which picks one of its registered providers and opens it for a
 * user, with recording providers in place of real ones. Providers are added to the slot, may be
 * reordered by a list of configured names, and an open then lands either in the chosen provider's
 * record or in a log line. The log lines captured by the fixture are the second thing checked, so
 * a test that repeats a case clears them first. The banner API is checked as well, and is expected
 * to leave nothing in the log.
 */
#include <memory>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "lib/multiplatform/banners/BannersAPI.h"
#include "lib/multiplatform/offerwall/OfferWallAPI.h"
#include "lib/multiplatform/offerwall/services/OfferWallService.h"

namespace {

using namespace lib;
using servicestest::ServicesFixture;

// A provider named by its class name, keeping the users it opened for.
struct Provider : OfferWallService {
    Provider(std::string cls, std::optional<std::string> title = std::nullopt)
        : OfferWallService(std::move(title)), cls(std::move(cls)) {}
    std::string className() const override { return cls; }
    bool open(const std::string& userId) override {
        opened.push_back(userId);
        return true;
    }
    std::string cls;
    std::vector<std::string> opened;
};

class OfferWallTest : public ServicesFixture {
public:
    std::shared_ptr<OfferWallAPI> wall = std::make_shared<OfferWallAPI>();
    std::shared_ptr<Provider> alpha = std::make_shared<Provider>("OfferWallServiceAlpha");
    std::shared_ptr<Provider> beta = std::make_shared<Provider>("OfferWallServiceBeta", "Free bucks");

    // Reads the slot's current list, so it shows both which services `setProviders` kept and in
    // what order.
    std::vector<std::string> serviceNames() const {
        std::vector<std::string> names;
        for (const auto& s : wall->services()) names.push_back(s->name());
        return names;
    }
};

TEST_F(OfferWallTest, WithoutProvidersNothingOpensWhateverTheNames) {
    for (const std::vector<std::string>& names : {std::vector<std::string>{}, {"Alpha", "Beta"}}) {
        lines.clear();
        wall->setProviders(names);
        EXPECT_FALSE(wall->isAvailable());
        EXPECT_TRUE(wall->services().empty());
        wall->open(12, 345);
        EXPECT_TRUE(logged("open: no provider"));
    }
}

TEST_F(OfferWallTest, ProvidersFollowTheConfiguredOrder) {
    wall->addService(alpha);
    wall->addService(beta);
    EXPECT_EQ(alpha->parentAPI, wall.get());
    EXPECT_EQ(wall->providers(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(serviceNames(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_TRUE(wall->isAvailable());
    EXPECT_EQ(wall->getService("Beta"), beta);
    EXPECT_EQ(wall->getService("Gamma"), nullptr);

    // Gamma has no registered service and is skipped, so Beta comes first and is the one an open
    // without a provider uses.
    wall->setProviders({"Gamma", "Beta", "Alpha"});
    EXPECT_EQ(serviceNames(), (std::vector<std::string>{"Beta", "Alpha"}));
    wall->open(12, 345);
    EXPECT_EQ(beta->opened, std::vector<std::string>{"12-345"});
    EXPECT_TRUE(logged("open: using Beta"));
    // A provider passed in wins over the order: Alpha opens although Beta is still first.
    wall->open("s1", "m2", alpha);
    EXPECT_EQ(alpha->opened, std::vector<std::string>{"s1-m2"});

    wall->setProviders({"Gamma"});
    EXPECT_FALSE(wall->isAvailable());
    wall->open(12, 345);
    EXPECT_TRUE(logged("open: no provider"));
    // Still the one open from before; with only Gamma configured, registered services are not used
    // as a fallback.
    EXPECT_EQ(beta->opened.size(), 1u);
}

TEST_F(OfferWallTest, AProviderIsTitledByItsNameUnlessGivenATitle) {
    EXPECT_EQ(alpha->name(), "Alpha");
    EXPECT_EQ(alpha->title(), "Alpha");
    EXPECT_EQ(beta->title(), "Free bucks");
    OfferWallService base;
    EXPECT_EQ(base.name(), "");
    EXPECT_FALSE(base.open("1-2"));
}

TEST_F(OfferWallTest, AProviderAskingForARefreshReachesTheSlotSignal) {
    wall->addService(alpha);
    int refreshes = 0;
    wall->signalUpdateRequired.add([&refreshes] { ++refreshes; });
    alpha->signalUpdateRequired.dispatch();
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(logged("dispatchUpdateRequired"));

    // The provider outlives the slot here, so its signal must not reach the destroyed slot.
    wall.reset();
    alpha->signalUpdateRequired.dispatch();  // the slot is gone: nothing to relay to
}

TEST_F(OfferWallTest, BannersDoNothing) {
    BannersAPI banners;
    banners.insert();
    banners.remove();
    EXPECT_TRUE(lines.empty());
}

}  // namespace
