/* The runtime library's entry: the attach and detach sequences that bring up
 * and tear down the process-wide state, over a table of start-up hooks. */
#ifndef KV_RTENTRY_H
#define KV_RTENTRY_H

#include <windef.h>
#include "kvapi.h"

/* Notification reasons of the library entry. */
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

/* One subsystem's start-up hook and its end twin. */
typedef struct RT_LIB_HOOK {
  const char* start_name;
  int(KVAPI* start)(HINSTANCE module);
  const char* end_name;
  int(KVAPI* end)(int word);
  int start_result_tested; /* 0: the sequence goes on whatever the hook answers */
} RT_LIB_HOOK;

/* The library's hooks in start-up order. */
extern const RT_LIB_HOOK rt_lib_hooks[];
extern const int rt_lib_hook_count;

/* Attach sequence: stores the module handle, allocates the thread slots,
 * installs the floating-point-exception handler, runs the start-up hooks in
 * order until one that is tested answers 0, sets the C library locale.
 * Answers the result of the last hook run. */
int rt_attach_sequence(HINSTANCE module, const RT_LIB_HOOK* hooks, int count);
/* Detach sequence: the end hooks in reverse order, each given the word; when
 * the word is 0 the thread slots are freed. */
void rt_detach_sequence(int word, const RT_LIB_HOOK* hooks, int count);
/* The library entry by notification reason; always answers 1. */
BOOL rt_lib_main(HINSTANCE module, DWORD reason, const RT_LIB_HOOK* hooks, int count);

/* Thread slots (allocated by the attach sequence, freed by the detach). */
int rt_alloc_thread_slots(void); /* 1 when all five were obtained */
void rt_free_thread_slots(void);
int rt_thread_slots_ready(void);

/* The module instance handle of the runtime library, stored at attach. */
HINSTANCE rt_lib_instance(void);

#endif
