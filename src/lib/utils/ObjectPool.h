// A stack of objects kept for reuse (last in, first out), made by a factory or by a subclass's
// own createObject. Two-phase: construct, then init() pre-fills, so the most derived
// createObject makes the first objects (make() does both).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/Value.h"

namespace lib {

template <class T>
class ObjectPool {
public:
    using Factory = std::function<std::shared_ptr<T>()>;

    // A factory that constructs U (T or a subclass of it) with no argument.
    template <class U = T>
    static Factory ofClass() {
        return [] { return std::make_shared<U>(); };
    }
    // Constructs the pool P, then pre-fills it.
    template <class P = ObjectPool, class... A>
    static std::unique_ptr<P> make(A&&... args) {
        auto pool = std::make_unique<P>(std::forward<A>(args)...);
        pool->init();
        return pool;
    }

    explicit ObjectPool(Factory constr = nullptr, std::uint32_t size = 0)
        : _constr(std::move(constr)), size_(size) {}
    virtual ~ObjectPool() = default;

    // Makes the `size` objects of the pre-fill (once).
    void init() {
        for (; size_ > 0; --size_) _objects.push_back(createObject());
    }
    // The same pre-fill, counted in at once but each object made only when it is handed out: for
    // objects that come out of the factory alike whenever it runs. The objects given back are
    // handed out before the pre-fill's, as they are by a pool pre-filled with init().
    void initOnDemand() {
        _unmade += size_;
        size_ = 0;
    }
    // The object given back last, or a new one when the pool is empty.
    std::shared_ptr<T> getObject() {
        if (_objects.empty()) {
            auto o = createObject();
            if (_unmade > 0) --_unmade;
            return o;
        }
        auto o = std::move(_objects.back());
        _objects.pop_back();
        return o;
    }
    // `o` becomes the next object getObject hands out; it is neither reset nor checked.
    void giveObject(std::shared_ptr<T> o) { _objects.push_back(std::move(o)); }
    std::uint32_t length() const { return static_cast<std::uint32_t>(_objects.size()) + _unmade; }

protected:
    virtual std::shared_ptr<T> createObject() {
        if (!_constr)
            throw rt::Thrown(rt::Value(std::make_shared<rt::Error>("No constructor for object pool")));
        return _constr();
    }

    std::vector<std::shared_ptr<T>> _objects;
    Factory _constr;

private:
    std::uint32_t size_;
    std::uint32_t _unmade = 0;  // objects of an on-demand pre-fill not made yet
};

}  // namespace lib
