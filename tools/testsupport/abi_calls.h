/* Calls through an interface table by slot number, for tests written in C
 * that act as a client knowing only the order of the operations. A check
 * function returns 0, or the line of the first CHECK that failed. */
#ifndef KV_TEST_ABI_CALLS_H
#define KV_TEST_ABI_CALLS_H

#include "kvunknwn.h"

#define STD __attribute__((stdcall))
typedef ULONG(STD* FnRef)(void*);
typedef HRESULT(STD* FnV)(void*);
typedef HRESULT(STD* FnP)(void*, void*);
typedef HRESULT(STD* FnPP)(void*, const void*, void*);
typedef HRESULT(STD* FnPU)(void*, void*, ULONG);
typedef HRESULT(STD* FnPUP)(void*, void*, ULONG, void*);
typedef HRESULT(STD* FnU)(void*, ULONG);
typedef HRESULT(STD* FnUP)(void*, ULONG, void*);
typedef HRESULT(STD* FnUB)(void*, ULONG, BYTE);
typedef HRESULT(STD* FnUU)(void*, ULONG, ULONG);
typedef HRESULT(STD* FnUUP)(void*, ULONG, ULONG, void*);
typedef HRESULT(STD* FnUPP)(void*, ULONG, void*, void*);
typedef HRESULT(STD* FnUPL)(void*, ULONG, void*, LONG);
typedef HRESULT(STD* FnUPUP)(void*, ULONG, const void*, ULONG, void*);
typedef HRESULT(STD* FnBL)(void*, BYTE, LONG);
typedef HRESULT(STD* FnBLP)(void*, BYTE, LONG, void*);

#define SLOT(obj, n) ((*(void* const**)(obj))[n])
#define CALL(type, obj, n, ...) ((type)SLOT(obj, n))((obj), __VA_ARGS__)
#define CALL0(type, obj, n) ((type)SLOT(obj, n))(obj)
#define CHECK(cond)               \
  do {                            \
    if (!(cond)) return __LINE__; \
  } while (0)

/* The first three slots of every table. */
enum { QI = 0, ADDREF = 1, RELEASE = 2 };

#endif
