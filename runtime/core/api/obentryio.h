/* Library entry input and output of the object manager: one open library
 * and one open entry per session, the read-ahead buffer from which readers
 * take records in order, record writes, the per-session input/output
 * statistics, and the byte-order conversion of every stored record kind. */
#ifndef KV_OBENTRYIO_H
#define KV_OBENTRYIO_H

#include "kvstg.h"
#include "obthis.h"
#include "obtypes.h"

/* Results of the open operations. */
#define OB_IO_OK 0
#define OB_IO_FAILED 1
#define OB_IO_SHORT_WRITE 3
#define OB_IO_NO_ENTRY 6

/* Record kinds of the input/output statistics, in report order. */
enum OB_IO_KIND {
  OB_IO_GROUP = 0,
  OB_IO_GLBSYM = 1,
  OB_IO_CONPOOL = 2,
  OB_IO_SYMTAB = 3,
  OB_IO_TYPEDEF = 4,
  OB_IO_CLASS = 5,
  OB_IO_VTABLE = 6,
  OB_IO_INSTIMAGE = 7,
  OB_IO_ROUTINE = 8,
  OB_IO_PCODE = 9,
  OB_IO_EVENTLOOKUP = 10,
  OB_IO_KIND_COUNT = 11
};
/* Data that are not counted (source text). */
#define OB_IO_UNCOUNTED 999

#pragma pack(push, 1)
/* One line of the statistics; a session's table (obThis io_stats) holds
 * OB_IO_KIND_COUNT of them. */
typedef struct OB_IO_STAT {
  uint16_t count;
  uint32_t bytes;
} OB_IO_STAT;

/* The 16-byte group header in memory (the first 16 bytes of OB_GROUP). */
typedef struct OB_GROUP_HEADER {
  uint32_t name;       /* constant-pool offset of the group name */
  uint32_t mod_time;   /* seconds since 1970 */
  uint32_t build_time; /* seconds since 1970 */
  uint16_t flags;      /* bits 2-4: group kind */
  uint16_t header_word;
} OB_GROUP_HEADER;
#pragma pack(pop)
static_assert(sizeof(OB_IO_STAT) == 6, "statistics line: u16 count, u32 bytes");
static_assert(sizeof(OB_GROUP_HEADER) == 16, "group header");

/* Format stamps that choose the stored group header's form. */
#define OB_STAMP_HEADER14 0x00030003u /* 14-byte header from here */
#define OB_STAMP_HEADER16 0x00030011u /* 16-byte header from here */

/* Libraries: 0 on success, 1 on failure. */
OBEXPORT int OBAPI ob_open_lib_for_read(struct obThis* ctx, const char* library);
OBEXPORT int OBAPI ob_open_lib_for_write(struct obThis* ctx, const char* library);
OBEXPORT void OBAPI ob_close_lib(struct obThis* ctx);

/* Entries: 0 on success, 6 when the entry does not exist, 1 otherwise. The
 * read opens read the whole entry (or, for the header open, its first 8
 * bytes into the caller's buffer). */
OBEXPORT int OBAPI ob_open_entry_for_read(struct obThis* ctx, const char* entry);
OBEXPORT int OBAPI ob_open_entry_header_for_read(struct obThis* ctx, const char* entry, void* header8);
/* comment: handed through as LMI_OpenEntry's fourth argument. 0 or 1. */
OBEXPORT int OBAPI ob_open_entry_for_write(struct obThis* ctx, const char* entry, const char* comment);
/* Closes the open entry and frees its buffer; the four buffer fields end
 * clear. */
OBEXPORT void OBAPI ob_close_entry(struct obThis* ctx);
/* Deletes the entry from the open library: 1 on success, 0 on failure. */
OBEXPORT int OBAPI ob_lib_entry_delete(struct obThis* ctx, const char* entry);

/* Direct reads at the entry's own position (not from the buffer): a new
 * block of the length in the sub-pool, or null when fewer bytes came; the
 * number of bytes read into the buffer. */
OBEXPORT void* OBAPI ob_read_entry(struct obThis* ctx, uint32_t length, KVSTG_SUBPOOL* sub);
OBEXPORT int OBAPI ob_read_entry_into_buff(struct obThis* ctx, void* buffer, uint32_t length);

/* Writes the record to the open entry: 0 when every byte was written, 3
 * otherwise. */
OBEXPORT int OBAPI ob_write(struct obThis* ctx, const void* record, uint32_t length);

/* The address of the next length bytes of the entry buffer, advancing the
 * read position; counted under kind when statistics are on (trace category
 * 29). Null, and the position unchanged, when fewer bytes remain. */
OBEXPORT void* OBAPI ob_take(struct obThis* ctx, uint32_t length, int kind);
/* Takes the stored group header of a group of that format stamp (12, 14 or
 * 16 bytes), converts it and widens it into the 16-byte form; 1, or 0 when
 * the entry holds too few bytes. */
OBEXPORT int OBAPI ob_take_group_header(struct obThis* ctx, uint32_t stamp, OB_GROUP_HEADER* header);

/* 1 when a value item taken from an entry is data or an offset; 0 when it
 * claims to be held by pointer (style 3 with a non-zero value), which a
 * stored value never is. */
OBEXPORT int OBAPI ob_stored_value_sound(const OT_DATA_NODE* value);

/* Statistics. ob_count_io adds one record of the bytes to the kind (999 and
 * unknown kinds are ignored; nothing happens before the table exists).
 * ob_io_stats_start makes the session's table (once) and zeroes it, and
 * traces the group read of the entry; ob_io_stats_report writes the table
 * under category 29. */
OBEXPORT void OBAPI ob_count_io(struct obThis* ctx, int kind, uint32_t bytes);
OBEXPORT void OBAPI ob_io_stats_start(struct obThis* ctx, const char* entry);
OBEXPORT void OBAPI ob_io_stats_report(struct obThis* ctx);

/* Byte-order conversions of stored records, in place. Direction 0 after
 * reading (steering fields swapped first, then inspected), 1 before writing
 * (steering fields inspected first, swapped last). Each returns the address
 * just behind the record. */
#define OB_FLIP_READ 0
#define OB_FLIP_WRITE 1
OBEXPORT void* OBAPI ob_flip_group_header(void* record, int direction);   /* 16 bytes */
OBEXPORT void* OBAPI ob_flip_group_header14(void* record, int direction); /* 14 bytes */
OBEXPORT void* OBAPI ob_flip_group_header12(void* record, int direction); /* 12 bytes */
OBEXPORT void* OBAPI ob_flip_glbsym_head(void* record, int direction);    /* 2 */
OBEXPORT void* OBAPI ob_flip_glbsym_entry(void* record, int direction);   /* 12 */
OBEXPORT void* OBAPI ob_flip_glbsym_entry_old(void* record, int direction); /* 10 */
OBEXPORT void* OBAPI ob_flip_conpool_head(void* record, int direction);   /* 8 */
OBEXPORT void* OBAPI ob_flip_conpool_map(void* record, int direction);    /* 8 */
OBEXPORT void* OBAPI ob_flip_looksym_head(void* record, int direction);   /* 6 */
OBEXPORT void* OBAPI ob_flip_lookup_head(void* record, int direction);    /* 2 */
OBEXPORT void* OBAPI ob_flip_lookup_entry(void* record, int direction);   /* 20 */
OBEXPORT void* OBAPI ob_flip_data_node(void* record, int direction);      /* 8: OT_DATA_NODE */
OBEXPORT void* OBAPI ob_flip_typedef_head(void* record, int direction);   /* 4 */
OBEXPORT void* OBAPI ob_flip_type_record(void* record, int direction);    /* 16 */
OBEXPORT void* OBAPI ob_flip_class_header(void* record, int direction);   /* 32 */
OBEXPORT void* OBAPI ob_flip_enum_value(void* record, int direction);     /* 8 */
OBEXPORT void* OBAPI ob_flip_vtable_override(void* record, int direction); /* 6 */
OBEXPORT void* OBAPI ob_flip_event_pair(void* record, int direction);     /* 4 */
OBEXPORT void* OBAPI ob_flip_indattr_func(void* record, int direction);   /* 16 */
OBEXPORT void* OBAPI ob_flip_prototype(void* record, int direction);      /* 44 */
OBEXPORT void* OBAPI ob_flip_pcode_head(void* record, int direction);     /* 6 */
OBEXPORT void* OBAPI ob_flip_pcode_word(void* record, int direction);     /* 2 */
OBEXPORT void* OBAPI ob_flip_pcode_line(void* record, int direction);     /* 4 */
OBEXPORT void* OBAPI ob_flip_routlist_head(void* record, int direction);  /* 2 */
OBEXPORT void* OBAPI ob_flip_routine_header(void* record, int direction); /* 4 */

#endif
