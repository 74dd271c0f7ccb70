// Documents the value benchmarks share: nested objects and arrays shaped like a level list.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/amf/Amf3Writer.h"

namespace bench {

// A list of level-like records whose AMF3 encoding takes at least `bytes`.
inline rt::Value makeDocument(std::size_t bytes) {
    rt::Value levels = rt::Value::array();
    for (int i = 0;; ++i) {
        rt::Value cells = rt::Value::array();
        for (int c = 0; c < 81; ++c) cells.push(rt::Value::object({{"t", c % 7}, {"ice", c % 3 == 0}}));
        levels.push(rt::Value::object({
            {"id", i + 1},
            {"name", "level_" + std::to_string(i + 1)},
            {"moves", 20 + i % 15},
            {"scores", rt::Value::array({1000.0 * i, 2500.5 * i, 4000.25 * i})},
            {"objectives", rt::Value::object({{"score", 5000 + i}, {"gems", rt::Value::array({i % 6, 12})}})},
            {"cells", cells},
        }));
        if (i % 64 == 63 && rt::Amf3Writer::encode(levels)->size() >= bytes) break;
    }
    return levels;
}

}  // namespace bench
