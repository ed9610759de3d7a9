/* Lock states of the session's group table entries and the clearing and
 * resetting of groups around a run. Every operation takes the id of a
 * registered entry; a group counts as locked when read- or write-locked. */
#ifndef KV_OBLOCKS_H
#define KV_OBLOCKS_H

#include "obgroup.h"
#include "obthis.h"
#include "obtypes.h"

/* Lock kind of the ancestry tests: read-locked entries; any other value
 * selects write-locked ones. */
#define OB_LOCKKIND_READ 'R'

/* Unlocked: write -> write-locked, else read-locked once; a read-locked
 * entry takes another read lock. 1, or 0 with nothing changed. */
OBEXPORT int OBAPI ob_lock_group(struct obThis* ctx, uint16_t id, int write);
/* Unlocked -> read-locked once; read- or write-locked: one read lock more.
 * 0 for the permanent group. */
OBEXPORT int OBAPI ob_lock_group_readwrite(struct obThis* ctx, uint16_t id);
/* Drops one read lock; a read-locked entry without locks becomes unlocked. */
OBEXPORT int OBAPI ob_unlock_group_readlock(struct obThis* ctx, uint16_t id);
/* Drops a read lock, or the write lock: 0 when the write lock leaves read
 * locks behind (the entry stays read-locked by them). */
OBEXPORT int OBAPI ob_unlock_group(struct obThis* ctx, uint16_t id);
OBEXPORT int OBAPI ob_is_group_locked(struct obThis* ctx, uint16_t id);
OBEXPORT int OBAPI ob_is_group_write_locked(struct obThis* ctx, uint16_t id);
OBEXPORT int OBAPI ob_is_group_unlocked(struct obThis* ctx, uint16_t id);
/* 1 when some entry with a group slot is locked. */
OBEXPORT int OBAPI ob_is_any_group_locked(struct obThis* ctx);
/* Number of entries with a group slot that are locked. */
OBEXPORT int OBAPI ob_get_group_lock_count(struct obThis* ctx);
/* 1 when the main class of another group locked in the way kind selects is
 * the main class of group id or one of its ancestors. */
OBEXPORT int OBAPI ob_is_ancestor_locked(struct obThis* ctx, uint16_t id, int kind);
/* 1 when the main class of group id is the main class of another such
 * locked group or one of its ancestors. */
OBEXPORT int OBAPI ob_is_descendent_locked(struct obThis* ctx, uint16_t id, int kind);
/* Takes every unlocked group out of memory. */
OBEXPORT void OBAPI ob_clear_unlocked_groups(struct obThis* ctx);
/* The same, keeping group id. */
OBEXPORT void OBAPI ob_clear_all_other_unlocked_groups(struct obThis* ctx, uint16_t id);
/* Start of a run: initialises the shared variables of the locked groups. */
OBEXPORT void OBAPI ob_init_locked_groups(struct obThis* ctx);
/* End of a run: empties every instance list, restores the shared variables
 * of locked groups and unbinds native routines. */
OBEXPORT void OBAPI ob_reset_locked_groups(struct obThis* ctx);

#endif
