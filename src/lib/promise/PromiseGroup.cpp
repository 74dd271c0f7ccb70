/*
 * Combines several promises into one that settles after its last member, with the group itself as
 * value or reason. whenOf gathers key and value pairs and sizes the storage, add subscribes to
 * each member, and every outcome comes back through memberSettled, which stores it and lets
 * settled compare the counts with memberCount. The members' callbacks carry the shared pointers
 * that keep a pending group alive.
 */
#include "lib/promise/PromiseGroup.h"

#include <numeric>

#include "lib/promise/Resolver.h"

namespace lib {

Promise PromiseGroup::whenOf(const rt::Args& arguments) {
    auto group = std::shared_ptr<PromiseGroup>(new PromiseGroup());
    group->_deferred.emplace();
    const Promise promise = group->_deferred->promise();
    std::vector<std::pair<std::string, rt::Value>> members;
    if (arguments.size() == 1) {
        const rt::Value& arg = arguments[0];
        if (arg.isArray()) {
            const rt::Array& items = arg.asArray();
            for (std::size_t i = 0; i < items.size(); ++i) members.emplace_back(std::to_string(i), items[i]);
        } else if (arg.is<Resolver>()) {
            members.emplace_back("0", arg);
        } else if (arg.isObject()) {
            for (const auto& [k, v] : arg.asObject()) members.emplace_back(k, v);
        } else {
            return promise;
        }
    } else {
        for (std::size_t i = 0; i < arguments.size(); ++i)
            members.emplace_back(std::to_string(i), arguments[i]);
    }
    // The count and the slots must be in place before the first add, because settled compares
    // against memberCount and memberSettled writes by index. With a count still at 0, the first
    // outcome of three would settle the group.
    group->memberCount = members.size();
    group->_values.asArray().resize(members.size());
    group->_errors.asArray().resize(members.size());
    group->progress.assign(members.size(), 0.0);
    // Without members no callback would ever run, so the group settles here: 0 + 0 < 0 is false,
    // and with _failed at 0 it is fulfilled.
    if (members.empty()) {
        group->settled();
        return promise;
    }
    for (std::size_t i = 0; i < members.size(); ++i) group->add(members[i].second, i, members[i].first);
    return promise;
}

// A member that is not a promise throws out of whenOf, after the members before it have been
// subscribed to.
void PromiseGroup::add(const rt::Value& member, std::size_t index, std::string key) {
    auto p = Promise::fromValue(member);
    if (!p)
        throw rt::Thrown(std::make_shared<rt::Error>("PromiseGroup member " + key + " is not a Promise."));
    // The member's callbacks hold the group; the group does not hold its members.
    auto self = std::static_pointer_cast<PromiseGroup>(shared_from_this());
    p->then([self, index, key](const rt::Value& v) { self->memberSettled(index, key, v, true); },
            [self, index, key](const rt::Value& r) { self->memberSettled(index, key, r, false); },
            [weak = std::weak_ptr<PromiseGroup>(self), index](double value) {
                auto group = weak.lock();
                if (!group || !group->_deferred) return;
                // The group reports the mean over all members, silent ones counting as 0: reports
                // of 1 and 0.5 in a group of four give 1.5 / 4 = 0.375.
                group->progress[index] = value;
                const double sum = std::accumulate(group->progress.begin(), group->progress.end(), 0.0);
                group->_deferred->progress(sum / static_cast<double>(group->progress.size()));
            });
}

void PromiseGroup::memberSettled(std::size_t index, const std::string& key, const rt::Value& outcome,
                                 bool fulfilled) {
    ++(fulfilled ? _successful : _failed);
    _values[index] = fulfilled ? outcome : rt::Value(nullptr);
    _errors[index] = fulfilled ? rt::Value(nullptr) : outcome;
    _results.set(key, outcome);
    _states.set(key, fulfilled);
    settled();
}

void PromiseGroup::settled() {
    if (isSettled || _successful + _failed < memberCount) return;
    isSettled = true;
    // The settled promise's value holds the group, so the group keeps its promise only weakly.
    Deferred deferred = std::move(*_deferred);
    // Emptied before the outcome is passed on, so that promise() called from a callback takes the
    // settledPromise path and late progress reports are dropped.
    _deferred.reset();
    settledPromise = deferred.promise().resolver();
    const rt::Value self(std::static_pointer_cast<PromiseGroup>(shared_from_this()));
    if (_failed == 0) {
        deferred.resolve(self);
    } else {
        deferred.reject(self);
    }
}

Promise PromiseGroup::promise() const {
    if (_deferred) return _deferred->promise();
    if (auto r = settledPromise.lock()) return Promise(std::move(r));
    // The replacement is not stored, so a later call may build another one.
    auto self = std::static_pointer_cast<const PromiseGroup>(shared_from_this());
    const rt::Value value(std::const_pointer_cast<PromiseGroup>(self));
    return _failed == 0 ? Promise::resolvedWith(value) : Promise::rejectedWith(value);
}

// Member order decides, not time: if member 2 rejects before member 0, the reason of member 0 is
// returned once both are in.
rt::Value PromiseGroup::getFirstError() const {
    for (const auto& e : _errors.asArray()) {
        if (!e.truthy()) continue;
        if (auto group = e.as<PromiseGroup>()) return group->getFirstError();
        return e;
    }
    return nullptr;
}

std::string PromiseGroup::toString() const {
    std::string text = "PromiseGroup ";
    if (!isSettled) return text + " loading...";
    const bool failed = _failed > 0;
    text += failed ? "errors " : "success ";
    for (const auto& [key, value] : _results.asObject()) {
        // After a failure only the rejected members are listed: a fulfilled with 1 and b rejected
        // with x give "PromiseGroup errors b=x; ".
        if (failed && _states.get(key).boolOr(true)) continue;
        text += key + "=" + value.toString() + "; ";
    }
    return text;
}

}  // namespace lib
