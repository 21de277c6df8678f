/* Strings, variants and two-dimensional arrays passed between the program and
 * the engine library. The library allocates them; the caller releases them with
 * the functions below, so that memory is freed by the allocator that made it. */
#ifndef QVL_OLE_H
#define QVL_OLE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QVL_EXPORT __attribute__((visibility("default")))

/* A counted string: the 32-bit byte length stands in the four bytes before the
 * pointer, and two zero bytes follow the data. A text string holds UTF-16 code
 * units; a byte string holds raw bytes. */
typedef char16_t *qvl_bstr;

enum { QVL_VT_EMPTY = 0, QVL_VT_BSTR = 8 };

typedef struct qvl_variant {
    uint16_t vt;       /* QVL_VT_EMPTY or QVL_VT_BSTR */
    uint16_t reserved;
    qvl_bstr bstrVal;  /* owned by the array when vt is QVL_VT_BSTR */
} qvl_variant;

/* A two-dimensional array of variants, first index the row, second the column,
 * both zero-based. The strings of its cells live in one block owned by the array. */
typedef struct qvl_safearray {
    uint16_t cDims;          /* always 2 */
    uint32_t cElements[2];   /* rows, columns */
    int32_t lLbound[2];      /* 0, 0 */
    qvl_variant *pvData;     /* row-major: cell (r, c) at r * columns + c */
    void *pArena;            /* the block that holds the cells' strings */
    size_t dataBytes;        /* the sizes of the two blocks as allocated */
    size_t arenaBytes;
} qvl_safearray;

QVL_EXPORT qvl_bstr qvl_SysAllocStringByteLen(const char *bytes, uint32_t len);
QVL_EXPORT qvl_bstr qvl_SysAllocStringLen(const char16_t *text, uint32_t len);
QVL_EXPORT void qvl_SysFreeString(qvl_bstr s);
QVL_EXPORT uint32_t qvl_SysStringByteLen(qvl_bstr s);
QVL_EXPORT uint32_t qvl_SysStringLen(qvl_bstr s);

QVL_EXPORT void qvl_SafeArrayDestroy(qvl_safearray *a);
/* Upper and lower bound of dimension dim (1 or 2); -1 / 0 for a null array. */
QVL_EXPORT int32_t qvl_SafeArrayGetUBound(const qvl_safearray *a, uint32_t dim);
QVL_EXPORT int32_t qvl_SafeArrayGetLBound(const qvl_safearray *a, uint32_t dim);
/* The cell at (row, col), or null when out of range. */
QVL_EXPORT const qvl_variant *qvl_SafeArrayCell(const qvl_safearray *a, int32_t row, int32_t col);

#ifdef __cplusplus
}
#endif

#endif
