/* The OLE container of one window: the list of the OLE controls a window
 * holds, and what the objects of those controls see of their container (an
 * item container, a getter of sibling controls and enumerators over the
 * controls). The thread's OLE state keeps one per container window, keyed
 * by the window.
 *
 * The item container, the getter and the enumerators hold the container
 * through a counted link record that the container clears when it ends:
 * after that they find no control (S_FALSE) or fail (E_FAIL) instead of
 * reading a container that is gone. */
#ifndef KV_KVOLECONTAINER_H
#define KV_KVOLECONTAINER_H

#include <stdint.h>

#include <unknwn.h>
#include <windows.h>

#include "kvapi.h"
#include "kvstg.h"
#include "ole/api/kvroiapp.h"

struct KVOLECONTROL;

KV_BEGIN_C

#define KVOLE_E_CONTAINER_LIST ((int32_t)-4159)  /* the control list cannot be made */
#define KVOLE_E_CONTROL_ABSENT ((int32_t)-4155)  /* the control is not listed */
#define KVOLE_E_DOCWINDOW_LIST ((int32_t)-4156)  /* the thread's container list cannot be made */
#define KVOLE_E_DOCWINDOW_MAKE ((int32_t)-4157)  /* a container cannot be made */
#define KVOLE_E_DOCWINDOW_ABSENT ((int32_t)-4158) /* no container of that window */

typedef struct KvOleContainerLink KvOleContainerLink;

typedef struct KvOleWindowContainer {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  QMCPPREFTABLE* list; /* the controls, 1-based; made on the first add */
  HWND window;         /* the key */
  KvOleContainerLink* link; /* shared with the item container and the enumerators */
} KvOleWindowContainer;

/* A new container of the window in the OLE state's pool: 0, -4004 without
 * the state, -4157 when no memory is left (*out null). */
int32_t KvOleCreateWindowContainer(HWND window, KVOLEAPPLICATIONDATA* state, KvOleWindowContainer** out);
/* Clears the link, destroys the list and frees the record. */
void KvOleWindowContainer_Destroy(KvOleWindowContainer* container);

/* The control list: add (the position, an existing control keeps its own;
 * nothing for null; -4159 when the list cannot be made), find (position or
 * -4155), count, item at a 1-based position (null outside), remove. */
int32_t KvOleControlList_Add(KvOleWindowContainer* container, struct KVOLECONTROL* control);
int32_t KvOleControlList_Find(const KvOleWindowContainer* container, const struct KVOLECONTROL* control);
int32_t KvOleControlList_Count(const KvOleWindowContainer* container);
struct KVOLECONTROL* KvOleControlList_Item(const KvOleWindowContainer* container, int32_t position);
void KvOleControlList_Remove(KvOleWindowContainer* container, struct KVOLECONTROL* control);

/* The container's IOleItemContainer, made on the first call (null when no
 * memory is left; the next call tries again). Not counted: AddRef answers
 * 999, Release 0. */
IUnknown* KvOleWindowContainer_GetItemContainer(KvOleWindowContainer* container);

/* The thread's containers (KVROIAPPLICATION's list): add answers the
 * window's container's 1-based index, made when missing (-4156, -4157);
 * find answers the index or -4158; get answers the container or null;
 * remove destroys the window's container (0, the find result when absent,
 * -4158 when the entry is another window's). Destroy ends every container,
 * last to first, and the list. */
int32_t KVROIAPPLICATION_AddDocWindow(KVROIAPPLICATION* app, HWND window);
int32_t KVROIAPPLICATION_FindDocWindow(const KVROIAPPLICATION* app, HWND window);
KvOleWindowContainer* KVROIAPPLICATION_GetDocWindow(const KVROIAPPLICATION* app, int32_t index);
int32_t KVROIAPPLICATION_RemoveDocWindow(KVROIAPPLICATION* app, HWND window);
void KVROIAPPLICATION_DestroyDocWindows(KVROIAPPLICATION* app);

KV_END_C

#endif
