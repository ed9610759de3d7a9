// Holds on atoms, for keys the platform keeps under an atom (window
// properties). A hold keeps a string atom and its number alive beside the
// references AddAtomA and GlobalAddAtomA count: deleting an atom drops
// references only, so a number that is held is never given to another name.
// A name stands for its global atom; a string atom number is of the global
// or the local table (the two never share a number). Integer atoms (below
// 0xC000) need no hold. None of these functions sets the last error.
#ifndef KVPLAT_ATOM_HOLD_H
#define KVPLAT_ATOM_HOLD_H

#include "winatom.h"

// The atom of a key (a name, "#n" or MAKEINTATOM), a name's global atom
// added when it has none yet, held; 0 for an invalid key, an unknown string
// atom or a full table.
ATOM kvatom_hold(LPCSTR key);

// Ends one hold; the atom goes when neither references nor holds are left.
void kvatom_release(ATOM atom);

// The atom a key names without adding or holding it (a name's global
// atom); 0 when it has none. A MAKEINTATOM key is its own atom.
ATOM kvatom_lookup(LPCSTR key);

#endif
