// The Help button of the design-time pages and the chooser.
#ifndef KV_CONTROLS_DTPAGE_HELP_H
#define KV_CONTROLS_DTPAGE_HELP_H

#include <windows.h>

// Shows the help of the id for the owner through "kvsys70j", loaded by the
// platform's library search for this call and freed again; nothing happens
// for owner 0, without the library or without its entry.
void kvdt_help(DWORD help_owner, DWORD help_id);

#endif
