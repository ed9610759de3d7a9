/* References to object instances and their garbage collection: the
 * reference list each instance keeps of the words that hold it, the
 * session's running-instance stack, and the mark-and-sweep collector that
 * also takes unused unlocked groups out of memory. */
#ifndef KV_OBREF_H
#define KV_OBREF_H

#include <stdint.h>

#include "obthis.h"
#include "obtypes.h"
#include "otvalue.h"

#ifdef __cplusplus
class OB_OBJECT;
#else
typedef struct OB_OBJECT OB_OBJECT;
#endif

/* Entries added to a reference list at a time. */
#define OB_REFLIST_STEP 15
/* Entries added to the running-instance stack at a time. */
#define OB_RTINST_STACK_STEP 20
/* Least time between two collections that are not forced. */
#define OB_GC_INTERVAL_MS 500u
/* Debug-trace categories of marking and collecting. */
#define OB_TRACE_GC_MARK 110
#define OB_TRACE_GC_COLLECT 111

/* Failure answer of the instance operations. */
#ifndef OB_E_FAIL
#define OB_E_FAIL ((int32_t)0x80004005)
#endif

#pragma pack(push, 1)
/* One entry of an instance's reference list. */
typedef struct OB_INST_REF {
  uint32_t holder;  /* address of the 32-bit word that holds the instance */
  uint32_t counted; /* 1 counted, 0 uncounted (local) */
} OB_INST_REF;

/* One entry of the running-instance stack (a call in progress). */
typedef struct OB_RTINST_ENTRY {
  OT_STACK_NODE return_slot; /* receives the call's result; NULL any at the start */
  uint32_t saved_instance;   /* current instance before the call */
  uint32_t saved_args;       /* current argument array (OT_DATA_NODE[]) before the call */
  uint32_t saved_arg_count;
} OB_RTINST_ENTRY;
#pragma pack(pop)
static_assert(sizeof(OB_INST_REF) == 8, "reference entry: holder, counted flag");
static_assert(sizeof(OB_RTINST_ENTRY) == 38, "return slot, then three saved words");

/* The tick source of the collector's interval: milliseconds. */
typedef uint32_t(KVAPI* OB_TICK_SOURCE)(void);

#ifdef __cplusplus
extern "C" {
#endif

/* --- exported reference operations --- */
/* Counted entry for the holder. */
OBEXPORT void OBAPI ob_insert_instance_ref(struct obThis* ctx, OB_OBJECT* inst, uint32_t* holder);
/* The same; file and line serve diagnostics only. */
OBEXPORT void OBAPI ob_insert_inst_ref_dbg(struct obThis* ctx, OB_OBJECT* inst, uint32_t* holder, const char* file,
                                           int line);
/* Uncounted entry for the holder. */
OBEXPORT void OBAPI ob_insert_local_inst_ref_dbg(struct obThis* ctx, OB_OBJECT* inst, uint32_t* holder,
                                                 const char* file, int line);
/* Removes the entry of the instance the holder holds (the holder's word
 * becomes 0) and destroys the instance when it has no references left and
 * the interpreter does not hold it. */
OBEXPORT void OBAPI ob_clear_instance_ref(struct obThis* ctx, uint32_t* holder);
/* Removes the entry without destroying. */
OBEXPORT void OBAPI ob_clear_instance_ref_no_del(struct obThis* ctx, uint32_t* holder);

/* --- running-instance stack --- */
/* Pushes an entry that saves the current instance and arguments, and makes
 * the instance current with the entry's return slot as the call's. 1, or 0
 * when no memory is left for the entry: nothing changed then, and the
 * caller must not pop. */
OBEXPORT int OBAPI ob_set_curr_rtinst_and_return(struct obThis* ctx, OB_OBJECT* inst);
/* Pops it and restores the saved state. */
OBEXPORT void OBAPI ob_unset_curr_rtinst_and_return(struct obThis* ctx);

/* --- garbage collection --- */
/* One collection; nothing happens when the session is not running, when a
 * collection is in progress, or without force within the session's
 * interval of the last one. Answers 0. */
OBEXPORT int OBAPI ob_run_garbage_collection(struct obThis* ctx, int force);
/* The tick source of the interval (null: the system's tick count); answers
 * the previous one. Test programs and hosts with their own clock set it. */
OBEXPORT OB_TICK_SOURCE OBAPI ob_set_gc_tick_source(OB_TICK_SOURCE source);
/* The tick count of the current tick source. */
OBEXPORT uint32_t OBAPI ob_gc_ticks(void);

/* --- internal operations of the instance manager --- */
/* Adds an entry (uncounted flag 0: counted); 0, or OB_E_FAIL without memory. */
OBEXPORT int32_t OBAPI ob_inst_reflist_add(OB_OBJECT* inst, uint32_t* holder, int uncounted);
/* Removes the holder's entry; OB_E_FAIL when the holder is not in the list. */
OBEXPORT int32_t OBAPI ob_inst_reflist_remove(OB_OBJECT* inst, uint32_t* holder);
/* Every holder that still points to the instance is set to 0; the list is
 * freed and the counts zeroed. */
OBEXPORT void OBAPI ob_inst_reflist_release(OB_OBJECT* inst);
/* Every holder is made to point to the target and joins the target's list
 * with its kind; this list is then freed and emptied. 0, or OB_E_FAIL when
 * the target's list could not grow. */
OBEXPORT int32_t OBAPI ob_inst_reflist_hand_over(OB_OBJECT* inst, OB_OBJECT* target);
/* Frees the list without touching the holders; the counts become 0. The
 * instance's packets let go of it as on release. */
OBEXPORT void OBAPI ob_inst_reflist_free(OB_OBJECT* inst);

/* The field and element packets of an instance (OB_OBJECT::packets). Each
 * holds the instance as a counted reference does, without an entry in the
 * reference list; release, hand-over and free of the list treat them as
 * their holders. */

/* ob_inst_packet_link (obinst.h) sets the packet's instance word and puts
 * the packet first in the list. */
/* Takes the packet out of the list past its first entry (its instance and
 * next words become 0); 0 when it is not there. ob_inst_packet_unlink
 * (obinst.h) tells the first entry in place and asks this for the rest. */
int ob_inst_packet_unlink_later(OB_OBJECT* inst, struct OT_REFPAK* packet);
/* Lets go of the packet's instance as ob_clear_instance_ref lets go of a
 * holder: an instance that nothing holds any more is destroyed. A packet
 * registered in the reference list (its instance word the holder) goes
 * through that list. */
void ob_clear_packet_ref(struct obThis* ctx, struct OT_REFPAK* packet);
/* Entries of the reference list and packets (ob_inst_is_held and
 * ob_inst_is_counted, obinst.h, answer the questions of the collector). */
int32_t ob_inst_holder_count(const OB_OBJECT* inst);
/* Stores the instance (or 0) into the holder word with an uncounted entry,
 * first letting go of the instance the word held before. */
OBEXPORT void OBAPI ob_assign_obinst_ref(struct obThis* ctx, uint32_t* holder, OB_OBJECT* inst);
/* Sets every word of the running-instance state that equals the instance
 * to 0. */
OBEXPORT void OBAPI ob_clear_rtinst_from_stack(struct obThis* ctx, OB_OBJECT* inst);
/* 1 when the interpreter holds the instance: current or saved instance,
 * return value or saved argument of a running call, the current call's
 * return slot, or an expression-stack entry below the entries of the call
 * being set up. */
OBEXPORT int OBAPI ob_rtinst_stack_holds(struct obThis* ctx, OB_OBJECT* inst);
/* 1 when nothing references the instance any more: no entry of its
 * reference list, no packet, and the interpreter holds it at most as the
 * current instance (an object an expression gave, whose own native method
 * runs); 0 for none. */
OBEXPORT int OBAPI ob_rtinst_is_temporary(struct obThis* ctx, OB_OBJECT* inst);
/* Marks every instance the value item refers to (arrays recursively,
 * reference packets followed). */
OBEXPORT void OBAPI ob_mark_item_references(struct obThis* ctx, const OT_DATA_NODE* item);
/* The local mark_used: marks the instance, its group, its parent and what
 * its fields refer to. */
OBEXPORT void OBAPI ob_mark_rtinst_used(struct obThis* ctx, OB_OBJECT* inst);
/* Marks the group used and, through its global symbols, the groups it
 * reaches. */
OBEXPORT void OBAPI ob_gc_mark_group_used(struct obThis* ctx, struct OB_GROUP* group);

#ifdef __cplusplus
}
#endif

#endif
