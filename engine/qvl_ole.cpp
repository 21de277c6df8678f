/*
 * Makes and frees counted strings, and reads and releases two-dimensional variant arrays. Both
 * string makers share one allocator that puts the byte length just before the returned pointer;
 * the length and free functions step back over that prefix, so they need a pointer to the start of
 * the data. Destroying an array hands its two blocks to the spare pool, and the cells' strings go
 * with them, so they are not freed singly.
 */
#include "engine/qvl_ole.h"

#include <cstdlib>
#include <cstring>

#include "engine/qvl_spare.h"

namespace {

// Layout of a counted string: [uint32 byte length][data][two zero bytes].
qvl_bstr allocBytes(const void *data, uint32_t byteLen)
{
    auto *block = static_cast<unsigned char *>(std::malloc(sizeof(uint32_t) + byteLen + 2));
    if (!block)
        return nullptr;
    std::memcpy(block, &byteLen, sizeof(uint32_t));
    // A null source with a nonzero length gives a zeroed buffer of that size.
    if (byteLen && data)
        std::memcpy(block + sizeof(uint32_t), data, byteLen);
    else if (byteLen)
        std::memset(block + sizeof(uint32_t), 0, byteLen);
    block[sizeof(uint32_t) + byteLen] = 0;
    block[sizeof(uint32_t) + byteLen + 1] = 0;
    return reinterpret_cast<qvl_bstr>(block + sizeof(uint32_t));
}

} // namespace

extern "C" {

qvl_bstr qvl_SysAllocStringByteLen(const char *bytes, uint32_t len)
{
    return allocBytes(bytes, len);
}

qvl_bstr qvl_SysAllocStringLen(const char16_t *text, uint32_t len)
{
    return allocBytes(text, len * 2);
}

void qvl_SysFreeString(qvl_bstr s)
{
    if (s)
        std::free(reinterpret_cast<unsigned char *>(s) - sizeof(uint32_t));
}

uint32_t qvl_SysStringByteLen(qvl_bstr s)
{
    if (!s)
        return 0;
    uint32_t len;
    std::memcpy(&len, reinterpret_cast<unsigned char *>(s) - sizeof(uint32_t), sizeof(uint32_t));
    return len;
}

uint32_t qvl_SysStringLen(qvl_bstr s)
{
    // An odd last byte is dropped: 7 bytes count as 3 units.
    return qvl_SysStringByteLen(s) / 2;
}

void qvl_SafeArrayDestroy(qvl_safearray *a)
{
    if (!a)
        return;
    qvl::giveSpare(qvl::Spare::Cells, a->pvData, a->dataBytes);
    qvl::giveSpare(qvl::Spare::Strings, a->pArena, a->arenaBytes);
    std::free(a);
}

int32_t qvl_SafeArrayGetUBound(const qvl_safearray *a, uint32_t dim)
{
    if (!a || dim < 1 || dim > 2)
        return -1;
    // An empty dimension gives 0 + 0 - 1 = -1, so a loop from lower to upper bound runs no times.
    return a->lLbound[dim - 1] + static_cast<int32_t>(a->cElements[dim - 1]) - 1;
}

int32_t qvl_SafeArrayGetLBound(const qvl_safearray *a, uint32_t dim)
{
    if (!a || dim < 1 || dim > 2)
        return 0;
    return a->lLbound[dim - 1];
}

const qvl_variant *qvl_SafeArrayCell(const qvl_safearray *a, int32_t row, int32_t col)
{
    // The signs are tested first, since a negative index cast to unsigned would become a huge one.
    if (!a || row < 0 || col < 0 || static_cast<uint32_t>(row) >= a->cElements[0]
        || static_cast<uint32_t>(col) >= a->cElements[1])
        return nullptr;
    return &a->pvData[static_cast<size_t>(row) * a->cElements[1] + static_cast<size_t>(col)];
}

} // extern "C"
