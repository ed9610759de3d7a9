/* The engine library's process-wide state, made by the library start. */
#ifndef KV_RZLIBRARY_H
#define KV_RZLIBRARY_H

#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RZ_LIBRARY {
  HINSTANCE module;       /* the library's module: its resources and classes */
  char decimal_separator; /* the locale's, for numbers in the syntax */
  ATOM prop_atom;         /* "rzprop": the property of a control's notification target */
  HBRUSH child_brush;     /* the cached brush of child-control colours, or null */
} RZ_LIBRARY;

RZ_LIBRARY* rzLibrary(void);

/* Library start and stop, run by the library's entry; a program that links
 * the engine's objects runs them itself, with the module that carries the
 * engine's resources. */
void rzLibraryStart(HINSTANCE module);
void rzLibraryStop(void);

#ifdef __cplusplus
}
#endif

#endif
