// The keys of the three-dimensional look's window properties: the global
// atoms of their names, added once for the process and never deleted, so a
// property set under a key is found by its name and the reverse.
#include "kvclook_local.h"

LPCSTR kvc_prop_key(int which) {
  static const ATOM atoms[] = {GlobalAddAtomA("WNDPROC3D"), GlobalAddAtomA("BORDER3D"),
                               GlobalAddAtomA("MAINPROC3D"), GlobalAddAtomA("SHADOW3D")};
  return MAKEINTATOM(atoms[which]);
}
