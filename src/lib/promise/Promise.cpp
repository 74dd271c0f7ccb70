/*
 * Builds the chaining steps and the combinators on then, which hands each registration to the
 * resolver shared by all copies of a promise. Steps that only watch an outcome, such as always and
 * log, return or rethrow what they received so that the chain carries on with it. The combinators
 * pass their input through when, so adapters see the list as well as its entries; all, some and
 * map then count arrivals in a heap-allocated State that their callbacks keep alive. Those
 * counters need no lock, since the callbacks run one after another on the callback queue.
 */
#include "lib/promise/Promise.h"

#include <algorithm>
#include <vector>

#include "lib/log/Log.h"
#include "lib/promise/CancellationError.h"
#include "lib/promise/Resolver.h"
#include "lib/utils/functions/nextTick.h"
#include "runtime/Loop.h"

namespace lib {

namespace {

// Allocated once and never freed, so the list stays usable while other static objects are being
// destroyed.
std::vector<rt::Value>& adapters() {
    static auto* list = new std::vector<rt::Value>();
    return *list;
}

std::vector<rt::Value>& loggers() {
    static auto* list = new std::vector<rt::Value>();
    return *list;
}

// Values that are not functions are dropped silently, which lets the callers of these lists use
// asFunction on each entry without a check. Order of first registration is kept.
void addOnce(std::vector<rt::Value>& list, const rt::Value& fn) {
    if (!fn.isFunction()) return;
    for (const auto& f : list)
        if (f.strictEquals(fn)) return;
    list.push_back(fn);
}

void removeFrom(std::vector<rt::Value>& list, const rt::Value& fn) {
    std::erase_if(list, [&](const rt::Value& f) { return f.strictEquals(fn); });
}

[[noreturn]] void raiseError(const char* message) {
    throw rt::Thrown(std::make_shared<rt::Error>(message));
}

rt::Value newError(const char* message) {
    return rt::Value(std::make_shared<rt::Error>(message));
}

bool isErrorObject(const rt::Value& v) {
    return v.is<rt::Error>();
}

// An error object raised by fn goes to the rethrow; any other raised value propagates.
void rethrowingErrors(const std::function<void()>& fn) {
    try {
        fn();
    } catch (...) {
        rt::Value e = rt::valueOfException(std::current_exception());
        // Inside a then callback this raised value becomes the rejection of the derived promise
        // and so replaces the outcome that was to be passed on.
        if (!isErrorObject(e)) throw rt::Thrown(e);
        Promise::scheduleRethrowError(e);
    }
}

// Throws straight at the caller, not through a promise. A thenable is let through because its
// content is unknown until it settles; entriesOf checks the list again then.
void checkList(const rt::Value& list) {
    if (!list.isArray() && !Promise::isThenable(list))
        raiseError("Invalid parameter: expected an Array or Promise of an Array.");
}

void checkFunction(const DeclaredFunction& fn) {
    if (!fn) raiseError("Invalid parameter: expected a function.");
}

// The entries of a list that arrived through `when`. Undefined entries stand for the missing entries of
// a sparse list.
const rt::Array& entriesOf(const rt::Value& list) {
    // This runs inside a then callback, so the error turns into a rejection of the combinator's
    // promise.
    if (!list.isArray()) raiseError("Invalid parameter: expected an Array or Promise of an Array.");
    return list.asArray();
}

// Gives the number of outcomes to wait for: a list of 1, undefined, 3 counts 2. The loops that
// register callbacks must skip the same undefined entries, or the counters would never reach their
// target.
std::size_t presentCount(const rt::Array& entries) {
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [](const rt::Value& v) { return !v.isUndefined(); }));
}

}  // namespace

Promise::Promise(std::shared_ptr<Resolver> resolver) : resolver_(std::move(resolver)) {}

// A promise travels inside a value as its resolver, so the promise made here compares equal to the
// one that was converted.
std::optional<Promise> Promise::fromValue(const rt::Value& value) {
    if (auto r = value.as<Resolver>()) return Promise(std::move(r));
    return std::nullopt;
}

Promise::operator rt::Value() const {
    return rt::Value(resolver_);
}

Promise Promise::then(Callback onFulfilled, Callback onRejected, ProgressCallback onProgress) const {
    return resolver_->then(std::move(onFulfilled), std::move(onRejected), std::move(onProgress));
}

Promise Promise::after(Callback onAfter) const {
    return then(onAfter, onAfter);
}

// The callback gets undefined instead of the outcome. Rejections have to be thrown again, because
// a normal return from a rejection callback would fulfil the derived promise.
Promise Promise::always(Callback onCompleted) const {
    return then(
        [onCompleted](const rt::Value& value) {
            rethrowingErrors([&] { onCompleted(rt::Value()); });
            return value;
        },
        [onCompleted](const rt::Value& reason) -> rt::Value {
            rethrowingErrors([&] { onCompleted(rt::Value()); });
            throw rt::Thrown(reason);
        });
}

// Neither callback returns anything, so a rejection too ends as a fulfilment with undefined.
Promise Promise::silent() const {
    return then([](const rt::Value& value) { Log::using_("Promise")->debug("silent: success", value); },
                [](const rt::Value& reason) { Log::using_("Promise")->debug("silent: error", reason); });
}

Promise Promise::using_(const rt::Value& value) const {
    return then([value] { return value; });
}

// Rejects only this promise's resolver: work already started goes on, and its later attempt to
// settle is ignored. A promise that has already completed keeps its outcome.
void Promise::cancel(const rt::Value& reason) const {
    if (resolver_->completed()) return;
    resolver_->reject(rt::Value(std::make_shared<CancellationError>(reason.toString())));
}

void Promise::done() const {
    then({}, [](const rt::Value& reason) { scheduleRethrowError(reason); });
}

Promise Promise::wait(double ms) const {
    // The callback returns a promise, which the derived one adopts, so the delay starts only after
    // fulfilment. A rejection has no callback here and passes on without waiting.
    return then([ms](const rt::Value& value) { return delay(value, ms); });
}

Promise Promise::log(const std::string& category, const std::string& identifier) const {
    const std::string id = identifier.empty() ? "Promise" : identifier;
    return then(
        [category, id](const rt::Value& value) {
            // The text is built inside the wrapper too, so an error object thrown by the
            // conversion or by a logger is rethrown later and leaves the outcome untouched.
            rethrowingErrors(
                [&] { log(category, LogLevel::DEBUG, id + " resolved with value: " + value.toString()); });
            return value;
        },
        [category, id](const rt::Value& reason) -> rt::Value {
            rethrowingErrors(
                [&] { log(category, LogLevel::ERROR, id + " rejected with reason: " + reason.toString()); });
            throw rt::Thrown(reason);
        });
}

double Promise::currentProgress() const {
    return resolver_->currentProgress();
}

bool Promise::completed() const {
    return resolver_->completed();
}

bool Promise::resolved() const {
    return resolver_->completionAction() == CompletionAction::FULFILL;
}

bool Promise::rejected() const {
    return resolver_->completionAction() == CompletionAction::REJECT;
}

rt::Value Promise::completionValue() const {
    return resolver_->completionValue();
}

Promise Promise::resolvedWith(const rt::Value& value) {
    return Deferred::resolveNew(value);
}

Promise Promise::rejectedWith(const rt::Value& reason) {
    return Deferred::rejectNew(reason);
}

Promise Promise::endless() {
    // The temporary deferred is gone on return, which leaves no producer, though cancel can still
    // reject the promise.
    return Deferred().promise();
}

bool Promise::isThenable(const rt::Value& value) {
    return value.is<Resolver>() || (value.isObject() && value.get("then").isFunction());
}

void Promise::scheduleRethrowError(const rt::Value& error) {
    // The throw waits for the next tick because, inside a promise callback, it would be caught and
    // turned into a rejection instead of surfacing.
    nextTick([error] {
        if (auto e = error.as<rt::Error>()) throw rt::Thrown(rt::Value(e->stack() + "\nRethrown from:"));
        throw rt::Thrown(error);
    });
}

// ---- combinators ------------------------------------------------------------

Promise Promise::when(const rt::Value& value) {
    // Works on a copy, so an adapter may register or unregister adapters while it is being called.
    const auto list = adapters();
    for (const auto& adapter : list) {
        // An adapter declines by returning anything that is not a promise; the next one is then
        // asked.
        if (auto p = fromValue(adapter.asFunction()(rt::Args{value}))) return *p;
    }
    return resolvedWith(value);
}

void Promise::registerAdapter(const rt::Value& adapter) {
    addOnce(adapters(), adapter);
}

void Promise::unregisterAdapter(const rt::Value& adapter) {
    removeFrom(adapters(), adapter);
}

Promise Promise::allOf(const rt::Args& arguments) {
    std::shared_ptr<std::vector<std::string>> keys;
    rt::Array entries;
    // Keys and entries are filled side by side, so index i means the same item in both. A promise
    // or thenable as sole argument is not unpacked as a keyed object.
    if (arguments.size() == 1 && arguments[0].isObject() && !isThenable(arguments[0])) {
        keys = std::make_shared<std::vector<std::string>>();
        for (const auto& [k, v] : arguments[0].asObject()) {
            keys->push_back(k);
            entries.push_back(v);
        }
    } else if (arguments.size() == 1 && arguments[0].isArray()) {
        entries = arguments[0].asArray();
    } else {
        entries = arguments;
    }
    return when(rt::Value(std::move(entries))).then([keys](const rt::Value& list) -> rt::Value {
        struct State {
            Deferred deferred;
            std::shared_ptr<std::vector<std::string>> keys;
            rt::Array values;
            std::size_t outstanding;
            rt::Value result() const {
                if (!keys) return rt::Value(values);
                rt::Object o;
                for (std::size_t i = 0; i < keys->size(); ++i) o.set((*keys)[i], values[i]);
                return rt::Value(std::move(o));
            }
        };
        const rt::Array& items = list.asArray();
        auto state =
            std::make_shared<State>(State{Deferred(), keys, rt::Array(items.size()), presentCount(items)});
        // With nothing to wait for, no callback would ever count down to zero and the promise
        // would stay pending.
        if (state->outstanding == 0) return state->result();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].isUndefined()) continue;
            when(items[i]).then(
                [state, i](const rt::Value& v) {
                    // Stored by index, not by arrival, so results keep the input order. A rejected
                    // entry never lowers the count, so a rejection cannot be followed by a
                    // resolve.
                    state->values[i] = v;
                    if (--state->outstanding == 0) state->deferred.resolve(state->result());
                },
                [state](const rt::Value& r) { state->deferred.reject(r); });
        }
        return state->deferred.promise();
    });
}

Promise Promise::some(const rt::Value& list, unsigned howMany) {
    checkList(list);
    return when(list).then([howMany](const rt::Value& listValue) -> rt::Value {
        const rt::Array& items = entriesOf(listValue);
        const std::size_t present = presentCount(items);
        // This check must precede the threshold below, whose unsigned subtraction would wrap
        // around if fewer entries were present than wanted.
        if (present < howMany) throw rt::Thrown(newError("Too few Promises were resolved."));
        if (howMany == 0) return rt::Value::array();
        struct State {
            Deferred deferred;
            rt::Array collected;
            std::size_t rejections = 0;
        };
        auto state = std::make_shared<State>();
        // The number of rejections that makes success impossible. With 5 present and 3 wanted it
        // is 3, since only 2 entries are then left.
        const std::size_t threshold = present - howMany + 1;
        for (const auto& item : items) {
            if (item.isUndefined()) continue;
            when(item).then(
                [state, howMany](const rt::Value& v) {
                    // Arrivals after settling are ignored, which keeps the collected list at
                    // howMany values.
                    if (state->deferred.promise().completed()) return;
                    state->collected.push_back(v);
                    if (state->collected.size() == howMany)
                        state->deferred.resolve(rt::Value(state->collected));
                },
                [state, threshold](const rt::Value&) {
                    if (state->deferred.promise().completed()) return;
                    if (++state->rejections == threshold)
                        state->deferred.reject(newError("Too few Promises were resolved."));
                });
        }
        return state->deferred.promise();
    });
}

Promise Promise::any(const rt::Value& list) {
    return some(list, 1).then([](const rt::Value& values) { return values[0]; },
                              [](const rt::Value& reason) -> rt::Value {
                                  // Only the shortage error from some is reworded, recognised by
                                  // its text, so both messages must stay identical. Other reasons,
                                  // such as that of a rejected list promise, pass through.
                                  auto e = reason.as<rt::Error>();
                                  if (e && e->message == "Too few Promises were resolved.")
                                      throw rt::Thrown(newError("No Promises were resolved."));
                                  throw rt::Thrown(reason);
                              });
}

Promise Promise::map(const rt::Value& list, const DeclaredFunction& mapFunction) {
    checkList(list);
    checkFunction(mapFunction);
    return when(list).then([mapFunction](const rt::Value& listValue) -> rt::Value {
        const rt::Array& items = entriesOf(listValue);
        struct State {
            Deferred deferred;
            rt::Value results;
            std::size_t outstanding;
        };
        auto state = std::make_shared<State>(
            State{Deferred(), rt::Value(rt::Array(items.size())), presentCount(items)});
        if (state->outstanding == 0) return state->results;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].isUndefined()) continue;
            const rt::Value results = state->results;
            // Two steps on purpose: the first adopts a promise returned by mapFunction, so the
            // second stores its settled value. A throw in mapFunction reaches the second step's
            // rejection callback.
            when(items[i])
                .then([mapFunction, i, results](const rt::Value& v) {
                    return optionally(mapFunction, rt::Args{v, rt::Value(i), results});
                })
                .then(
                    [state, i](const rt::Value& mapped) {
                        state->results[i] = mapped;
                        if (--state->outstanding == 0) state->deferred.resolve(state->results);
                    },
                    [state](const rt::Value& r) { state->deferred.reject(r); });
        }
        return state->deferred.promise();
    });
}

namespace {

Promise reduceFrom(const rt::Value& list, const DeclaredFunction& reduceFunction,
                   const std::optional<rt::Value>& initialValue) {
    checkList(list);
    checkFunction(reduceFunction);
    return Promise::when(list).then([reduceFunction, initialValue](const rt::Value& listValue) -> rt::Value {
        const rt::Array& items = entriesOf(listValue);
        std::size_t i = 0;
        rt::Value accumulator;
        if (initialValue) {
            accumulator = *initialValue;
        } else {
            while (i < items.size() && items[i].isUndefined()) ++i;
            // An empty list without an initial value gives null, and reduceFunction is not called.
            if (i == items.size()) return nullptr;
            accumulator = items[i++];
        }
        for (; i < items.size(); ++i) {
            if (items[i].isUndefined()) continue;
            // Each round wraps the previous accumulator, so a call waits for both the earlier
            // result and its own entry. Summing 1, 2, 3 without an initial value starts at 1, then
            // gives 3 at index 1 and 6 at index 2.
            accumulator = Promise::all(accumulator, items[i])
                              .then([reduceFunction, i, listValue](const rt::Value& pair) {
                                  return optionally(reduceFunction,
                                                    rt::Args{pair[0], pair[1], rt::Value(i), listValue});
                              });
        }
        return accumulator;
    });
}

}  // namespace

Promise Promise::reduce(const rt::Value& list, const DeclaredFunction& reduceFunction) {
    return reduceFrom(list, reduceFunction, std::nullopt);
}

Promise Promise::reduce(const rt::Value& list, const DeclaredFunction& reduceFunction,
                        const rt::Value& initialValue) {
    return reduceFrom(list, reduceFunction, initialValue);
}

Promise Promise::delay(const rt::Value& value, double ms) {
    Deferred deferred;
    // A negative wait counts as 0. The timer belongs to the loop that is current at the call.
    rt::Loop::current().setTimeout(std::max(ms, 0.0), [deferred, value] { deferred.resolve(value); });
    return deferred.promise();
}

Promise Promise::timeout(const rt::Value& value, double ms) {
    Deferred deferred;
    // The timer and the value race for one deferred, and whichever settles it first wins. The
    // timer is not cleared when the value wins; its late rejection is ignored.
    rt::Loop::current().setTimeout(std::max(ms, 0.0),
                                   [deferred] { deferred.reject(newError("Promise timed out.")); });
    when(value).then([deferred](const rt::Value& v) { deferred.resolve(v); },
                     [deferred](const rt::Value& r) { deferred.reject(r); });
    return deferred.promise();
}

void Promise::log(const std::string& category, int level, const std::string& message, const rt::Args& args) {
    // The copy lets a logger change the registrations during the call. An exception from one
    // logger leaves the loop, so those after it are not called.
    const auto list = loggers();
    if (list.empty()) return;
    rt::Args call{rt::Value(category), rt::Value(level), rt::Value(message)};
    call.insert(call.end(), args.begin(), args.end());
    for (const auto& logger : list) logger.asFunction()(call);
}

void Promise::registerLogger(const rt::Value& logger) {
    addOnce(loggers(), logger);
}

void Promise::unregisterLogger(const rt::Value& logger) {
    removeFrom(loggers(), logger);
}

}  // namespace lib
