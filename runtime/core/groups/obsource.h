/* Group source entries: the blocks of a group's script source written in the
 * source order, read back and handed to the classes and routines they belong
 * to, listed with a kind per block, and the per-class edit positions. */
#ifndef KV_OBSOURCE_H
#define KV_OBSOURCE_H

#include <stdint.h>

#include "core/api/obgroup.h"
#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "shgrwblk.h"

/* Descriptor-record bits of the further source blocks. */
#define OB_TREC_BLOCK_A 0x0010u /* blocks[1] */
#define OB_TREC_BLOCK_B 0x0020u /* blocks[0] */
#define OB_TREC_BLOCK_C 0x0040u /* blocks[2] */

/* Scanner block kind of a continuation of the previous block. */
#define OB_SRC_CONTINUATION 2u

/* Block kinds handed out by ob_get_source_from_group. */
#define OB_SRCKIND_FIRST 0u
#define OB_SRCKIND_CLASS 1u
#define OB_SRCKIND_DECL 3u
#define OB_SRCKIND_ROUTINE_FLAGGED 4u
#define OB_SRCKIND_ROUTINE 5u
#define OB_SRCKIND_BLOCK_A 7u
#define OB_SRCKIND_BLOCK_B 8u
#define OB_SRCKIND_BLOCK_C 9u

#pragma pack(push, 1)
/* Edit position of a class, handed out and taken back. */
typedef struct OB_SRC_EDITPOS {
  uint32_t name; /* pointer to the class name */
  uint16_t edit_pos;
} OB_SRC_EDITPOS;
#pragma pack(pop)
static_assert(sizeof(OB_SRC_EDITPOS) == 6, "edit position record is 6 bytes");

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the class of that class-table index is a global structure of the
 * group. */
OBEXPORT int OBAPI ob_is_global_structure(struct obThis* ctx, OB_GROUP* group, uint16_t index);
/* Writes the group's source blocks to the open entry in the source order;
 * 0 or the first failing write's code. */
OBEXPORT int OBAPI ob_group_src_write(struct obThis* ctx, OB_GROUP* group);
/* Reads the group's source entry from the library and hands the blocks to
 * its classes and routines; 0, or the status (1 or 6 opening the entry, 2
 * missing entry, 4 no blocks). */
OBEXPORT int OBAPI ob_group_src_read(struct obThis* ctx, const char* library, OB_GROUP* group);
/* The group's non-empty blocks in the source order as new texts (value
 * sub-pool), loading its source first, with their kinds (OB_SRCKIND_*) and
 * the edit positions of its classes that have one; the arrays are in the
 * value sub-pool. The texts, or null (the other answers then empty). */
OBEXPORT char** OBAPI ob_get_source_from_group(struct obThis* ctx, OB_GROUP* group, uint32_t** kinds,
                                               OB_SRC_EDITPOS** edit_positions, uint32_t* count,
                                               uint32_t* edit_count);
/* Stores the edit positions of the records in the classes they name. */
OBEXPORT int OBAPI obUpdateSrcLastEdit(struct obThis* ctx, OB_GROUP* group, const OB_SRC_EDITPOS* records,
                                       uint32_t count);
/* 1 when the entry's group descends from, or is, the named class. */
OBEXPORT int OBAPI ob_entryInheritsFromClass(struct obThis* ctx, const char* library, const char* class_name,
                                             const char* entry);

#ifdef __cplusplus
}
#endif

#endif
