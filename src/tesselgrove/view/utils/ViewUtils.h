// Helpers for view handlers.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/Value.h"

namespace tesselgrove {

class ViewUtils {
public:
    ViewUtils() = delete;

    template <class T>
    using PromiseCallback = std::function<rt::Value(T& target, const rt::Args& args)>;
    // The flag that the handler turns off while it runs; the target's `enabled` by default.
    template <class T>
    struct Field {
        bool (T::*get)() const = &T::enabled;
        void (T::*set)(bool) = &T::setEnabled;
    };

    // A handler that ignores calls while the target's field is off; otherwise it turns the
    // field off, runs the callback with the target and the arguments, and turns the field back
    // on once the promise the callback returns settles (at once, with a warning, when it
    // returns none). It returns what the callback returned, so it can serve as a button's click.
    template <class T>
    static std::function<rt::Value(const rt::Args&)> createPromiseHandler(const std::shared_ptr<T>& target,
                                                                           PromiseCallback<T> callback,
                                                                           Field<T> field = {}) {
        std::weak_ptr<T> weak = target;
        return [weak, callback = std::move(callback), field](const rt::Args& args) -> rt::Value {
            const auto t = weak.lock();
            if (!t || !((*t).*field.get)()) return rt::Value();
            ((*t).*field.set)(false);
            const rt::Value result = callback(*t, args);
            restoreOnSettle(result, [weak, field] {
                if (const auto again = weak.lock()) ((*again).*field.set)(true);
            });
            return result;
        };
    }

private:
    // Runs `restore` once the value, when it is a promise, settles; at once, with the warning
    // "createPromiseHandler: no promise", when it is none.
    static void restoreOnSettle(const rt::Value& result, std::function<void()> restore);
};

}  // namespace tesselgrove
