// The rating prompt: asks the player to rate the game now and then and remembers the answer in
// the store "rating". A player who rated or refused for good is not asked again; "later" asks
// again more than three days on, at most three times.
#pragma once

#include <memory>
#include <string>

#include "lib/multiplatform/ExternalBaseAPI.h"
#include "lib/promise/Promise.h"

namespace lib {

class LocalData;

class RatingAPI : public ExternalBaseAPI {
public:
    static constexpr const char* CHOICE_RATE = "rate";
    static constexpr const char* CHOICE_LATER = "later";
    static constexpr const char* CHOICE_NEVER = "never";
    static constexpr double REJECTS_INTERVAL = 259200000;
    static constexpr int REJECTS_MAX = 3;

    // Reads the store and fills its missing defaults in memory.
    explicit RatingAPI(std::string appId = "");

    // The application's store id.
    std::string appId;

    // Neither rated nor refused for good, fewer than three "later"s, the last one more than
    // three days ago.
    bool canRate() const;
    // Asks with the device's choice dialog (answers in the order rate, later, never) and records
    // the choice; a failing dialog fails the promise and records nothing.
    virtual Promise show(const std::string& title, const std::string& message, const std::string& rate,
                         const std::string& later, const std::string& never);

protected:
    // Records the choice, reports it to analytics and saves the store; returns the choice.
    std::string saveSelectedOption(const std::string& choice);

    std::shared_ptr<LocalData> _shared;
};

}  // namespace lib
