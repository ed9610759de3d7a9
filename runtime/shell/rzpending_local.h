// Operations the engine binding calls that land in this library with other
// parts of the window layer, reached through weak references: a null
// address means the operation is not here yet, and the caller answers as if
// it had failed.
// UNFINISHED: the command and notification mapping and the replacement of
// a Rowscriber control's engine object come with the window procedures and
// the control re-creation; once they are in, these declarations give way
// to their headers and the null checks go.
#ifndef KV_RZPENDING_LOCAL_H
#define KV_RZPENDING_LOCAL_H

#include "fnctldata.h"

extern "C" {
__attribute__((weak)) LRESULT OBAPI FN_EvtCommand(HWND window, UINT message, WPARAM wparam, HWND control);
__attribute__((weak)) int32_t OBAPI FN_RowscriberReplace(obThis* C, FN_CTLDATA* rec, void* engine_object);
}

#endif
