/* The start record of a built program: the entry "ob.exe" in the library
 * behind the program's image, naming the application, the libraries to
 * search and the class groups in the order of their ids. */
#ifndef KV_OBEXEINFO_H
#define KV_OBEXEINFO_H
#include "lmlib.h"
#include "obthis.h"
#include "obtypes.h"

#define OB_EXE_INFO_ENTRY "ob.exe"

/* Writes "ob.exe" into the library open for writing: the flags byte 1, the
 * application entry, the count and names of the separate libraries (each
 * its file name without directory, from its first "." on replaced by ".dll"
 * with machine code, else ".kvd"), and the count and names of the first
 * group_count entries of the session's group table, in table order. 1, or
 * 0 when an argument is missing or out of range, or a write does not take
 * all its bytes. */
OBEXPORT int OBAPI ob_write_exe_info(struct obThis* ctx, LMI_LIBRARY* target, const char* appl_entry,
                                     const char* const* libraries, int library_count, int machine_code,
                                     uint16_t group_count);
/* Starts the application the entry's bytes name in the session: search
 * list, group table, system type group, default application. The
 * application class handle; class id 0xC000 (with a runtime error raised
 * for a missing group or class) when there is none, and for bytes that do
 * not form a whole entry. */
OBEXPORT OB_CLASS_HNDL OBAPI ob_read_exe_info(struct obThis* ctx, const char* exe_path, const void* data,
                                             uint32_t length);
/* Opens the program at the path as a library through its trailer and
 * starts the application its "ob.exe" names; the class handle as above. */
OBEXPORT OB_CLASS_HNDL OBAPI ob_init_executable(struct obThis* ctx, const char* exe_path);

#endif
