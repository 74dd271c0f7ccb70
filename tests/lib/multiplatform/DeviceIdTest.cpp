/*
 * Checks which device id a provider settles on and at what simulated time. Creating a provider
 * already starts its request, so the tests set up the fake attribution SDK and advertising-id
 * extension first, then move the clock with loop.advance and let pending continuations run with
 * runUntilIdle before they read the promise. The desktop tests work differently: they make several
 * devices one after another, and the id passes between them through the local store under the
 * storage root.
 */
#include <memory>
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

#include "DeviceFakes.h"
#include "lib/multiplatform/device/DeviceAPIDesktop.h"
#include "lib/multiplatform/device/id/DeviceIDProvider.h"
#include "lib/multiplatform/device/id/DeviceIdProviderAdvertisingId.h"
#include "lib/multiplatform/device/id/DeviceIdProviderDesktop.h"
#include "lib/multiplatform/device/id/DeviceIdProviderPlayStoreAdjust.h"
#include "lib/utils/LocalData.h"
#include "support/ValueEquality.h"

namespace devicetest {
namespace {

using lib::DeviceIDProvider;

TEST_F(DeviceFixture, APlainProviderAnswersNullAtOnce) {
    auto provider = DeviceIDProvider::create();
    loop.runUntilIdle();
    ASSERT_TRUE(provider->promise());
    EXPECT_TRUE(provider->promise()->resolved());
    EXPECT_TRUE(provider->promise()->completionValue().isNull());
}

// One row of the provider race, with times in milliseconds from creation. An sdkAnswer of
// "limited" or "" counts as no id and hands over to the advertising id, and a "denied" status
// makes that one null.
struct Chain {
    const char* name;
    std::optional<double> sdkAfter;  // nullopt: the SDK never answers
    const char* sdkAnswer;
    std::optional<double> statusAfter;  // nullopt: the authorisation never answers
    const char* status;
    rt::Value expected;
    double settlesAt;
};
void PrintTo(const Chain& c, std::ostream* os) { *os << c.name; }

class IdChain : public DeviceFixture, public ::testing::WithParamInterface<Chain> {};

// The attribution provider with its advertising-id fallback, both created at 0 ms.
TEST_P(IdChain, TheAnswerAndWhenItComes) {
    const Chain& c = GetParam();
    auto sdk = std::make_shared<FakeAttributionSdk>();
    sdk->answerAfterMs = c.sdkAfter;
    sdk->answer = c.sdkAnswer;
    auto ads = std::make_shared<FakeAdvertisingId>();
    ads->statusAfterMs = c.statusAfter;
    ads->status = c.status;
    auto provider = DeviceIDProvider::create<lib::DeviceIdProviderPlayStoreAdjust>(sdk, ads);
    lib::Promise id = provider->id();

    loop.advance(c.settlesAt - 1);
    EXPECT_FALSE(id.completed());
    loop.advance(1);
    loop.runUntilIdle();
    ASSERT_TRUE(id.resolved());
    EXPECT_EQ(id.completionValue(), c.expected);
    // Both sources are asked once in each row, even where the SDK's own id wins: the fallback
    // starts alongside the SDK, not after it has failed.
    EXPECT_EQ(sdk->requests, 1);
    EXPECT_EQ(ads->authorisations, 1);
}

// A silent SDK is given up at 60000 ms, and a silent fallback at 30000 ms counted from creation:
// with the SDK answering "limited" at 1000 the null comes at 30000, not 31000. In the slow row the
// SDK is done at 1000, but the id waits for the fallback until 5000.
INSTANTIATE_TEST_SUITE_P(
    Answers, IdChain,
    ::testing::Values(Chain{"sdkId", 500, "adjust-id", 0, "authorised", "adjust-id", 500},
                      Chain{"limitedTakesTheFallbackAtOnce", 1000, "limited", 0, "authorised", "ad-id", 1000},
                      Chain{"emptyTakesTheFallback", 1000, "", 0, "authorised", "ad-id", 1000},
                      Chain{"limitedWaitsForASlowFallback", 1000, "limited", 5000, "authorised", "ad-id", 5000},
                      Chain{"silenceAndRefusalGiveNull", std::nullopt, "", 0, "denied", nullptr, 60000},
                      Chain{"silenceTakesTheFallbackAtTheLimit", std::nullopt, "", 0, "authorised", "ad-id", 60000},
                      Chain{"theFallbackHasItsOwnLimit", 1000, "limited", std::nullopt, "", nullptr, 30000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceFixture, OneRequestPerRunWhateverTheCallers) {
    auto sdk = std::make_shared<FakeAttributionSdk>();
    sdk->answerAfterMs = 10;
    sdk->answer = "adjust-id";
    lib::DeviceAPI device(nullptr);
    device.idProvider =
        DeviceIDProvider::create<lib::DeviceIdProviderPlayStoreAdjust>(sdk, std::make_shared<FakeAdvertisingId>());
    lib::Promise first = device.getDeviceId();
    lib::Promise second = device.getDeviceId();
    EXPECT_TRUE(first == second);
    loop.advance(10);
    loop.runUntilIdle();
    // Asking again after the answer still gives the first promise, so the SDK is not asked a
    // second time.
    EXPECT_TRUE(device.getDeviceId() == first);
    EXPECT_EQ(first.completionValue(), rt::Value("adjust-id"));
    EXPECT_EQ(sdk->requests, 1);
    EXPECT_TRUE(logged("id: cached"));
    EXPECT_TRUE(logged("getId: Google ADID adjust-id"));
}

TEST_F(DeviceFixture, AnAdvertisingIdExtensionThatFailsLeavesItToTheLimit) {
    const struct {
        const char* name;
        std::shared_ptr<FakeAdvertisingId> extension;
    } cases[] = {{"failing", std::make_shared<FakeAdvertisingId>()}, {"absent", nullptr}};
    cases[0].extension->failOnRequest = true;
    for (const auto& c : cases) {
        // The clock is not reset between the cases. Each provider counts its 30000 ms from its own
        // creation, so the second limit falls 60000 ms into the test.
        auto provider = DeviceIDProvider::create<lib::DeviceIdProviderAdvertisingId>(c.extension);
        lib::Promise id = provider->id();
        loop.advance(29999);
        EXPECT_FALSE(id.completed()) << c.name;
        loop.advance(1);
        loop.runUntilIdle();
        EXPECT_TRUE(id.resolved()) << c.name;
        EXPECT_TRUE(id.completionValue().isNull()) << c.name;
    }
    EXPECT_TRUE(logged("getId: failed"));
}

TEST_F(DeviceFixture, ARefusalIsLoggedAndAnAuthorisedIdIsTaken) {
    auto refused = std::make_shared<FakeAdvertisingId>();
    refused->status = "denied";
    // The provider pointer is dropped at the end of this statement, yet the promise must still
    // settle, and with null at once instead of after the limit.
    auto refusedId = DeviceIDProvider::create<lib::DeviceIdProviderAdvertisingId>(refused)->id();
    auto granted = DeviceIDProvider::create<lib::DeviceIdProviderAdvertisingId>(std::make_shared<FakeAdvertisingId>());
    loop.runUntilIdle();
    EXPECT_TRUE(refusedId.completionValue().isNull());
    EXPECT_TRUE(logged("getId: tracking refused by user"));
    EXPECT_EQ(granted->id().completionValue(), rt::Value("ad-id"));
    EXPECT_TRUE(logged("getId: device ID: ad-id"));
}

class DesktopId : public DeviceFixture {
public:
    // The id of a new run: a desktop device made afresh, asked once and given one turn.
    rt::Value run() {
        // The device is not kept between runs, so an id that comes back in the next run must have
        // gone through the store.
        auto device = std::make_shared<lib::DeviceAPIDesktop>(nullptr, "cw", "", app);
        lib::Promise id = device->getDeviceId();
        loop.runUntilIdle();
        EXPECT_TRUE(id.resolved());
        return id.completionValue();
    }
};

TEST_F(DesktopId, AnInstallIdThatStaysFromRunToRun) {
    const rt::Value first = run();
    EXPECT_TRUE(lib::DeviceIdProviderDesktop::isInstallId(first)) << first.toString();
    EXPECT_EQ(run(), first);

    // Another install (another storage folder) has another id.
    rt::Files::setStorageRoot((root / "other").string());
    std::filesystem::create_directories(root / "other");
    EXPECT_NE(run(), first);
}

TEST_F(DesktopId, AnUnusableStoredIdIsReplaced) {
    for (const rt::Value& stored : {rt::Value(42), rt::Value(""), rt::Value("ABCDEF")}) {
        {
            // The inner block drops this store handle before run() opens the store for itself.
            // From the second round on, set() also overwrites the valid id left by the round
            // before.
            auto store = lib::LocalData::create(lib::DeviceIdProviderDesktop::STORE);
            store->data().set(lib::DeviceIdProviderDesktop::KEY, stored);
            store->save(false);
        }
        const rt::Value id = run();
        EXPECT_TRUE(lib::DeviceIdProviderDesktop::isInstallId(id)) << stored.toString();
        // The replacement has to be saved as well: a second run must find it, not make another.
        EXPECT_EQ(run(), id);
    }
}

}  // namespace
}  // namespace devicetest
