// The base of every loader: one load (or one save) of one url, settled once through a Deferred,
// with an optional time limit that starts with the work, not with the wait in the queue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lib/promise/Deferred.h"
#include "lib/promise/Promise.h"
#include "lib/utils/Queue.h"
#include "runtime/Loop.h"
#include "runtime/Value.h"

namespace lib {

class Log;

class LoaderBase : public std::enable_shared_from_this<LoaderBase> {
public:
    explicit LoaderBase(std::string url);
    virtual ~LoaderBase();
    LoaderBase(const LoaderBase&) = delete;
    LoaderBase& operator=(const LoaderBase&) = delete;

    // The gate shared by every loader over a URL.
    static const std::shared_ptr<Queue>& MAIN_QUEUE();

    std::string url;
    // Milliseconds; 0: no limit.
    std::uint32_t timelimit = 0;

    // The decoded value of the finished work; none in the base.
    virtual rt::Value getContent();
    // Waits for a slot of the loader's queue, then loads; the slot is given back once settled.
    virtual Promise queue();
    // Starts the work at once; the same promise as promise().
    virtual Promise load() = 0;
    Promise promise() const { return result.promise(); }
    // Ends the load with the Err "cancelled".
    virtual void cancel();
    bool settled() const { return settled_; }

    // Whether a failure value is an Err with this code.
    static bool hasCode(const rt::Value& error, const char* code);
    // A plain error value for a failure that is not an Err.
    static rt::Value errorValue(const std::string& message);

protected:
    // The queue this kind of loader passes through.
    virtual std::shared_ptr<Queue> gate() const { return MAIN_QUEUE(); }
    virtual void success(const rt::Value& value);
    virtual void failure(const rt::Value& error);
    // Releases the platform objects; the base holds none.
    virtual void clear() {}
    virtual void abort(const rt::Value& error);
    virtual void timeoutStart();
    virtual void timeoutStop();
    virtual void timeoutClear();

    std::weak_ptr<LoaderBase> weakSelf() { return weak_from_this(); }
    static const std::shared_ptr<Log>& log();

    Deferred result;
    rt::Loop::TimerId timer = 0;

private:
    bool settled_ = false;
};

}  // namespace lib
