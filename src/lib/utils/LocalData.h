// A named local store: a tree of values kept in the runtime's key-value store of that name from
// one run to the next. Callers change `data()` in place and then ask for a save; asynchronous
// saves within 10 ms of the first share one write.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lib/promise/Promise.h"
#include "runtime/Loop.h"
#include "runtime/Value.h"

namespace rt {
class KeyValueStore;
}

namespace lib {

class LocalData : public std::enable_shared_from_this<LocalData> {
public:
    // The delay of the shared write of asynchronous saves.
    static constexpr double SAVE_DELAY_MS = 10;

    // Opens the runtime store of `name` and copies its content deeply. A corrupt store file is
    // logged and kept aside, and the store starts empty. A store that cannot be opened is logged
    // and the store works in memory only (every write then fails).
    static std::shared_ptr<LocalData> create(std::string name);
    virtual ~LocalData() = default;
    LocalData(const LocalData&) = delete;
    LocalData& operator=(const LocalData&) = delete;

    // The store name, also the name of the runtime store.
    const std::string name;

    // The live data object.
    const rt::Value& data() const { return _data; }

    // Fulfilled with the data object.
    virtual Promise load();
    // async: the shared write 10 ms after the first call of a burst, fulfilled with true or
    // rejected with the write's error. Not async: writes at once (settling a pending save
    // with the same outcome) and gives an already settled promise of that outcome.
    virtual Promise save(bool async = true);
    // Replaces the data object with an empty one and empties the runtime store. A pending save
    // stays pending and writes the empty object.
    virtual void clear();

protected:
    explicit LocalData(std::string name);

    // Adds to a copy of the data object what the written copies carry beyond its keys.
    virtual void stamp(rt::Object& copy) const;
    // The keys of the data object, plus the stamp, as one plain object that shares the values.
    rt::Value stampedCopy() const;
    // The runtime store's content as last read or written, or null when it is not open.
    const rt::Value* storeContent() const;

    rt::Value _data = rt::Value::object();

private:
    // Writes the data into the runtime store at once and settles the pending save; the error
    // value on failure, undefined on success.
    rt::Value saveToDisk();
    void cancelTimer();

    std::shared_ptr<rt::KeyValueStore> store_;
    std::optional<Deferred> pending_;
    rt::Loop::TimerId timer_ = 0;
    rt::Loop* timerLoop_ = nullptr;
};

}  // namespace lib
