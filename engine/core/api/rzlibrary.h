/* The engine library's process-wide state, made by the library start. */
#ifndef KV_RZLIBRARY_H
#define KV_RZLIBRARY_H

#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

struct RZ_INSTANCE;

/* What the compile's finishing pass asks of the modules built on the
 * reader, which the reader cannot name: the crosstab module registers it
 * at the library start. A hook left null is skipped. */
typedef struct RZ_COMPILE_HOOKS {
  /* Gives the table of a crosstab object that is not crosstab-only the
   * names of the object's source-names text. */
  void (*refresh_crosstab_sources)(struct RZ_INSTANCE* instance);
} RZ_COMPILE_HOOKS;

typedef struct RZ_LIBRARY {
  HINSTANCE module;       /* the library's module: its resources and classes */
  char decimal_separator; /* the locale's, for numbers in the syntax */
  ATOM prop_atom;         /* "rzprop": the property of a control's notification target */
  HBRUSH child_brush;     /* the cached brush of child-control colours, or null */
  const RZ_COMPILE_HOOKS* compile_hooks; /* registered by the modules above the reader, or null */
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
