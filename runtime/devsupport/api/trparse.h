/* The one parser of a trace file's bytes, under the text dump, the trace
 * file reader, the trace tree, the profiling model and the fuzz target. It
 * reads only the bytes it is given (a mapped file or a buffer), allocates
 * nothing, recurses nowhere, and never reads past them: a length or offset
 * that points beyond the bytes ends the walk as the end of the file does.
 *
 * Records lie between the header and the group-table offset; a file never
 * closed (offset 0) has none. A text longer than the bytes left before the
 * group table ends the record walk (a length of 0xFFFFFFFF cannot wrap). */
#ifndef KV_TRPARSE_H
#define KV_TRPARSE_H

#include <stdint.h>
#include <string.h>

#include "devsupport/api/trformat.h"

typedef struct TRACE_PARSER {
  const uint8_t* data;
  uint32_t size;
  OB_TRACE_HEADER header;     /* decoded from the first 168 bytes (zeros when shorter) */
  uint32_t position;          /* of the next record */
  uint32_t record_end;        /* the group-table offset, limited to the size */
  uint32_t group_position;    /* of the next group entry */
  uint32_t group_cursor;      /* group entries handed out */
  uint32_t library_position;  /* of the next library name */
  uint32_t library_cursor;    /* library names handed out */
  uint8_t payload_words[OB_ACT_LAST + 1]; /* of each plain kind, looked up once at init */
  /* The size of a record of each kind byte below 16 that the inline step
   * reads (a plain kind of a timed trace), 0 for the others. */
  uint8_t step_size[16];
} TRACE_PARSER;

/* Answers of trace_parse_next. */
enum {
  TRACE_PARSE_END = 0,     /* no further record: the group table, the end of the bytes, a cut record */
  TRACE_PARSE_RECORD = 1,  /* a record of kind 0 to 10 */
  TRACE_PARSE_BAD_KIND = 2 /* a kind byte above 10, consumed alone (kind holds it) */
};

#ifdef __cplusplus
extern "C" {
#endif

/* Takes the bytes and decodes the header without checking it (the text
 * dump prints any header); the walks start at the first record. Answers 1,
 * or 0 for fewer than 168 bytes (the header then reads as zeros and there
 * is nothing to walk). */
int32_t trace_parse_init(TRACE_PARSER* parser, const uint8_t* data, uint32_t size);

/* The reader's open checks on an initialised parser: 1 (success) for a
 * closed trace of this format, else 11 (fileinvalidformaterror): the magic
 * and format texts over their 32 bytes, a group count above 0, a group-table
 * offset of at least 168, a library-table offset from it up to the size, a
 * slot count of at most 65,536 and every group id of the table below it. */
int32_t trace_parse_check(const TRACE_PARSER* parser);

/* Back to the first record; the group and library walks start again. */
void trace_parse_rewind(TRACE_PARSER* parser);

/* The next activity record (TRACE_PARSE_*). */
int32_t trace_parse_next(TRACE_PARSER* parser, TraceActivityRecord* record);

/* The fields of a plain record of a timed trace with n payload words. */
static inline void trace_parse_take_plain(TraceActivityRecord* record, const uint8_t* p, uint32_t n) {
  record->kind = p[0];
  record->sub_kind = p[1];
  memcpy(&record->time_stamp, p + 2, 8);
  record->words[0] = record->words[1] = record->words[2] = 0;
  switch (n) { /* fixed-size copies the compiler turns into loads */
    case 3: memcpy(record->words + 2, p + 18, 4); /* fall through */
    case 2: memcpy(record->words + 1, p + 14, 4); /* fall through */
    case 1: memcpy(record->words, p + 10, 4);
  }
  record->word_count = n;
  record->value = record->text_length = 0;
  record->text = 0;
}

/* The next record as trace_parse_next reads it; a plain record of a timed
 * trace (the walk's common case) is read inline, every other one through
 * trace_parse_next. Each size takes a branch of its own that moves the
 * position by a constant: the next record's position then waits on no load
 * where the branch is foreseen (a run of records of one size, as a walk of
 * calls is). The file's numbers are little-endian: on a host of the other
 * order every record takes the function. */
static inline int32_t trace_parse_step(TRACE_PARSER* parser, TraceActivityRecord* record) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  const uint32_t pos = parser->position;
  if (pos < parser->record_end) {
    const uint8_t* p = parser->data + pos;
    const uint32_t kind = p[0];
    const uint32_t size = kind < 16 ? parser->step_size[kind] : 0;
    if (size && parser->record_end - pos >= size) {
      /* A Routine record, the bulk of a walk, first. */
      if (__builtin_expect(size == 22, 1)) {
        trace_parse_take_plain(record, p, 3);
        parser->position = pos + 22;
      } else if (size == 18) {
        trace_parse_take_plain(record, p, 2);
        parser->position = pos + 18;
      } else if (size == 14) {
        trace_parse_take_plain(record, p, 1);
        parser->position = pos + 14;
      } else {
        trace_parse_take_plain(record, p, 0);
        parser->position = pos + 10;
      }
      return TRACE_PARSE_RECORD;
    }
  }
#endif
  return trace_parse_next(parser, record);
}

/* Records a batch walk hands out at a time. */
#define TRACE_BATCH_SIZE 64

/* The records of a batch walk, kept from one call to the next; a batch
 * starts zeroed. A Routine record sets only its own fields (kind, sub-kind,
 * time stamp, words): the fields it leaves (a word count of 3, no value, no
 * text) stay in its slot from earlier calls, and a slot that has not got
 * them (a new batch's, or one that took a record of another shape) is set
 * to them once at the start of a call. The caller reads the records and
 * never writes them. */
typedef struct TRACE_BATCH {
  uint64_t shaped; /* bit i: records[i] holds the fields a Routine record leaves */
  TraceActivityRecord records[TRACE_BATCH_SIZE];
} TRACE_BATCH;

/* Up to max (at most TRACE_BATCH_SIZE) records into batch->records[0..],
 * as as many calls of the step would hand them out (a bad kind byte among
 * them with its byte as the kind, above OB_ACT_LAST); the count, below max
 * only at the end of the records. The position stays in a register between
 * the records of a batch, and a run of Routine records is bounded once by
 * the records left and the room, which makes it the faster way through a
 * whole file. */
uint32_t trace_parse_batch(TRACE_PARSER* parser, TRACE_BATCH* batch, uint32_t max);

/* The group walk over the header's group count: first starts it again;
 * each answers 1 with an entry, 0 at its end or at a cut entry. */
int32_t trace_parse_first_group(TRACE_PARSER* parser, TRACE_GROUP_RECORD* group);
int32_t trace_parse_next_group(TRACE_PARSER* parser, TRACE_GROUP_RECORD* group);

/* The library walk over the header's library count, likewise. */
int32_t trace_parse_first_library(TRACE_PARSER* parser, TRACE_LIBRARY_RECORD* library);
int32_t trace_parse_next_library(TRACE_PARSER* parser, TRACE_LIBRARY_RECORD* library);
/* A text of the file (a name or message of `length` bytes, not terminated
 * in the file) as a terminated copy to free(), cut at a zero byte inside
 * it; nothing past `length` is read. */
char* trace_copy_text(const char* text, uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
