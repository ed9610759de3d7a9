// Operations of the control layer and of the control window procedures that
// the window code calls, reached through weak references: a null address
// means the operation is not in this library, and the caller goes on as if
// it had nothing to do.
// UNFINISHED: the control layer's creation of a window's children, colour
// resources and subclassing, and the window procedures' mnemonic search and
// idle stamp, land in this library with their own parts of the window
// layer; once they do, these declarations give way to their headers and the
// null checks go.
#ifndef KV_WNDPENDING_LOCAL_H
#define KV_WNDPENDING_LOCAL_H

#include "fnctldata.h"

extern "C" {
__attribute__((weak)) FN_CTLDATA* OBAPI FN_CtlCreateAll(obThis* C, OB_OBJECT* object, HWND parent);
__attribute__((weak)) void OBAPI FN_CtlResCreate(obThis* C, FN_CTLDATA* rec);
__attribute__((weak)) void OBAPI FN_CtlSubclass(obThis* C, FN_CTLDATA* rec);
__attribute__((weak)) int32_t OBAPI FN_MnemonicKey(HWND window, uint32_t character);
__attribute__((weak)) void OBAPI FN_IdleStamp(HWND window);
}

#endif
