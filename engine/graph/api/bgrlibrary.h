/* The business graphs' library-wide state. */
#ifndef KV_BGRLIBRARY_H
#define KV_BGRLIBRARY_H

#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Keeps the engine library's module, whose resources the graphs load. */
void BGR_Init(HINSTANCE module);
/* The module BGR_Init was given, or null before it. */
HINSTANCE bgrModule(void);

#ifdef __cplusplus
}
#endif

#endif
