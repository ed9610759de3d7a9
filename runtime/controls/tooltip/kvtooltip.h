/* The tooltip window class "KVTooltips16_70": it answers the published
 * tooltip messages and records (commctrl.h). */
#ifndef KV_KVTOOLTIP_H
#define KV_KVTOOLTIP_H

#include <windef.h>

#include "kvapi.h"

KV_BEGIN_C
#define KV_TOOLTIP_CLASS "KVTooltips16_70"
/* The own window procedure and the one put on tool windows that asked to be
 * subclassed (TTF_SUBCLASS). */
KVEXPORT LRESULT KVAPI KVTooltipProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT LRESULT KVAPI KVTooltipSubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* Registers the class under KVSHR_Instance (a copy of the platform's tooltip
 * class on the new shell when there is one): the class atom or 0. */
ATOM KVTooltip_Register(void);
int KVTooltip_Unregister(void);
KV_END_C

#endif
