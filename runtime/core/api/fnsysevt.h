/* System events: the 659 events (ids 0 to 658) to which the window system
 * maps messages and control notifications, their names, the search by name
 * and the declaration of each event's arguments. */
#ifndef KV_FNSYSEVT_H
#define KV_FNSYSEVT_H

#include <stdint.h>

#include "kvapi.h"

#define FN_SYSEVT_COUNT 659
#define FN_SYSEVT_NONE 0xFFFFu
#define FN_SYSEVT_OTHER 434 /* catch-all of messages without an event */
#define FN_SYSEVT_RESULT_TYPE 2 /* every event returns a long */
#define FN_SYSEVT_WHOLE 0xFFFFFFFFu /* argument index: the event itself */

/* The families of window procedures with a map of user messages. */
#define FN_SYSEVT_USER_BUTTON 0     /* buttons, statics, graphs, OLE controls */
#define FN_SYSEVT_USER_DROPDOWN 1   /* drop-down list boxes */
#define FN_SYSEVT_USER_EDIT 2       /* single-line, multi-line edits, edit masks */
#define FN_SYSEVT_USER_LISTBOX 3    /* list boxes, picture list boxes */
#define FN_SYSEVT_USER_ROWSCRIBER 4 /* Rowscriber controls and data stores */
#define FN_SYSEVT_USER_MAPS 5
/* Control kinds 1 to 14 of the command and notify maps. */
#define FN_SYSEVT_CONTROL_KINDS 15

#ifdef __cplusplus
extern "C" {
#endif

KVEXPORT int32_t KVAPI FN_SysEvtCount(void);
/* Name of the event (id below 659). */
KVEXPORT const char* KVAPI FN_SysEvtName(uint32_t id);
/* Id of the name, compared without regard to case; -1 when none. */
KVEXPORT int32_t KVAPI FN_SysEvtSrch(const char* name);
/* The name at that position of the names sorted without regard to case
 * (position below 659). */
KVEXPORT const char* KVAPI FN_SysEvtNameSorted(uint32_t position);
/* How the event packs its message into its arguments (0 to 46); 0 for an id
 * beyond the events. */
KVEXPORT uint32_t KVAPI FN_SysEvtKind(uint32_t id);
/* The event of a window message below 0x400, of a user message in the map of
 * a family (FN_SYSEVT_USER_*), of a control's WM_COMMAND code (16-bit signed)
 * and of a common control's WM_NOTIFY code, per control kind; FN_SYSEVT_NONE
 * where the map has none. */
KVEXPORT uint32_t KVAPI FN_SysEvtFromMessage(uint32_t message);
KVEXPORT uint32_t KVAPI FN_SysEvtFromUserMessage(uint32_t family, uint32_t message);
KVEXPORT uint32_t KVAPI FN_SysEvtFromCommand(uint32_t kind, int32_t code);
KVEXPORT uint32_t KVAPI FN_SysEvtFromNotify(uint32_t kind, int32_t code);
/* Argument index 0xFFFFFFFF: count := the number of arguments, type := 2.
 * Otherwise type, by-reference word and name of that argument. 1. */
KVEXPORT int32_t KVAPI FN_LookupEventDecl(uint32_t id, uint32_t* count, uint16_t* type, uint32_t* by_ref,
                                          const char** name, uint32_t index);

#ifdef __cplusplus
}

#include <algorithm>

/* The packing kind of each event, by id; FN_SysEvtKind in line for the
 * firing of events, which asks at every event. */
extern const uint8_t kSysEvtKinds[FN_SYSEVT_COUNT];
inline uint32_t fn_sysevt_kind(uint32_t id) { return id < FN_SYSEVT_COUNT ? kSysEvtKinds[id] : 0; }

/* One entry of a map from codes (messages, command or notify codes) to
 * events, the entries ordered by code. */
typedef struct SysEvtCode {
  int32_t code;
  uint16_t event;
} SysEvtCode;
typedef struct SysEvtCodeMap {
  const SysEvtCode* entries;
  uint32_t count;
} SysEvtCodeMap;
extern const SysEvtCodeMap kSysEvtCommandMaps[FN_SYSEVT_CONTROL_KINDS];

/* The event of the code in the map, or FN_SYSEVT_NONE. */
inline __attribute__((always_inline)) uint32_t fn_sysevt_find_code(const SysEvtCodeMap& map, int32_t code) {
  // The maps are sorted by code, and most begin with the codes from 0 on
  // (a button's click is code 0): such a code is at its own index.
  if (code >= 0 && (uint32_t)code < map.count && map.entries[code].code == code) return map.entries[code].event;
  const SysEvtCode* end = map.entries + map.count;
  const SysEvtCode* at =
      std::lower_bound(map.entries, end, code, [](const SysEvtCode& e, int32_t c) { return e.code < c; });
  return at != end && at->code == code ? at->event : FN_SYSEVT_NONE;
}

/* FN_SysEvtFromCommand in line for the commands of controls. */
inline uint32_t fn_sysevt_from_command(uint32_t kind, int32_t code) {
  return kind >= 1 && kind < FN_SYSEVT_CONTROL_KINDS ? fn_sysevt_find_code(kSysEvtCommandMaps[kind], (int16_t)code)
                                                     : FN_SYSEVT_NONE;
}
#endif

#endif
