/* The mail library record of a session: the loaded "MAPI32.DLL", the
 * Simple MAPI sessions its mail session objects logged on and have not
 * logged off, and the twelve entry points, each null when the library
 * lacks it. Made at the first mail logon in the window layer's pool and
 * held by the window-layer context until the application ends. */
#ifndef KV_FNMAILLIB_H
#define KV_FNMAILLIB_H

#include "mapi.h"
#include "shlist.h"
#include "windef.h"

typedef ULONG(WINAPI* FN_MAPI_LOGON)(ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPLHANDLE);
typedef ULONG(WINAPI* FN_MAPI_LOGOFF)(LHANDLE, ULONG_PTR, FLAGS, ULONG);
typedef ULONG(WINAPI* FN_MAPI_SEND_MAIL)(LHANDLE, ULONG_PTR, lpMapiMessage, FLAGS, ULONG);
typedef ULONG(WINAPI* FN_MAPI_SEND_DOCUMENTS)(ULONG_PTR, LPSTR, LPSTR, LPSTR, ULONG);
typedef ULONG(WINAPI* FN_MAPI_FIND_NEXT)(LHANDLE, ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPSTR);
typedef ULONG(WINAPI* FN_MAPI_READ_MAIL)(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiMessage*);
typedef ULONG(WINAPI* FN_MAPI_SAVE_MAIL)(LHANDLE, ULONG_PTR, lpMapiMessage, FLAGS, ULONG, LPSTR);
typedef ULONG(WINAPI* FN_MAPI_DELETE_MAIL)(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG);
typedef ULONG(WINAPI* FN_MAPI_FREE_BUFFER)(LPVOID);
typedef ULONG(WINAPI* FN_MAPI_ADDRESS)(LHANDLE, ULONG_PTR, LPSTR, ULONG, LPSTR, ULONG, lpMapiRecipDesc, FLAGS, ULONG,
                                       ULONG*, lpMapiRecipDesc*);
typedef ULONG(WINAPI* FN_MAPI_DETAILS)(LHANDLE, ULONG_PTR, lpMapiRecipDesc, FLAGS, ULONG);
typedef ULONG(WINAPI* FN_MAPI_RESOLVE_NAME)(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiRecipDesc*);

typedef struct FN_MAILLIB {
  HMODULE library;
  SH_LIST* open_sessions; /* LHANDLE values as items */
  FN_MAPI_LOGON logon;
  FN_MAPI_LOGOFF logoff;
  FN_MAPI_SEND_MAIL send_mail;
  FN_MAPI_SEND_DOCUMENTS send_documents;
  FN_MAPI_FIND_NEXT find_next;
  FN_MAPI_READ_MAIL read_mail;
  FN_MAPI_SAVE_MAIL save_mail;
  FN_MAPI_DELETE_MAIL delete_mail;
  FN_MAPI_FREE_BUFFER free_buffer;
  FN_MAPI_ADDRESS address;
  FN_MAPI_DETAILS details;
  FN_MAPI_RESOLVE_NAME resolve_name;
} FN_MAILLIB;

#endif
