/*
 * Keeps a value tree in memory and, on a save, replaces the runtime store's content with a stamped
 * copy of it. Asynchronous saves share one Deferred and one timer. The timer's write and a direct
 * write both run through saveToDisk, which cancels the timer and settles that Deferred, so a
 * direct save also completes a waiting burst.
 */
#include "lib/utils/LocalData.h"

#include "lib/log/Log.h"
#include "lib/utils/ObjectUtils.h"
#include "runtime/fs/KeyValueStore.h"

namespace lib {

namespace {

const std::shared_ptr<Log>& log() {
    static const auto logger = Log::usingClass("lib.utils::LocalData");
    return logger;
}

rt::Value errorOf(const std::string& message) {
    return rt::Value(std::make_shared<rt::Error>(message));
}

}  // namespace

std::shared_ptr<LocalData> LocalData::create(std::string name) {
    return std::shared_ptr<LocalData>(new LocalData(std::move(name)));
}

LocalData::LocalData(std::string name_) : name(std::move(name_)) {
    std::string why;
    store_ = rt::KeyValueStore::open(name, &why);
    if (!store_) {
        log()->error("init: could not load the store", name, why);
        return;
    }
    // A corrupt file was moved aside: the store starts empty and saves as usual.
    if (!why.empty()) log()->error("init: could not load the store", name, why);
    // The deep copy keeps edits to nested values out of the store's own content.
    _data = ObjectUtils::extend(true, rt::Value::object(), store_->data());
}

Promise LocalData::load() {
    return Promise::resolvedWith(_data);
}

Promise LocalData::save(bool async) {
    if (!async) {
        rt::Value error = saveToDisk();
        return error.isUndefined() ? Promise::resolvedWith(true) : Promise::rejectedWith(error);
    }
    if (!pending_) {
        pending_.emplace();
        timerLoop_ = &rt::Loop::current();
        // The callback holds a strong reference, so the object lives until the delayed write has
        // run.
        timer_ = timerLoop_->setTimeout(SAVE_DELAY_MS, [self = shared_from_this()] {
            // This timer has fired, so its id is dropped before saveToDisk calls cancelTimer.
            self->timer_ = 0;
            self->saveToDisk();
        });
    }
    return pending_->promise();
}

void LocalData::clear() {
    _data = rt::Value::object();
    if (!store_) {
        log()->error("clear: failed", name, "the store is not open");
        return;
    }
    rt::FileResult r = store_->clear();
    if (!r.ok) log()->error("clear: failed", name, r.error);
}

void LocalData::stamp(rt::Object&) const {}

const rt::Value* LocalData::storeContent() const {
    return store_ ? &store_->data() : nullptr;
}

rt::Value LocalData::stampedCopy() const {
    rt::Value copy = rt::Value::object();
    // Only the top level is copied: a key added by stamp stays out of _data, while nested objects
    // remain shared.
    for (const auto& [key, value] : _data.asObject()) copy.set(key, value);
    stamp(copy.asObject());
    return copy;
}

void LocalData::cancelTimer() {
    if (timer_ && timerLoop_ == &rt::Loop::current()) timerLoop_->clearTimer(timer_);
    timer_ = 0;
    timerLoop_ = nullptr;
}

rt::Value LocalData::saveToDisk() {
    cancelTimer();
    rt::Value error;
    if (!store_) {
        error = errorOf("store not open: " + name);
    } else {
        rt::Object& content = store_->data().asObject();
        // The whole content is replaced, so keys removed from _data disappear from the store too.
        content = std::move(stampedCopy().asObject());
        rt::FileResult r = store_->flush();
        if (!r.ok) error = errorOf(r.error);
    }
    if (!error.isUndefined()) log()->error("save: failed", name, error);
    if (pending_) {
        // pending_ is emptied before settling, so a save made from a callback starts a new burst
        // instead of joining the finished one.
        Deferred settled = *pending_;
        pending_.reset();
        if (error.isUndefined())
            settled.resolve(true);
        else
            settled.reject(error);
    }
    return error;
}

}  // namespace lib
