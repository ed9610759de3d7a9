// The message box's dialog (messagebox.cpp keeps the log around it).
#ifndef KV_USER_MESSAGEBOX_DIALOG_H
#define KV_USER_MESSAGEBOX_DIALOG_H
#include "winuser.h"

namespace kvuser {

// Runs the box as a modal dialog with the buttons given (def: the index of
// the default one) and answers the id pressed, 0 when it could not be made.
int message_dialog(HWND owner, LPCSTR caption, LPCSTR text, UINT type, const int* buttons, int count, int def);

}  // namespace kvuser

#endif
