/* The compiled object image ("KRZ0700"): a compiled definition as a flat
 * list of numbered records, one per structure, every pointer between them
 * replaced by the number of the record that holds the target (0 for none).
 * The writer turns a definition's structures into an image; the reader
 * checks an image whole, swaps its numbers when it comes from the other byte
 * order, and rebuilds the structures in place from the record blocks. The
 * layouts of the records are generated from engine/persist/image's table. */
#ifndef KV_RZIMAGE_H
#define KV_RZIMAGE_H

#include <stdint.h>

#include "kvstg.h"
#include "osfile.h"

#ifdef __cplusplus
extern "C" {
#endif

#define RZ_IMAGE_MARK "KRZ0700"
#define RZ_IMAGE_HEADER_SIZE 12
/* The byte-order code this build writes and compares: little-endian. */
#define RZ_IMAGE_OWN_ORDER 0
/* The buffer of a stream read or write, from the global heap. */
#define RZ_IMAGE_STREAM_BUFFER 64000

/* A record under construction: its place in the list and in the address
 * table, its number and the structure it was made from; length data bytes
 * follow the header. */
typedef struct rzImageRecord {
  struct rzImageRecord* next;
  uint32_t number;
  uint32_t length;
  struct rzImageRecord* hash_next;
  const void* address;
  uint32_t type; /* the record type its first referrer gave it */
} rzImageRecord;

typedef struct rzImageWriter {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  /* The address table: buckets of records by the structure's address. */
  rzImageRecord** buckets;
  uint32_t bucket_count;
  uint32_t next_number;
  rzImageRecord* first;
  rzImageRecord* last;
  uint8_t failed; /* a record could not be allocated */
  /* Records are cut from blocks of the pool: the list of blocks (each
   * starts with the link to the one before) and the free end of the last. */
  void* blocks;
  uint8_t* block_free;
  uint32_t block_left;
} rzImageWriter;

/* An entry of the reader's record table. */
typedef struct rzImageEntry {
  void* block;
  uint32_t length;
  uint16_t resolved;
  uint16_t type; /* the record type its referrers give it, once checked */
} rzImageEntry;

typedef struct rzImageReader {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  void* runtime;
  /* The companion entry's bytes (OLE objects' data as consecutive blocks
   * {u32 length; bytes}) and their count, or null: set by
   * rzImageReadEntry or the caller before resolving, released by it after
   * (rzImageFreeCompanion). */
  void* companion;
  rzImageEntry* table;
  uint32_t count;
  uint8_t swap;
  uint8_t own_order;
  void* instance;
  uint32_t companion_length;
} rzImageReader;

/* The writer: begin with a sub-pool of its own; expected is the number of
 * structures it expects (it sizes the address table, at most 16000
 * buckets). Answers 0 when no table can be made. */
int rzImageWriterBegin(rzImageWriter* w, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, uint32_t expected);
/* Registers the instance as record 1 and every structure reachable from
 * it; answers the instance's number, 0 when a record could not be made. */
uint32_t rzImageWriteInstance(rzImageWriter* w, const void* instance);
/* Get or add the record of a structure of size bytes: its number, its data
 * (null for number 0) and whether it existed (a null address exists). */
uint32_t rzImageRecordFor(rzImageWriter* w, const void* address, uint32_t size, void** data, int* existed);
/* Begins the writer for one save of the compiled instance, in a sub-pool
 * of the instance's pool named label, and collects its records: 1, or 0
 * (nothing left behind) when the records cannot be made. */
int rzImageCollect(rzImageWriter* w, struct RZ_INSTANCE* instance, const char* label);
/* Frees the save's sub-pool with whatever records are left in it. */
void rzImageCollectEnd(rzImageWriter* w);
/* The image through a stream buffer on the stream: 1, or 0 on any failure. */
int rzImageWriteStream(rzImageWriter* w, OS_STREAM* stream);

/* The image as the entry of the library (an entry of that name replaced):
 * 1, or 0 when the library or the entry cannot be
 * opened or a write comes up short. */
int rzImageWriteEntry(rzImageWriter* w, const char* library, const char* entry);

/* The reader over the pool the new structures will live in. */
void rzImageReaderBegin(rzImageReader* r, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, void* runtime);
/* Reads the header and all records: 1, or 0 for a bad header or a short
 * read (the blocks read so far stay in the table for rzImageFreeTable). */
int rzImageReadStream(rzImageReader* r, OS_STREAM* stream);
int rzImageReadMemory(rzImageReader* r, const void* bytes, uint32_t length);
/* Reads the image from the first library of the list that holds the entry
 * (".rzo" appended to a name without '.'), through the session's library
 * cache when the reader has a session (its application list when more than
 * one library is named), and the companion entry (the extension replaced by
 * ".bin") when there is one: 1, or 0 when no library holds the entry or a
 * read fails. */
int rzImageReadEntry(rzImageReader* r, const char* const* libraries, int32_t count, const char* entry);
/* As rzImageReadEntry up to the records: the entry's bytes whole in a block
 * of the reader's pool (null for an empty entry), the companion read. */
int rzImageReadEntryData(rzImageReader* r, const char* const* libraries, int32_t count, const char* entry,
                         void** data, uint32_t* length);
/* Releases the companion entry's bytes. */
void rzImageFreeCompanion(rzImageReader* r);
/* Checks the whole image, then swaps and rebuilds it from record 1: the
 * instance, or null (the failed check in the debug trace) with every record
 * block released. */
void* rzImageResolveInstance(rzImageReader* r, uint32_t number);
/* Releases the blocks of the first count records and the table. */
void rzImageFreeTable(rzImageReader* r, uint32_t count);

#ifdef __cplusplus
}
#endif

#endif
