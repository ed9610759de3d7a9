/* Dynamic Data Exchange: the records of the data, poke and advise blocks
 * and of the acknowledgement word, and the packing of the long parameter of
 * WM_DDE_ACK, WM_DDE_ADVISE, WM_DDE_DATA and WM_DDE_POKE. Blocks are
 * global memory allocated with GMEM_DDESHARE. */
#ifndef KVPLAT_DDE_H
#define KVPLAT_DDE_H
#include "windef.h"

/* SendMessageA to this handle (or to (HWND)-1) goes to every top-level
 * window. */
#define HWND_BROADCAST ((HWND)0xFFFF)

typedef UINT_PTR* PUINT_PTR;

/* Flag bits of the blocks' first word and of the acknowledgement word. */
#define DDE_FACK 0x8000
#define DDE_FBUSY 0x4000
#define DDE_FDEFERUPD 0x4000
#define DDE_FACKREQ 0x8000
#define DDE_FRELEASE 0x2000
#define DDE_FREQUESTED 0x1000

#pragma pack(push, 1)
typedef struct DDEDATA {
  WORD flags; /* DDE_FRESPONSE (DDE_FREQUESTED), DDE_FRELEASE, DDE_FACKREQ */
  short cfFormat;
  BYTE Value[1];
} DDEDATA;
typedef struct DDEPOKE {
  WORD flags; /* DDE_FRELEASE */
  short cfFormat;
  BYTE Value[1];
} DDEPOKE;
typedef struct DDEADVISE {
  WORD flags; /* DDE_FDEFERUPD, DDE_FACKREQ */
  short cfFormat;
} DDEADVISE;
#pragma pack(pop)

/* The long parameter of the message for the two values: packed into a
 * record of its own for the four packed messages, else the two low words. */
WINBASEAPI LPARAM WINAPI PackDDElParam(UINT msg, UINT_PTR uiLo, UINT_PTR uiHi);
/* The two values back; FALSE for a packed message whose parameter is no
 * packed record (both values then 0). */
WINBASEAPI BOOL WINAPI UnpackDDElParam(UINT msg, LPARAM lParam, PUINT_PTR puiLo, PUINT_PTR puiHi);
/* Frees the record of a packed message; FALSE when there is none. */
WINBASEAPI BOOL WINAPI FreeDDElParam(UINT msg, LPARAM lParam);

#endif
