/* Calls into external libraries: loading a library by file name, finding an
 * exported function, building a block of raw argument bytes and calling a
 * function through its address with that block as its stack arguments.
 *
 * Argument blocks: the bytes of the arguments in the order they were added,
 * the first at the lowest address (where the called function finds its first
 * parameter). On i386 every stack parameter takes whole 4-byte slots, so each
 * argument is padded with zero bytes to a multiple of 4: a 1- or 2-byte value
 * reaches a function declared with a char or short parameter as that
 * parameter, an 8-byte value takes two slots. */
#ifndef KV_OSCALLC_H
#define KV_OSCALLC_H

#include "kvstg.h"
#include "shgrwblk.h"

/* Bytes of one stack slot. */
#define OS_VABUILD_SLOT 4
/* Items (bytes) an argument block grows by. */
#define OS_VABUILD_STEP 40

/* An argument block under construction (caller-owned): the growable block of
 * 1-byte items and the sub-pool it grows in. */
typedef struct OS_VABUILD {
  SH_GRWBLK* block;
  KVSTG_SUBPOOL* sub;
} OS_VABUILD;

/* Loads a library through the platform loader and its search rules. The
 * module handle, or 0; *ok and *loaded (either may be null) are set to 1 on
 * success and to 0 on failure. */
KVEXPORT HMODULE KVAPI os_openlib(const char* name, int* ok, int* loaded);
/* Releases a library loaded by os_openlib; 0 is ignored. */
KVEXPORT void KVAPI os_closelib(HMODULE lib);
/* The address of the library's exported function of that name, or null (also
 * for a null name or library). */
KVEXPORT void* KVAPI os_get_funcptr(const char* name, HMODULE lib);

/* Starts an empty block in the pool and sub-pool; 1, or 0 when no memory is
 * left (the builder then holds no block). */
KVEXPORT int KVAPI os_vabuild_start(KVSTG_POOL* pool, OS_VABUILD* builder, KVSTG_SUBPOOL* sub);
/* Appends size bytes of the value and zero bytes up to the next slot
 * boundary; 1, or 0 when the block could not grow (it is then unchanged). */
KVEXPORT int KVAPI os_vabuild_add(KVSTG_POOL* pool, OS_VABUILD* builder, DWORD size, const void* value);
/* Appends a 4-byte pointer value; 1 or 0 as os_vabuild_add. */
KVEXPORT int KVAPI os_vabuild_ptrarg(KVSTG_POOL* pool, OS_VABUILD* builder, const void* pointer);
/* Closes the builder and hands over the block's data (the caller frees it in
 * the pool; null for an empty block) and its length in bytes. */
KVEXPORT void* KVAPI os_vabuild_end(KVSTG_POOL* pool, OS_VABUILD* builder, DWORD* length);

/* Calls fn with the len bytes at block as its stack arguments (rounded up to
 * whole slots with zero bytes) and stores the result by result_size:
 *   above 4  a floating-point result as a double when fn returned one, else
 *            the 64-bit integer in EDX:EAX (at most 8 bytes, never more than
 *            result_size);
 *   4        the 32-bit integer result, also for a floating-point function;
 *   2        its low 16 bits;
 *   1, 3     its low byte;
 *   0 or less, or a null result pointer: nothing.
 * Returns 1 when fn removed exactly its stack arguments itself (stdcall, or
 * no arguments), 0 when it left them (cdecl) and the stack was reset. A null
 * fn is not called (0). */
KVEXPORT int KVAPI os_callc(const void* fn, const void* block, DWORD len, void* result, int result_size);

#endif
