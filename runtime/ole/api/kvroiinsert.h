/* The runtime's insert-object dialog: a property sheet of up to three
 * pages (create new, create from file, insert control) over a
 * caller-owned structure, and its file helpers. */
#ifndef KV_KVROIINSERT_H
#define KV_KVROIINSERT_H

#include <stdint.h>

#include <objbase.h>
#include <windows.h>

#include "kvapi.h"

KV_BEGIN_C

#define KVROI_INSERT_FILE_CHARS 256

/* Pages of the page set. */
#define KVROI_PAGE_INSERT_CONTROL 1u
#define KVROI_PAGE_CREATE_NEW 2u
#define KVROI_PAGE_CREATE_FROM_FILE 4u

typedef struct KVROI_OLEUIINSERTOBJECT {
  uint32_t size;
  HWND owner;
  CLSID clsid;               /* out: the class chosen (create new, insert control) */
  WCHAR* file_name;          /* receives the chosen file name */
  uint32_t file_capacity;    /* characters, 1 to 256 */
  uint32_t excluded_count;
  CLSID* excluded;           /* class ids not offered, may be null */
  uint32_t create_new;       /* in: page to start on; out: the choice */
  uint32_t create_from_file;
  uint32_t insert_control;
  uint32_t link;
  uint32_t display_as_icon;
  uint32_t reserved;
  HGLOBAL icon_picture;      /* out: METAFILEPICT of the icon, the caller's */
  WCHAR file_buffer[KVROI_INSERT_FILE_CHARS];
  uint32_t pages;
  uint32_t help_owner;
} KVROI_OLEUIINSERTOBJECT;

/* Results of KVROI_UIInsertObject (the OLE UI result codes). */
#define KVROI_OLEUI_OK 1
#define KVROI_OLEUI_CANCEL 2
#define KVROI_OLEUI_LPSZFILEINVALID 116
#define KVROI_OLEUI_LPCLSIDEXCLUDEINVALID 124
#define KVROI_OLEUI_CCHFILEINVALID 125
#define KVROI_OLEUI_NO_MEMORY 126

/* The request of KVROI_ControlDialog: the owner, what the accepted
 * dialog chose (the insert-control flag, a copy of the structure in the
 * thread's OLE memory that KVROI_ControlFreeDialogResult frees, and 1 in
 * content when the object is not shown as an icon) and the help owner. */
typedef struct KvOleDialogRequest {
  HWND owner;
  uint32_t insert_control;
  KVROI_OLEUIINSERTOBJECT* copy;
  uint32_t content;
  HWND help_owner;
} KvOleDialogRequest;

/* The insert-object dialog without a control: 0 accepted, 1 cancelled,
 * a packed code otherwise. */
KVEXPORT int32_t KVAPI KVROI_ControlDialog(KvOleDialogRequest* request);
/* Inserts the object an accepted dialog's structure chose into the control. */
KVEXPORT int32_t KVAPI KVROI_ControlInsertFromDialogResult(void* control, void* result, const char* script_class);

/* Runs the dialog: 1 accepted, 2 cancelled, or an argument error. */
KVEXPORT uint32_t KVAPI KVROI_UIInsertObject(KVROI_OLEUIINSERTOBJECT* request);

/* The open-file dialog with a filter from a resource string whose last
 * character separates the entries; nothing happens (FALSE) without a
 * buffer or capacity. */
BOOL KvBrowseFile(HWND owner, char* buffer, const char* directory, UINT capacity, UINT filter, DWORD flags);
/* Checks the file named by the edit field: TRUE when it exists (or is
 * locked by another program); otherwise its error is stored in *error and,
 * with messages, shown. A found name is converted from the OEM code page
 * and written back into the field. */
BOOL KvValidateFileName(HWND field, BOOL messages, WORD* error);
/* The box naming the file and why it cannot be opened. */
void KvFileErrorBox(HWND owner, WORD error, const char* name);

KV_END_C

#endif
