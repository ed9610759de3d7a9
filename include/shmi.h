/* The serialization stream: a growable, reference-counted byte buffer
 * (DataBlob) that typed values are appended to, big-endian whatever the
 * machine's order, behind a 10-byte header (0x00 0x0A "MIBLOB" and two flag
 * bytes), and read iterators (DataIter) that take the values back out.
 *
 * Encodings: byte, char and bool 1 byte (bool 1 for non-zero); short 2;
 * long, float 4; double 8; string a u32 count including the terminating
 * zero, then the bytes (null: 0xFFFFFFFF alone); decimal the seven 16-bit
 * words of an SH_DEC; date-time 11 bytes (microseconds, year field, month,
 * day, hour, minute, second); byte block a u32 length and the bytes. */
#ifndef KV_SHMI_H
#define KV_SHMI_H

#include <stdint.h>

#include "kvapi.h"
#include "kvstg.h"
#include "shdec.h"
#include "shdt.h"

typedef struct DataBlob DataBlob;
typedef struct DataIter DataIter;

/* Bytes of the header every stream starts with. */
#define SHMI_HEADER_SIZE 10
/* Results of the iterator's reads and moves. */
#define SHMI_OK 0
#define SHMI_E_UNDERRUN ((int32_t)0x80042801) /* fewer bytes left than the value needs */
#define SHMI_E_TEXTREAD ((int32_t)0x80042802) /* a text read while the text lock is set */

/* A new stream holding one reference, its header written; null without
 * memory. */
KVEXPORT DataBlob* KVAPI shmi_CreateDataBlob(void);

KVEXPORT uint32_t KVAPI shmi_DataBlob_AddRef(DataBlob* blob);
/* Drops a reference; the last frees the stream. 0. */
KVEXPORT uint32_t KVAPI shmi_DataBlob_Release(DataBlob* blob);
/* Bytes in use, the header included. */
KVEXPORT uint32_t KVAPI shmi_DataBlob_GetSize(DataBlob* blob);
/* An iterator over every byte, the header too (position 0). */
KVEXPORT DataIter* KVAPI shmi_DataBlob_GetBlobIterator(DataBlob* blob);
/* Reset, then room and size for at least n bytes of data; never shrinks. */
KVEXPORT void KVAPI shmi_DataBlob_SetSize(DataBlob* blob, uint32_t n);
/* The write position back to just after the header. */
KVEXPORT void KVAPI shmi_DataBlob_Reset(DataBlob* blob);
/* From now on writes start at position 0, over the header. */
KVEXPORT void KVAPI shmi_DataBlob_DoingBlockWrite(DataBlob* blob);
KVEXPORT uint32_t KVAPI shmi_DataBlob_IsDoingBlockWrite(DataBlob* blob);
/* The address at the write position, n bytes reserved there first. */
KVEXPORT uint8_t* KVAPI shmi_DataBlob_GetBlockPointer(DataBlob* blob, uint32_t n);
/* Reserves n bytes and moves the write position past them. 0. */
KVEXPORT int32_t KVAPI shmi_DataBlob_Advance(DataBlob* blob, uint32_t n);
/* An iterator at the start of the data, taking the header's flag bytes. */
KVEXPORT DataIter* KVAPI shmi_DataBlob_GetDataIterator(DataBlob* blob);
/* The same, but the iterator starts at the offset base and its Reset returns
 * there (a message's body after its own header); null when base lies beyond
 * the size. */
KVEXPORT DataIter* KVAPI shmi_DataBlob_GetDataIteratorFrom(DataBlob* blob, uint32_t base);
/* Room for n more bytes at the write position; the size covers them. 0,
 * or -1 without memory (nothing changes then). */
KVEXPORT int32_t KVAPI shmi_DataBlob_Reserve(DataBlob* blob, uint32_t n);

/* The writers: each appends its value at the write position. A stream that
 * ran out of memory keeps what it held and writes nothing more (see
 * shmi_DataBlob_Failed). */
KVEXPORT void KVAPI shmi_DataBlob_addByte(DataBlob* blob, uint8_t value);
KVEXPORT void KVAPI shmi_DataBlob_addBool(DataBlob* blob, int32_t value);
KVEXPORT void KVAPI shmi_DataBlob_addChar(DataBlob* blob, char value);
KVEXPORT void KVAPI shmi_DataBlob_addShort(DataBlob* blob, int16_t value);
KVEXPORT void KVAPI shmi_DataBlob_addUShort(DataBlob* blob, uint16_t value);
KVEXPORT void KVAPI shmi_DataBlob_addLong(DataBlob* blob, int32_t value);
KVEXPORT void KVAPI shmi_DataBlob_addULong(DataBlob* blob, uint32_t value);
KVEXPORT void KVAPI shmi_DataBlob_addFloat(DataBlob* blob, float value);
KVEXPORT void KVAPI shmi_DataBlob_addDouble(DataBlob* blob, double value);
KVEXPORT void KVAPI shmi_DataBlob_addString(DataBlob* blob, const char* text);
KVEXPORT void KVAPI shmi_DataBlob_addDecimal(DataBlob* blob, const SH_DEC* value);
/* block: {u32 length; bytes}. */
KVEXPORT void KVAPI shmi_DataBlob_addShBlob(DataBlob* blob, const void* block);
KVEXPORT void KVAPI shmi_DataBlob_addDateTime(DataBlob* blob, const SH_TIME* value);
/* Nonzero once a write found no memory: the stream is incomplete. */
KVEXPORT int32_t KVAPI shmi_DataBlob_Failed(DataBlob* blob);
/* The stream holds a secret (a password) from now on: every buffer it gives
 * up, on growth and when it is freed, is overwritten first. */
KVEXPORT void KVAPI shmi_DataBlob_MarkSecret(DataBlob* blob);

KVEXPORT uint32_t KVAPI shmi_DataIter_AddRef(DataIter* iter);
/* Drops a reference; the last frees the iterator and drops the reference
 * it held on its stream. 0. An iterator reads through its stream's buffer
 * at each step, so the stream may grow while it is in use; it sees the
 * stream's size as it was when the iterator was made. */
KVEXPORT uint32_t KVAPI shmi_DataIter_Release(DataIter* iter);
/* Back to the start of the data (position 10). */
KVEXPORT int32_t KVAPI shmi_DataIter_Reset(DataIter* iter);
/* The stream's size when the iterator was made. */
KVEXPORT uint32_t KVAPI shmi_DataIter_GetSize(DataIter* iter);
/* To position p; SHMI_E_UNDERRUN beyond the size (nothing moves). */
KVEXPORT int32_t KVAPI shmi_DataIter_MoveTo(DataIter* iter, uint32_t p);
KVEXPORT uint32_t KVAPI shmi_DataIter_GetCurrentPosition(DataIter* iter);
KVEXPORT const uint8_t* KVAPI shmi_DataIter_GetBlockPointer(DataIter* iter);
KVEXPORT int32_t KVAPI shmi_DataIter_Advance(DataIter* iter, uint32_t n);

/* The readers: SHMI_OK with the value stored, or an error with the target
 * unchanged. GetString and GetShBlob allocate in the pool (the general heap
 * for a null pool); a null string gives null, a string without its
 * terminator SHMI_E_UNDERRUN, a copy that finds no memory E_OUTOFMEMORY. A
 * byte block comes as {u32 length; bytes} with one zero byte behind. */
KVEXPORT int32_t KVAPI shmi_DataIter_GetChar(DataIter* iter, char* value);
KVEXPORT int32_t KVAPI shmi_DataIter_GetString(DataIter* iter, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** text);
KVEXPORT int32_t KVAPI shmi_DataIter_GetByte(DataIter* iter, uint8_t* value);
KVEXPORT int32_t KVAPI shmi_DataIter_GetBool(DataIter* iter, int32_t* value);
KVEXPORT int32_t KVAPI shmi_DataIter_GetShort(DataIter* iter, int16_t* value);
KVEXPORT int32_t KVAPI shmi_DataIter_GetUShort(DataIter* iter, uint16_t* value);
KVEXPORT int32_t KVAPI shmi_DataIter_GetLong(DataIter* iter, int32_t* value);
KVEXPORT int32_t KVAPI shmi_DataIter_GetULong(DataIter* iter, uint32_t* value);
KVEXPORT int32_t KVAPI shmi_DataIter_GetFloat(DataIter* iter, float* value);
KVEXPORT int32_t KVAPI shmi_DataIter_GetDouble(DataIter* iter, double* value);
KVEXPORT int32_t KVAPI shmi_DataIter_GetDecimal(DataIter* iter, SH_DEC* value);
KVEXPORT int32_t KVAPI shmi_DataIter_GetShBlob(DataIter* iter, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, void** block);
KVEXPORT int32_t KVAPI shmi_DataIter_GetDateTime(DataIter* iter, SH_TIME* value);

#endif
