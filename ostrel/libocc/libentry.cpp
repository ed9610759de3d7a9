// libocc.dll: the ORB client's objects (occ_static) linked whole; this unit
// gives the shared library its one object of its own.
#include "ostocc.h"
