/* The trace file a session writes of its activity: a 168-byte header, the
 * activity records, the group table and the library table, all integers
 * little-endian. The header is written when the file opens and rewritten
 * in place when it closes; only then do its offsets and counts describe
 * the tables (a file never closed keeps them 0).
 *
 * Activity record, variable length, no alignment: kind (u8), sub-kind (u8),
 * time stamp (u64, absent under timer kind 1), then the payload of the kind:
 *   1 Routine          word: class id high, group id low; routine id; object
 *   2 Line             the line number
 *   3 Pcode            two words (never written)
 *   4 ESQL             the statement's opcode
 *   5 Object Create    class id high, group id low; the new object
 *   6 Object Destroy   class id high, group id low; the object
 *   7 User             value, text length, text bytes
 *   8 Error            value, text length, text bytes
 *   9 Begin            sub-kind 1: label length, label bytes; sub-kind 2: none
 *  10 Garbage Collect  none
 * Group table entry: u16 group id, u32 modification time, u32 name length,
 * the name. Library table entry: u32 name length, the name. */
#ifndef KV_TRFORMAT_H
#define KV_TRFORMAT_H

#include <stddef.h>
#include <stdint.h>

#include "core/api/obtrace.h"

#define OB_TRACE_MAGIC "KVTRACE"
#define OB_TRACE_FORMAT "INTEL 01 146"
#define OB_TRACE_HEADER_SIZE 168u

/* Platform code 0, named "WINTEL32". */
#define OB_TRACE_PLATFORM_WINTEL32 0u

/* The most slots a session's group table has: group ids are 16 bits. */
#define OB_TRACE_MAX_GROUP_SLOTS 65536u

/* Timer kinds: the values of the script enumeration timerkind. */
enum {
  OB_TIMER_NONE = 1,    /* no time stamps */
  OB_TIMER_CLOCK = 2,   /* the performance counter */
  OB_TIMER_PROCESS = 3, /* the process's kernel plus user time, 100 ns */
  OB_TIMER_THREAD = 4   /* the writing thread's kernel plus user time, 100 ns */
};

/* Ticks per second of the two kinds that read process or thread times. */
#define OB_TRACE_FILETIME_TICKS 10000000ull

/* Activity kinds and sub-kinds (OB_ACT_*) are the object manager's. */

/* The root routine's words in the Routine records that surround a begun
 * trace when routines are traced. */
#define OB_TRACE_ROOT_CLASS_GROUP 0xFFFFFFFFu
#define OB_TRACE_ROOT_ROUTINE 0xFFFFu

/* The header as it lies in the file (168 bytes). */
typedef struct OB_TRACE_HEADER {
  char magic[32];                /* "KVTRACE", NUL-padded */
  char format[32];               /* "INTEL 01 146", NUL-padded */
  char application[32];          /* up to the first period, NUL-padded, not terminated when full */
  uint32_t platform;             /* OB_TRACE_PLATFORM_WINTEL32 */
  uint32_t group_table_offset;   /* written at close */
  uint32_t library_table_offset; /* written at close */
  uint32_t library_count;        /* written at close */
  uint32_t group_count;          /* entries of the group table, written at close */
  uint32_t group_slots;          /* slots of the session's group table at close */
  uint64_t ticks_per_second;     /* 0 under timer kind 1 */
  uint64_t tracer_time;          /* ticks the writer spent, written at close */
  uint32_t timer_kind;
  uint32_t activity_count; /* written at close */
  uint32_t reserved[6];
} OB_TRACE_HEADER;

#ifdef __cplusplus
static_assert(sizeof(OB_TRACE_HEADER) == OB_TRACE_HEADER_SIZE, "the header is 168 bytes");
static_assert(offsetof(OB_TRACE_HEADER, format) == 32 && offsetof(OB_TRACE_HEADER, application) == 64, "texts");
static_assert(offsetof(OB_TRACE_HEADER, platform) == 96 && offsetof(OB_TRACE_HEADER, group_table_offset) == 100 &&
                  offsetof(OB_TRACE_HEADER, library_table_offset) == 104 &&
                  offsetof(OB_TRACE_HEADER, library_count) == 108 && offsetof(OB_TRACE_HEADER, group_count) == 112 &&
                  offsetof(OB_TRACE_HEADER, group_slots) == 116,
              "table words");
static_assert(offsetof(OB_TRACE_HEADER, ticks_per_second) == 120 && offsetof(OB_TRACE_HEADER, tracer_time) == 128 &&
                  offsetof(OB_TRACE_HEADER, timer_kind) == 136 && offsetof(OB_TRACE_HEADER, activity_count) == 140 &&
                  offsetof(OB_TRACE_HEADER, reserved) == 144,
              "clock words");
#endif

/* One activity record as read: texts point into the trace's bytes and are
 * not terminated. */
typedef struct TraceActivityRecord {
  uint32_t kind;
  uint32_t sub_kind;
  uint64_t time_stamp;  /* 0 under timer kind 1 */
  uint32_t words[3];    /* the plain kinds' payload words, word_count of them */
  uint32_t word_count;
  uint32_t value;       /* User, Error: the value; Begin: the label length */
  uint32_t text_length; /* User, Error, Begin with a label */
  const char* text;
} TraceActivityRecord;

/* A group table entry as read; the name points into the trace's bytes. */
typedef struct TRACE_GROUP_RECORD {
  uint16_t group_id;
  uint32_t modification_time;
  uint32_t name_length;
  const char* name;
} TRACE_GROUP_RECORD;

/* A library table entry as read. */
typedef struct TRACE_LIBRARY_RECORD {
  uint32_t name_length;
  const char* name;
} TRACE_LIBRARY_RECORD;

#ifdef __cplusplus
extern "C" {
#endif

/* Payload words of a plain kind 0 to 10 (0, 3, 1, 2, 1, 2, 2, 2, 0, 0, 0). */
uint32_t trace_payload_words(uint32_t kind);

/* Names the text dump prints: a kind ("INVALID" for 0, "Routine" ...
 * "Garbage Collect"; 0 above 10), a sub-kind ("Entry", "Exit", "" for 3,
 * "INVALID" for any other) and a timer kind ("INVALID" for 0,
 * "OB_TIMER_NONE" ... "OB_TIMER_THREAD"; "INVALID" above 4 too). */
const char* trace_kind_name(uint32_t kind);
const char* trace_sub_kind_name(uint32_t sub_kind);
const char* trace_timer_name(uint32_t timer_kind);

/* The platform's name, "WINTEL32". */
const char* trace_platform_name(uint32_t platform);

#ifdef __cplusplus
}
#endif

#endif
