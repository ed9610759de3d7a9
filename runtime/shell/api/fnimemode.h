/* The input method for scripts: the system functions IMEGetMode,
 * IMESetMode and IMEGetCompositionText over a window handle, and the IMEMode
 * value of the edit-like controls, kept in an integer field of the
 * control's object (field 11, the rich text edit's field 36) and read and
 * written through their get_imemode and set_imemode methods. */
#ifndef KV_FNIMEMODE_H
#define KV_FNIMEMODE_H

#include <stdint.h>
#include <windef.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"

KV_BEGIN_C
/* 0 for a mode outside 0 to 8; else 1, after storing it in the field of the
 * system class (a class without the field stores nothing). */
int32_t FN_IMEModeSetField(obThis* ctx, OB_OBJECT* object, uint32_t system_class, int32_t mode);
/* The field's value; 1 for a class without the field. */
int32_t FN_IMEModeGetField(obThis* ctx, OB_OBJECT* object, uint32_t system_class);
OBEXPORT int32_t OBAPI fnIMEGetMode(obThis* ctx, uint32_t argc);
OBEXPORT int32_t OBAPI fnIMESetMode(obThis* ctx, uint32_t argc);
OBEXPORT int32_t OBAPI fnIMEGetCompositionText(obThis* ctx, uint32_t argc);
OBEXPORT int32_t OBAPI fnSetIMEModeProp(obThis* ctx, uint32_t argc);
OBEXPORT int32_t OBAPI fnGetIMEModeProp(obThis* ctx, uint32_t argc);
KV_END_C

#endif
