/* Calling convention and export marker of the runtime library's and the
 * engine library's exported functions: C linkage, arguments on the stack
 * removed by the callee (stdcall on i386). Variadic exports stay cdecl and use
 * KVEXPORT alone. The same declarations serve both sides of every call. */
#ifndef KV_KVAPI_H
#define KV_KVAPI_H

#ifdef __cplusplus
#define KVEXPORT extern "C" __attribute__((visibility("default")))
#else
#define KVEXPORT extern __attribute__((visibility("default")))
#endif

#define KVAPI __attribute__((stdcall))

#endif
