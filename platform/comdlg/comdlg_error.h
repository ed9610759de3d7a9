// The reason of the thread's last common dialog, for CommDlgExtendedError.
#ifndef KV_COMDLG_ERROR_H
#define KV_COMDLG_ERROR_H
#include "windef.h"

namespace kvcomdlg {

void set_error(DWORD code);

}  // namespace kvcomdlg

#endif
