#include "tesselgrove/model/levels/LevelData.h"

#include <atomic>
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "lib/utils/JSONUtils.h"
#include "tesselgrove/model/Grid.h"
#include "tesselgrove/model/levels/LevelRules.h"

namespace tesselgrove {

namespace {

// The memory of one board's clones: each clone and its count are carved from one block in turn, and
// the block goes with the last of them (a board's pieces mostly go together), instead of one
// allocation each. What does not fit comes from the heap. A sanitizer build marks what is not
// handed out, so that a clone used after it went is still caught. Clones reach it through
// BlockAllocator, whose calls are inline (no virtual call for each clone and count).
class CloneBlock {
public:
    // A block for `count` objects of `size` bytes and their counts; the caller holds one share,
    // let go with release() once it made them.
    static CloneBlock* make(std::size_t count, std::size_t size) {
        constexpr std::size_t header = (sizeof(CloneBlock) + ALIGN - 1) / ALIGN * ALIGN;
        const std::size_t bytes = count * ((size + OVERHEAD + ALIGN - 1) / ALIGN * ALIGN);
        void* raw = ::operator new(header + bytes);
        return ::new (raw) CloneBlock(static_cast<std::byte*>(raw) + header, bytes);
    }
    // Lets go of a share: the last takes the block with it.
    void release() {
        if (_shares.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        this->~CloneBlock();
        ::operator delete(static_cast<void*>(this));
    }

    void* allocate(std::size_t bytes, std::size_t align) {
        const std::size_t at = (_used + align - 1) / align * align;
        if (align > ALIGN || at + bytes > _size) return ::operator new(bytes, std::align_val_t(align));
        _used = at + bytes;
        _shares.fetch_add(1, std::memory_order_relaxed);
        unpoison(_data + at, bytes);
        return _data + at;
    }
    void deallocate(void* p, std::size_t bytes, std::size_t align) {
        if (!holds(p)) {
            ::operator delete(p, std::align_val_t(align));
            return;
        }
        poison(p, bytes);
        release();
    }

private:
    // What a count with its allocator adds to an object, at most.
    static constexpr std::size_t OVERHEAD = 48;
    static constexpr std::size_t ALIGN = alignof(std::max_align_t);

    CloneBlock(std::byte* data, std::size_t size) : _data(data), _size(size) { poison(_data, _size); }
    ~CloneBlock() = default;

    bool holds(const void* p) const {
        const auto* at = static_cast<const std::byte*>(p);
        return at >= _data && at < _data + _size;
    }
    static void poison([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
        ASAN_POISON_MEMORY_REGION(p, bytes);
#endif
    }
    static void unpoison([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
        ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#endif
    }

    std::byte* const _data;
    const std::size_t _size;
    std::size_t _used = 0;
    std::atomic<std::size_t> _shares{1};  // the maker's, and one per object handed out (as counts go)
};

// The allocator of a block's clones and their counts.
template <class T>
struct BlockAllocator {
    using value_type = T;
    CloneBlock* block;
    explicit BlockAllocator(CloneBlock* block) noexcept : block(block) {}
    template <class U>
    BlockAllocator(const BlockAllocator<U>& other) noexcept : block(other.block) {}
    T* allocate(std::size_t n) { return static_cast<T*>(block->allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { block->deallocate(p, n * sizeof(T), alignof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>& other) const noexcept {
        return block == other.block;
    }
};

// The maker's share, let go however the making ends.
struct BlockShare {
    CloneBlock* block;
    ~BlockShare() { block->release(); }
};

}  // namespace

RT_DEFINE_CLASS(LevelData, rt::Instance) {
    c.annotate("ToJSON", {{"attributes",
                           "mission,gridCells,gems,gemsAvailable,gemsPlates,gemsGenerated,scores,picks,drops,"
                           "dropsMinGems,dropsSameGems,flames,flamesRate,bubbles,iceCubes,moves,time,difficulty"}});
    RT_VARIABLE(mission);
    RT_VARIABLE(gridCells);
    RT_VARIABLE(gems);
    RT_VARIABLE(gemsAvailable);
    RT_VARIABLE(gemsPlates);
    RT_VARIABLE(gemsGenerated);
    RT_VARIABLE(scores);
    RT_VARIABLE(picks, "Object");
    RT_VARIABLE(drops, "Object");
    RT_VARIABLE(dropsMinGems);
    RT_VARIABLE(dropsSameGems);
    RT_VARIABLE(flames);
    RT_VARIABLE(flamesRate);
    RT_VARIABLE(bubbles);
    RT_VARIABLE(iceCubes);
    RT_VARIABLE(moves);
    RT_VARIABLE(time);
    RT_VARIABLE(difficulty);
    c.readonly("ice", &LevelData::ice);
}

std::shared_ptr<Gem> LevelData::getGem(std::int32_t x, std::int32_t y) const {
    for (const auto& g : gems)
        if (g && g->gridX == x && g->gridY == y) return g;
    return nullptr;
}

std::shared_ptr<GridCell> LevelData::getCell(std::int32_t x, std::int32_t y) const {
    if (!Grid::inBounds(x, y)) return nullptr;
    std::size_t i = static_cast<std::size_t>(Grid::CELLS * y + x);
    return i < gridCells.size() ? gridCells[i] : nullptr;
}

std::vector<std::shared_ptr<Gem>> LevelData::cloneGems() const {
    std::vector<std::shared_ptr<Gem>> out;
    out.reserve(gems.size());
    if (gems.empty()) return out;
    const BlockShare share{CloneBlock::make(gems.size(), sizeof(Gem))};
    for (const auto& g : gems)
        if (g) out.push_back(g->clone(BlockAllocator<Gem>(share.block)));
    return out;
}

std::vector<std::shared_ptr<GridCell>> LevelData::cloneCells() const {
    std::vector<std::shared_ptr<GridCell>> out(Grid::CELL_COUNT);
    const std::size_t count = std::min(out.size(), gridCells.size());
    if (count == 0) return out;
    const BlockShare share{CloneBlock::make(count, sizeof(GridCell))};
    for (std::size_t i = 0; i < count; ++i)
        if (gridCells[i]) out[i] = gridCells[i]->clone(BlockAllocator<GridCell>(share.block));
    return out;
}

std::uint32_t LevelData::ice() const {
    if (iceCubes > 0) return iceCubes;
    if (gridCells.data() != cellIceList_ || gridCells.size() != cellIceCount_) {
        std::uint32_t sum = 0;
        for (const auto& c : gridCells)
            if (c) sum += c->ice;
        cellIce_ = sum;
        cellIceList_ = gridCells.data();
        cellIceCount_ = gridCells.size();
    }
    return cellIce_;
}

// ---- Reading and checking ---------------------------------------------------------------------

namespace {

std::string entry(const char* field, std::size_t i) { return std::string(field) + "[" + std::to_string(i) + "]"; }

}  // namespace

std::shared_ptr<lib::Err> LevelData::fault(std::uint32_t levelId, const std::string& field, const std::string& what) {
    rt::Value data = rt::Value::object({{"level", levelId},
                                        {"field", field},
                                        {"reason", "level " + std::to_string(levelId) + ": " + what}});
    return std::make_shared<lib::Err>(lib::Err::INVALID_DATA, data);
}

// What the mapper would smooth over: lists and keyed objects of another kind, and entries of the
// cell and gem lists that are not records.
std::shared_ptr<lib::Err> LevelData::checkRecord(const rt::Value& record, std::uint32_t levelId) {
    if (!record.isObject()) return fault(levelId, "record", "the record is not an object but " + record.toJSON());
    for (const char* field : {"gridCells", "gems", "gemsAvailable", "gemsGenerated", "scores"}) {
        rt::Value v = record.get(field);
        if (!v.isNullish() && !v.isArray() && !v.isObject())
            return fault(levelId, field, std::string(field) + " is not a list but " + v.toJSON());
    }
    for (const char* field : {"picks", "drops"}) {
        rt::Value v = record.get(field);
        if (!v.isNullish() && !v.isObject())
            return fault(levelId, field, std::string(field) + " is not a keyed object but " + v.toJSON());
    }
    rt::Value cells = record.get("gridCells");
    if (cells.isArray())
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (!cells[i].isNullish() && !cells[i].isObject())
                return fault(levelId, "gridCells", entry("gridCells", i) + " is neither a cell record nor null");
    rt::Value placed = record.get("gems");
    if (placed.isArray())
        for (std::size_t i = 0; i < placed.size(); ++i)
            if (!placed[i].isObject()) return fault(levelId, "gems", entry("gems", i) + " is not a gem record");
    return nullptr;
}

std::shared_ptr<LevelData> LevelData::map(const rt::Value& record, std::uint32_t levelId,
                                          std::shared_ptr<lib::Err>& error) {
    if ((error = checkRecord(record, levelId))) return nullptr;
    auto fresh = std::make_shared<LevelData>();
    try {
        lib::JSONUtils::fromJSON(fresh, record);
    } catch (const rt::Thrown& e) {
        error = fault(levelId, "record", "the record cannot be read: " + e.value.toString());
        return nullptr;
    }
    return fresh;
}

std::shared_ptr<lib::Err> LevelData::read(const rt::Value& record, std::uint32_t levelId) {
    std::shared_ptr<lib::Err> error;
    auto fresh = map(record, levelId, error);
    if (!fresh) return error;
    if ((error = fresh->validate(levelId))) return error;
    *this = *fresh;
    return nullptr;
}

std::shared_ptr<lib::Err> LevelData::validate(std::uint32_t levelId) const {
    const auto problems = LevelRules::check(*this);
    if (problems.empty()) return nullptr;
    return fault(levelId, problems.front().field, problems.front().field + ": " + problems.front().reason);
}

}  // namespace tesselgrove
