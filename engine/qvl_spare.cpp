#include "engine/qvl_spare.h"

#include <cstdlib>
#include <mutex>

namespace qvl {

namespace {

// Larger blocks go back to the allocator: what stays kept is at most this, of each kind.
constexpr size_t kKeepAtMost = size_t(32) << 20;

struct Kept {
    void *block = nullptr;
    size_t bytes = 0;
};

struct Pool {
    std::mutex mutex;
    Kept kept[2];
};

// Never destroyed: tables may still be freed while the process ends.
Pool &pool()
{
    static Pool *p = new Pool();
    return *p;
}

} // namespace

void *takeSpare(Spare kind, size_t bytes, size_t *got)
{
    Pool &p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    Kept &k = p.kept[static_cast<int>(kind)];
    if (!k.block || k.bytes < bytes)
        return nullptr;
    void *block = k.block;
    *got = k.bytes;
    k = Kept();
    return block;
}

void giveSpare(Spare kind, void *block, size_t bytes)
{
    if (!block)
        return;
    void *drop = block;
    if (bytes <= kKeepAtMost) {
        Pool &p = pool();
        std::lock_guard<std::mutex> lock(p.mutex);
        Kept &k = p.kept[static_cast<int>(kind)];
        // The larger of the two stays.
        if (!k.block || k.bytes < bytes) {
            drop = k.block;
            k.block = block;
            k.bytes = bytes;
        }
    }
    std::free(drop);
}

} // namespace qvl
