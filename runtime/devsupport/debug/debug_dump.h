// Debug dumps of compiled groups and routines into the session's debug
// trace: group headings and tables (category 43), class details (44),
// routine bodies (45); nothing is written while a category is off.
#pragma once

#include <stdint.h>

#include "kvapi.h"

struct obThis;
struct OB_GROUP;
struct OB_CLASS_DEF;
struct OB_PROTOTYPE;
struct OB_ROUTINE;

extern "C" {

// One loaded group: its heading, and with class details on its tables and
// classes, with routine bodies on their listings.
void ob_dump_group(obThis* ctx, OB_GROUP* group);
// One routine of a class in the category: source, symbols, constants,
// lines, stack need and instructions; "No routine body." without a body.
KVEXPORT void ob_dump_routine(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* cls, const OB_PROTOTYPE* routine,
                     const OB_ROUTINE* body, long category);
// Script form: the loaded group of a name (string) dumped with class
// details at level 1 and routine bodies at level 2 (long, optional); the
// three categories are off afterwards; the long 0.
KVEXPORT int32_t KVAPI ob_extern_dump_group(obThis* ctx, uint32_t argc);

}  // extern "C"
