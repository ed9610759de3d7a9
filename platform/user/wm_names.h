// The name of a window message for traces ("WM_PAINT"), generated from
// messages.table; nullptr for a code without a name.
#ifndef KV_USER_WM_NAMES_H
#define KV_USER_WM_NAMES_H

const char* wm_message_name(unsigned code);

#endif
