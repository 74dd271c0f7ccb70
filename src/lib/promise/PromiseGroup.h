// A settle-all group over promises: waits for every member, then fulfils (all fulfilled) or rejects
// (at least one rejected) its promise with the group itself, which keeps each member's outcome by
// index and by key.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/promise/Promise.h"
#include "runtime/Value.h"

namespace lib {

class PromiseGroup : public rt::Instance {
public:
    // Members: one list (keys "0", "1", ...), one promise (key "0"), one keyed object (its keys), or
    // the arguments themselves (keyed by index). Every member must be a promise: another value throws.
    // A single argument of any other kind gives a group that never settles.
    template <class... T>
    static Promise when(T&&... arguments) {
        return whenOf(rt::Args{rt::Value(std::forward<T>(arguments))...});
    }
    static Promise whenOf(const rt::Args& arguments);

    // The group's promise. Once settled the group holds it weakly (its value holds the group); if
    // nobody holds it any more, an equally settled promise is given.
    Promise promise() const;
    // Per member, in member order: the value (null once rejected), the reason (null once fulfilled);
    // undefined while pending.
    const rt::Value& values() const { return _values; }
    const rt::Value& errors() const { return _errors; }
    // Each member's key to its value or reason, in settling order.
    const rt::Value& results() const { return _results; }
    void setResults(rt::Value results) { _results = std::move(results); }

    // The first true-like entry of errors (a group's own first error for a group), else null.
    rt::Value getFirstError() const;
    // "PromiseGroup  loading...", "PromiseGroup errors <key>=<reason>; ..." or
    // "PromiseGroup success <key>=<value>; ...".
    std::string toString() const override;

private:
    PromiseGroup() = default;
    void add(const rt::Value& member, std::size_t index, std::string key);
    void memberSettled(std::size_t index, const std::string& key, const rt::Value& outcome, bool fulfilled);
    // Settles the group's promise once every member has settled.
    void settled();

    std::optional<Deferred> _deferred;  // while pending
    std::weak_ptr<Resolver> settledPromise;
    bool isSettled = false;
    std::size_t memberCount = 0;
    std::size_t _successful = 0;
    std::size_t _failed = 0;
    rt::Value _values = rt::Value::array();
    rt::Value _errors = rt::Value::array();
    rt::Value _results = rt::Value::object();
    rt::Value _states = rt::Value::object();
    std::vector<double> progress;
};

}  // namespace lib
