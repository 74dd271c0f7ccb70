// The consumer's handle on an asynchronous result.
//
// A Promise is a cheap copyable handle on shared state (its Resolver). It converts to an rt::Value, and
// resolving with a value that holds a promise adopts that promise. Fulfilment and rejection callbacks
// never run inside the call that settles the promise or registers them: they run, in registration
// order, on one callback queue flushed on a later turn of rt::Loop::current(). Progress callbacks and
// outcomes that pass down a chain without a callback are synchronous.
//
//     lib::Deferred d;
//     d.promise().then([](const rt::Value& v) { return v.asNumber() * 2; })
//         .otherwise([](const rt::Value& reason) { log->warn("failed", reason); });
//     d.resolve(21);
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "lib/promise/logger/LogLevel.h"
#include "lib/utils/functions/optionally.h"
#include "runtime/Value.h"

namespace lib {

class Resolver;

class Promise {
public:
    // A fulfilment or rejection callback: a callable taking the value (const rt::Value&) or nothing,
    // returning an rt::Value (or anything that converts to one), a Promise (adopted) or void.
    class Callback {
    public:
        Callback() = default;
        Callback(std::nullptr_t) {}
        template <class F>
        requires(!std::same_as<std::decay_t<F>, Callback> &&
                 (std::is_invocable_v<std::decay_t<F>&, const rt::Value&> ||
                  std::is_invocable_v<std::decay_t<F>&>)) Callback(F f);
        explicit operator bool() const { return static_cast<bool>(fn_); }
        rt::Value operator()(const rt::Value& value) const { return fn_(value); }

    private:
        std::function<rt::Value(const rt::Value&)> fn_;
    };
    using ProgressCallback = std::function<void(double progress)>;

    // Only a Resolver makes promises; everybody else gets them from a Deferred or an operation.
    explicit Promise(std::shared_ptr<Resolver> resolver);

    // The promise held in a value, if it holds one.
    static std::optional<Promise> fromValue(const rt::Value& value);
    operator rt::Value() const;
    rt::Value toValue() const { return *this; }
    const std::shared_ptr<Resolver>& resolver() const { return resolver_; }
    // Same promise.
    friend bool operator==(const Promise& a, const Promise& b) { return a.resolver_ == b.resolver_; }

    // Registers callbacks; the derived promise takes the callback's result (a rejection when it throws).
    // An outcome without a callback passes to the derived promise as it is.
    Promise then(Callback onFulfilled = {}, Callback onRejected = {}, ProgressCallback onProgress = {}) const;
    Promise otherwise(Callback onRejected) const { return then({}, std::move(onRejected)); }
    Promise success(Callback onSuccess) const { return then(std::move(onSuccess)); }
    // The same callback for both outcomes; the derived promise is fulfilled with its result.
    Promise after(Callback onAfter) const;
    // Calls onCompleted (without argument) after either outcome and passes the outcome on; its result
    // is ignored. An error object it throws is rethrown later as an uncaught error.
    Promise always(Callback onCompleted) const;
    // Swallows both outcomes: the derived promise is fulfilled with undefined.
    Promise silent() const;
    // On fulfilment the derived promise is resolved with value instead.
    Promise using_(const rt::Value& value) const;
    // Rejects this promise with a CancellationError whose message is the reason's text.
    void cancel(const rt::Value& reason) const;
    // Rethrows a rejection as an uncaught error on a later turn.
    void done() const;
    // On fulfilment, the value ms milliseconds after the fulfilment callback ran.
    Promise wait(double ms) const;
    // Reports the outcome to the logger list and passes it on.
    Promise log(const std::string& category, const std::string& identifier = "") const;

    double currentProgress() const;
    bool completed() const;
    bool resolved() const;
    bool rejected() const;
    // The value or the reason once settled, else undefined.
    rt::Value completionValue() const;

    // A promise resolved with value (a promise given is adopted, so the result may be pending).
    static Promise resolvedWith(const rt::Value& value);
    static Promise rejectedWith(const rt::Value& reason);
    // A promise that never settles.
    static Promise endless();
    // A promise, or a plain object with a `then` function.
    static bool isThenable(const rt::Value& value);

    // A promise for value: the first promise an adapter gives, else one resolved with value.
    static Promise when(const rt::Value& value);
    // Adapters are function values called with the value; adding twice or removing an absent one is
    // ignored.
    static void registerAdapter(const rt::Value& adapter);
    static void unregisterAdapter(const rt::Value& adapter);

    // A promise of all the arguments' values: one keyed object gives a keyed object, one list (or one
    // value) a list, no or several arguments the list of them. Rejects with the first rejection.
    template <class... T>
    static Promise all(T&&... arguments) {
        return allOf(rt::Args{rt::Value(std::forward<T>(arguments))...});
    }
    static Promise allOf(const rt::Args& arguments);
    // The first fulfilment value of a list (or promise of a list).
    static Promise any(const rt::Value& list);
    // The first howMany fulfilment values, in arrival order.
    static Promise some(const rt::Value& list, unsigned howMany);
    // The list of mapFunction(value, index, results) for every entry, mapped in parallel.
    static Promise map(const rt::Value& list, const DeclaredFunction& mapFunction);
    // Folds the entries in order with reduceFunction(accumulated, value, index, list).
    static Promise reduce(const rt::Value& list, const DeclaredFunction& reduceFunction);
    static Promise reduce(const rt::Value& list, const DeclaredFunction& reduceFunction,
                          const rt::Value& initialValue);
    // Resolves with value when a ms timer fires (so a promise given is adopted then).
    static Promise delay(const rt::Value& value, double ms);
    // The outcome of value, or a rejection "Promise timed out." if ms pass first.
    static Promise timeout(const rt::Value& value, double ms);

    // Hands a log call to every registered logger, in registration order. Loggers are function values
    // called with (category, level, message, args...).
    static void log(const std::string& category, int level, const std::string& message,
                    const rt::Args& args = {});
    static void registerLogger(const rt::Value& logger);
    static void unregisterLogger(const rt::Value& logger);

    // Raises error outside any promise on a later turn: an error object as a text (its stack, a line
    // break and "Rethrown from:"), any other value as it is.
    static void scheduleRethrowError(const rt::Value& error);

private:
    std::shared_ptr<Resolver> resolver_;
};

template <class F>
requires(!std::same_as<std::decay_t<F>, Promise::Callback> &&
         (std::is_invocable_v<std::decay_t<F>&, const rt::Value&> ||
          std::is_invocable_v<std::decay_t<F>&>)) Promise::Callback::Callback(F f) {
    using D = std::decay_t<F>;
    if constexpr (std::is_invocable_v<D&, const rt::Value&>) {
        fn_ = [f = std::move(f)](const rt::Value& value) mutable { return invokeForValue(f, value); };
    } else {
        fn_ = [f = std::move(f)](const rt::Value&) mutable { return invokeForValue(f); };
    }
}

}  // namespace lib

#include "lib/promise/Deferred.h"
