/* The insert-object dialog's two picture controls: the icon box
 * ("ole2uiIBCls"), showing an icon picture with its label, and the result
 * picture ("ole2uiRICls"), showing one of seven cells of the result strip. */
#ifndef KV_KVROIPICTURES_H
#define KV_KVROIPICTURES_H

#include <windows.h>

#include "kvapi.h"

KV_BEGIN_C

#define KVROI_ICONBOX_CLASS "ole2uiIBCls"
#define KVROI_RESULTIMAGE_CLASS "ole2uiRICls"

/* Messages of both controls. */
#define KVROI_PICTURE_SET (WM_USER)      /* icon box: (picture, free the old); result: (index) */
#define KVROI_PICTURE_GET (WM_USER + 1)
#define KVROI_ICONBOX_FREE (WM_USER + 2) /* icon box: frees the picture held */

/* Result pictures: 0 paste, 1 embed, 2 embed as icon, 3 link, 4 link as
 * icon, 5 link to a link, 6 the same as icon; none. */
#define KVROI_RESULT_EMBED 1
#define KVROI_RESULT_EMBED_ICON 2
#define KVROI_RESULT_LINK 3
#define KVROI_RESULT_LINK_ICON 4
#define KVROI_RESULT_NONE 0xFFFF

/* Registers both classes once a process: nonzero when both are. */
BOOL KvRegisterDialogClasses(void);
/* Loads the result strip for the screen's resolution on the page's dialog
 * background unless it is loaded: nonzero when it is loaded. */
BOOL KvLoadResultImages(HWND page);
void KvFreeResultImages(void);
/* Deletes the metafile of a METAFILEPICT block and frees it (null: nothing). */
void KvFreeIconPicture(HGLOBAL picture);

LRESULT CALLBACK KvIconBoxProc(HWND window, UINT message, WPARAM word, LPARAM value);
LRESULT CALLBACK KvResultImageProc(HWND window, UINT message, WPARAM word, LPARAM value);

KV_END_C

#endif
