/* The Win32-shaped interface of the platform layer, as one header. */
#ifndef KVPLAT_WINDOWS_H
#define KVPLAT_WINDOWS_H
#include "windef.h"
#include "winerror.h"
#include "errhandlingapi.h"
#include "kvplat_base.h"
#include "kvplat_handles.h"
#include "winnls.h"
#include "synchapi.h"
#include "processthreadsapi.h"
#include "sysinfoapi.h"
#include "fileapi.h"
#include "libloaderapi.h"
#include "globalmem.h"
#include "winatom.h"
#include "winprofile.h"
#include "winreg.h"
#include "winuser.h"
#include "kvplat_responder.h"
#include "wingdi.h"
#endif
