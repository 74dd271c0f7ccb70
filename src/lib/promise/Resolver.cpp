#include "lib/promise/Resolver.h"

#include "lib/log/Log.h"
#include "lib/promise/Consequence.h"

namespace lib {

namespace {

void logError(const char* prefix, const rt::Value& error) {
    auto log = Log::using_("Resolver");
    if (prefix) {
        log->error(prefix, error);
    } else {
        log->error(error);
    }
}

rt::Value errorOf(std::exception_ptr e) {
    return rt::valueOfException(e);
}

}  // namespace

std::shared_ptr<Resolver> Resolver::create() {
    return std::shared_ptr<Resolver>(new Resolver());
}

Resolver::~Resolver() {
    // A long pending chain would otherwise be destroyed recursively, one frame set per link.
    // Never destroyed, so that resolvers destroyed during static destruction still find it.
    static auto* graveyard = new std::vector<std::shared_ptr<Consequence>>();
    static bool draining = false;
    for (auto& c : consequences) graveyard->push_back(std::move(c));
    if (draining) return;
    draining = true;
    while (!graveyard->empty()) {
        auto c = std::move(graveyard->back());
        graveyard->pop_back();
        c.reset();
    }
    draining = false;
}

Promise Resolver::promise() {
    return Promise(std::static_pointer_cast<Resolver>(shared_from_this()));
}

Promise Resolver::then(Promise::Callback onFulfilled, Promise::Callback onRejected,
                       Promise::ProgressCallback onProgress) {
    auto consequence =
        std::make_shared<Consequence>(std::move(onFulfilled), std::move(onRejected), std::move(onProgress));
    Promise derived = consequence->resolver->promise();
    if (_completed) {
        consequence->trigger(*completionAction_, completionValue_);
    } else {
        consequences.push_back(std::move(consequence));
    }
    return derived;
}

void Resolver::resolve(const rt::Value& value) {
    if (_completed) return;
    try {
        resolveOrThrow(value);
    } catch (...) {
        rt::Value error = errorOf(std::current_exception());
        logError(nullptr, error);
        reject(error);
    }
}

void Resolver::resolveOrThrow(const rt::Value& value) {
    if (auto other = value.as<Resolver>()) {
        if (other.get() == this) {
            throw rt::Thrown(
                std::make_shared<rt::Error>("A Promise cannot be resolved with itself.", "TypeError"));
        }
        // Only the first answer counts; meanwhile this resolver stays pending and open to settling.
        auto self = std::static_pointer_cast<Resolver>(shared_from_this());
        auto answered = std::make_shared<bool>(false);
        other->then(
            [self, answered](const rt::Value& v) {
                if (*answered) return;
                *answered = true;
                self->resolve(v);
            },
            [self, answered](const rt::Value& r) {
                if (*answered) return;
                *answered = true;
                self->reject(r);
            },
            {});
        return;
    }
    if (Promise::isThenable(value)) {
        auto self = std::static_pointer_cast<Resolver>(shared_from_this());
        auto answered = std::make_shared<bool>(false);
        rt::Function onFulfilled = [self, answered](const rt::Args& args) {
            if (!*answered) {
                *answered = true;
                self->resolve(args.empty() ? rt::Value() : args[0]);
            }
            return rt::Value();
        };
        rt::Function onRejected = [self, answered](const rt::Args& args) {
            if (!*answered) {
                *answered = true;
                self->reject(args.empty() ? rt::Value() : args[0]);
            }
            return rt::Value();
        };
        try {
            value.get("then").asFunction()(rt::Args{rt::Value(onFulfilled), rt::Value(onRejected)});
        } catch (...) {
            rt::Value error = errorOf(std::current_exception());
            logError("value.then:", error);
            if (!*answered) reject(error);
        }
        return;
    }
    complete(CompletionAction::FULFILL, value);
}

void Resolver::reject(const rt::Value& reason) {
    if (_completed) return;
    complete(CompletionAction::REJECT, reason);
}

namespace {

// The consequences of the resolvers completing now, innermost last. An outcome that passes
// down a chain without a callback completes the next resolver inside trigger; its consequences
// go on top and run before the rest of the outer ones, in the order a recursion would take,
// without one frame set per link.
struct Completion {
    std::vector<std::shared_ptr<Consequence>> pending;
    std::size_t next = 0;
    CompletionAction action;
    rt::Value value;
};

}  // namespace

void Resolver::complete(CompletionAction action, const rt::Value& value) {
    completionAction_ = action;
    completionValue_ = value;
    _completed = true;
    auto pending = std::move(consequences);
    consequences.clear();
    if (action == CompletionAction::FULFILL) {
        _progress = 1;
        for (auto& c : pending) c->reportProgress(1);
    }
    // Never destroyed, like the graveyard above.
    static auto* completing = new std::vector<Completion>();
    static bool running = false;
    completing->push_back(Completion{std::move(pending), 0, action, value});
    if (running) return;
    running = true;
    struct Done {
        ~Done() { running = false; }
    } done;
    while (!completing->empty()) {
        Completion& top = completing->back();
        if (top.next == top.pending.size()) {
            completing->pop_back();
            continue;
        }
        std::shared_ptr<Consequence> c = std::move(top.pending[top.next++]);
        const CompletionAction a = top.action;
        const rt::Value v = top.value;  // trigger may push and move the entries
        c->trigger(a, v);
    }
}

void Resolver::progress(double value) {
    _progress = value;
    // Callbacks may register further consequences meanwhile; those hear the next report.
    auto pending = consequences;
    for (auto& c : pending) c->reportProgress(value);
}

}  // namespace lib
