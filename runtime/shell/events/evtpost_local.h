// Triggered and posted events: the trigger record, the event-name table of
// the trigevent values, and the session's table of live records and posted
// requests that the window procedures check before they act on an address
// a message brings.
#ifndef KV_EVTPOST_LOCAL_H
#define KV_EVTPOST_LOCAL_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "core/api/otvalue.h"

struct OB_OBJECT;

class OB_REQUEST;

// Flags of a trigger record. Posted: the record lies in the block of the
// request that runs it (a posted event's), and is no live record. Done: the
// posted record has run or let go of what it holds.
enum : uint32_t { FN_TRIG_PARAMS = 1, FN_TRIG_TEXT_PARAM = 2, FN_TRIG_POSTED = 4, FN_TRIG_DONE = 8 };

// What holds the object of posted records: posted events aimed at one
// object one after another share one packet linked into the object's
// packets while any of them waits (a burst of posts takes one hold, not one
// for each); the packet's instance word is 0 once the object is gone.
struct FN_POSTED_HOLD {
  OT_REFPAK packet;
  obThis* ctx;
  uint32_t posts;  // the posted records that share it
};

// One triggered or posted event, in the session's pool; freed by whoever
// runs or drops it.
struct FN_TRIGREC {
  obThis* ctx;
  uint32_t object;     // the target of a record run at once, held by a counted
                       // reference ("fntrig"); 0 in a posted record
  uint32_t trigevent;  // the value the event was named by, else 0
  const char* name;    // the name it was named by, the call's argument, until it is
                       // resolved (null after, and for a trigevent value)
  uint16_t routine_id; // the event's slot in the object's class
  uint16_t token;      // the system event it is bound to, FN_SYSEVT_NONE for none
  uint32_t flags;
  uint32_t word_param;
  uint32_t long_param; // or the address of the copied text (FN_TRIG_TEXT_PARAM)
  OB_REQUEST* request; // a posted record's request, whose block holds it
  FN_POSTED_HOLD* hold; // a posted record's hold on its target
};

// The record's target, null once it is gone.
inline struct OB_OBJECT* fn_trig_object(const FN_TRIGREC* rec) {
  return rec->hold ? (struct OB_OBJECT*)rec->hold->packet.instance : (struct OB_OBJECT*)(uintptr_t)rec->object;
}

#pragma pack(push, 1)
// One entry of the event-name table: the event of the system class that the
// trigevent value names sits in that slot.
struct FN_TRIGEVENT_ENTRY {
  uint32_t class_id;
  uint32_t value;
  uint16_t slot;
};
#pragma pack(pop)
static_assert(sizeof(FN_TRIGEVENT_ENTRY) == 10, "packed entries of 10 bytes");

// Generated from the system class library's declarations, by class id.
extern const FN_TRIGEVENT_ENTRY fn_trigevent_table[];
extern const uint32_t fn_trigevent_count;

// The slot of the class's event that the value names, 0xFFFF when none.
uint16_t fn_trigevent_slot(uint32_t class_id, uint32_t value);

// Records and requests the session knows as its own: an address enters
// when it is made and leaves when its run starts or it is released; holds answers 1
// while it is there, take answers 1 and removes it when it was there.
void fn_live_add(obThis* C, const void* address);
int32_t fn_live_holds(obThis* C, const void* address);
int32_t fn_live_take(obThis* C, const void* address);

// The record's words for the object, held by its counted reference (a
// posted record's by its hold), with nothing named.
void fn_trig_init(FN_TRIGREC* rec, obThis* C, struct OB_OBJECT* object, uint32_t flags);
// A new record aimed at the object, in the live table, with nothing named.
FN_TRIGREC* fn_trig_new(obThis* C, struct OB_OBJECT* object);
// A new posted record aimed at the object, in the block of its request,
// with nothing named: fn_trig_post queues it, fn_trig_free throws it away
// with its request.
FN_TRIGREC* fn_trig_new_posted(obThis* C, struct OB_OBJECT* object);
// The record of the current call (FN_TrigRequestCreate), a posted one for
// a post; null when the object or an argument is null.
FN_TRIGREC* FN_TrigRequestCreate(obThis* C, uint32_t nargs, bool posted);
// The record's routine found; 0 (and the record freed) when the object's
// class has no such event.
int32_t FN_TrigResolve(FN_TRIGREC* rec);
// A copy of the record aimed at another object, a posted one for a post;
// null when none can be made.
FN_TRIGREC* fn_trig_copy(const FN_TRIGREC* rec, struct OB_OBJECT* object, bool posted);
// Releases the record: its object's reference, its texts, itself.
void fn_trig_free(FN_TRIGREC* rec);
// Queues the posted record's request in its session's queue; 1, or 0 with
// the record freed when the queue refused it.
int32_t fn_trig_post(FN_TRIGREC* rec);
// Runs the record (it is freed): FN_EVT_RAN, FN_EVT_NO_SCRIPT, or
// FN_EVT_NOT_FIRED (no record, events suppressed, the object gone). A live
// record leaves the live table as its run starts; one that is not live
// (running or run) runs nothing.
extern "C" int32_t OBAPI FN_TrigRun(FN_TRIGREC* rec);

// A posted routine's request that a window message names, released.
void fn_posted_release(obThis* C, uintptr_t request);

#endif
