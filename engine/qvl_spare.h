#pragma once

// The two large blocks of a result table (its cells and its strings), kept when a table
// is freed and given to the next one, so that a table does not make the allocator map,
// fault in and unmap fresh memory every time. Any thread may build or free a table (the
// search runs its statements on a thread of its own): a mutex guards the kept blocks.

#include <cstddef>

namespace qvl {

enum class Spare { Cells, Strings };

// A kept block of at least bytes, or null; *got is its size. The caller owns it.
void *takeSpare(Spare kind, size_t bytes, size_t *got);
// Keeps a block of that size for the next table, or frees it (a null block is ignored).
void giveSpare(Spare kind, void *block, size_t bytes);

} // namespace qvl
