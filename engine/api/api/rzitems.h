/* Items, rows and the current cell of a control, as the engine's own code
 * calls them: the row selection, and the connection fields unmasked. The
 * item getters and setters and the current-cell move that the runtime binds
 * by name are declared with the engine's other entries in kvrzentries.h. */
#ifndef KV_RZITEMS_H
#define KV_RZITEMS_H

#include <stdint.h>

#include "kvapi.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Selects (select nonzero) or deselects row (from 1), or every row for row
 * 0 or less, invalidating each row shown whose selection changed; with
 * repaint the window is updated at once unless its drawing is suspended.
 * 0; -1 for a row above the primary row count; -5 when the window holds no
 * instance, or a nested child's or a rich-text presentation's. */
KVEXPORT int16_t KVAPI rzSelectRow(HWND window, int32_t row, int32_t select, int32_t repaint);

#ifdef __cplusplus
}

/* The control's own connection fields as it keeps them, the passwords
 * unmasked: only for the engine's copy of them into a transaction object,
 * never to be shown or logged. The length without the terminator, and the
 * copy into size bytes padded with zeros: 0; -5 when the window holds no
 * control, for a source other than a select or a procedure, or without a
 * buffer. */
enum RzLogonField { RZ_LOGON_VENDOR, RZ_LOGON_LOGID, RZ_LOGON_LOGPASS, RZ_LOGON_SERVER,
                    RZ_LOGON_DATABASE, RZ_LOGON_USERID, RZ_LOGON_DATABASEPASS, RZ_LOGON_PARM };
int32_t rzLogonFieldLength(HWND window, RzLogonField field);
int32_t rzLogonFieldCopy(HWND window, RzLogonField field, char* buffer, int32_t size);
#endif

#endif
