/* Compiled group entries: the names of a group's library entries, reading a
 * group from its compiled entry (in full, or its header and global symbols
 * only), writing it back with its source and property entries, copying,
 * moving and deleting the entry set, and compiling a group from its source
 * entry through the script compiler library. */
#ifndef KV_OBGROUPIO_H
#define KV_OBGROUPIO_H

#include <stddef.h>
#include <stdint.h>

#include "kvstg.h"
#include "obgroup.h"
#include "obthis.h"
#include "obtypes.h"

/* Format stamps of compiled group entries. */
#define OB_STAMP_OLDEST 0x00010000u    /* below: refused by every reader */
#define OB_STAMP_CONPOOL_MID 0x00030001u /* intermediate constant-pool form from here */
/* OB_GROUP_STAMP (obgroup.h) is the least stamp of a full read. */

/* Flags word of the prefix: bit 0 refuses the entry. */
#define OB_PREFIX_REFUSED 0x0001u

/* Group read status codes. */
#define OB_READ_OK 0
#define OB_READ_SECTION 2     /* a section could not be read */
#define OB_READ_NO_BLOCKS 4   /* a source entry without blocks */
#define OB_READ_TOO_OLD 5     /* format stamp too old */
#define OB_READ_KIND1 7       /* group kind 1 outside run modes 3 and 7 */
#define OB_READ_REFUSED 14    /* prefix flags bit 0 */

/* System classes that steer the interface class made after a compile (the
 * kind suffixes' classes are OB_SYS_* of obglbsym.h). */
#define OB_SYS_NONVISUAL KV_SYSCLASS_NONVISUALOBJECT

/* Compile passes. */
#define OB_PASS_TYPEDEFS 0
#define OB_PASS_SCRIPTS 1
#define OB_PASS_WHOLE 2

/* Compiler message numbers reported by the compile driver. */
#define OB_CM_MSG_NO_GROUP 627
#define OB_CM_MSG_NO_SOURCE 718
#define OB_CM_MSG_NO_BLOCKS 719

#pragma pack(push, 1)
/* The 8-byte prefix of a compiled group entry. */
typedef struct OB_GROUP_PREFIX {
  uint32_t stamp;        /* format stamp */
  uint16_t system_class; /* system class id of the group's kind */
  uint16_t flags;        /* written 0 */
} OB_GROUP_PREFIX;
#pragma pack(pop)
static_assert(sizeof(OB_GROUP_PREFIX) == 8, "group entry prefix is 8 bytes");

/* The script compiler library's error report entry: (compile context,
 * message number, optional text or null). */
typedef void(__attribute__((stdcall)) * OB_CM_ERROR_FN)(void* compile_context, int message, const char* text);

#pragma pack(push, 1)
/* One library of a build's library list: separate 1 when the library stays
 * a library of its own at run time (its objects are not copied into the
 * target). */
typedef struct OB_BUILD_LIBRARY {
  uint32_t separate;
  char* library;
} OB_BUILD_LIBRARY;

struct OB_BUILD_REQUEST;
/* The progress callback of a build: 0 cancels it. */
typedef int(__attribute__((stdcall)) * OB_BUILD_PROGRESS_FN)(struct OB_BUILD_REQUEST* request);

/* The request record of library, program and launcher builds, filled by the
 * development environment; words not named are not read. */
typedef struct OB_BUILD_REQUEST {
  uint32_t reserved0[2];
  uint32_t machine_code;       /* nonzero: machine code through the compiler library */
  uint32_t reserved1[2];
  uint32_t exe_option;         /* handed to LMI_CreateExecutable */
  uint32_t reserved2[3];
  char* target;                /* file to build; never null */
  char* source;                /* library build: library copied; program: resource argument */
  struct SH_LIST* libraries;   /* of OB_BUILD_LIBRARY */
  uint32_t reserved3[2];
  uint32_t failure_message;    /* message reported when a machine-code step fails */
  uint32_t failure_argument;   /* its argument */
  uint32_t progress_status;    /* 1 before a call that announces an entry */
  char* progress_entry;        /* the entry being written */
  char* progress_library;      /* the library it comes from */
  OB_BUILD_PROGRESS_FN progress;
  uint32_t reserved4[2];
} OB_BUILD_REQUEST;
#pragma pack(pop)
static_assert(sizeof(OB_BUILD_LIBRARY) == 8, "build library item is 8 bytes");
static_assert(sizeof(OB_BUILD_REQUEST) == 88, "build request is 88 bytes");
static_assert(offsetof(OB_BUILD_REQUEST, machine_code) == 8, "build request layout");
static_assert(offsetof(OB_BUILD_REQUEST, exe_option) == 20, "build request layout");
static_assert(offsetof(OB_BUILD_REQUEST, target) == 36, "build request layout");
static_assert(offsetof(OB_BUILD_REQUEST, source) == 40, "build request layout");
static_assert(offsetof(OB_BUILD_REQUEST, libraries) == 44, "build request layout");
static_assert(offsetof(OB_BUILD_REQUEST, failure_message) == 56, "build request layout");
static_assert(offsetof(OB_BUILD_REQUEST, failure_argument) == 60, "build request layout");
static_assert(offsetof(OB_BUILD_REQUEST, progress_status) == 64, "build request layout");
static_assert(offsetof(OB_BUILD_REQUEST, progress_entry) == 68, "build request layout");
static_assert(offsetof(OB_BUILD_REQUEST, progress_library) == 72, "build request layout");
static_assert(offsetof(OB_BUILD_REQUEST, progress) == 76, "build request layout");

/* Size of a name made by ob_sanitize_kv_name for a group's native binding
 * entry. */
#define OB_SANITIZED_NAME_SIZE 123

#ifdef __cplusplus
extern "C" {
#endif

/* --- entry names --- */
/* Derived names of a compiled entry name "N.xyz" (the source entry name is
 * ob_source_entry_name of obglbsym.h), written to out (size bytes): the
 * property entry "N.prp" (N is the part before the first dot) and the
 * companion ("N.pra" for an application, "N.bin" for a user object or a
 * window). 1, or 0 when the kind has no companion or out is too small. */
OBEXPORT int OBAPI ob_property_entry_name(const char* entry, char* out, uint32_t size);
OBEXPORT int OBAPI ob_companion_entry_name(const char* entry, char* out, uint32_t size);

/* --- reading --- */
/* Reads the open entry into a new group (id 0xFFFF: one is chosen); the
 * group, or null with the status. */
OBEXPORT OB_GROUP* OBAPI ob_group_read(struct obThis* ctx, int* status, const char* entry, const char* library,
                                       uint16_t id);
/* Opens library and entry, ob_group_read, closes both. */
OBEXPORT OB_GROUP* OBAPI ob_open_and_read_group(struct obThis* ctx, const char* library, const char* entry,
                                                uint16_t id, int* status);
/* Reads only prefix, header, global symbols and constant pool of the open
 * entry (older formats accepted); the group, or null with the status. */
OBEXPORT OB_GROUP* OBAPI ob_group_glbsym_read(struct obThis* ctx, int* status);
/* Opens library and entry, ob_group_glbsym_read, closes both; the group's
 * sub-pool is named after the entry. */
OBEXPORT OB_GROUP* OBAPI ob_open_and_read_group_glbsym(struct obThis* ctx, const char* library,
                                                       const char* entry, int* status);
/* A group record (value sub-pool, freed by the caller with kvstg_free) with
 * only the prefix and header filled: stamp, stored word and the 16-byte
 * header; null with the status when the entry cannot be read. */
OBEXPORT OB_GROUP* OBAPI ob_read_group_header(struct obThis* ctx, const char* library, const char* entry,
                                              int* status);

/* --- writing --- */
/* Writes the group to the open entry; 0 or the first failing writer's code. */
OBEXPORT int OBAPI ob_group_write(struct obThis* ctx, OB_GROUP* group);
/* Writes the compiled entry of the group of that id, with the write-source
 * flag its source entry (opened with source_arg as comment), and its property
 * entry: written from the group's property object, deleted when the group
 * is known to have none (all ones), left as stored when nobody read it yet
 * (null). 0 or a failure code. */
OBEXPORT int OBAPI ob_group_write_entries(struct obThis* ctx, const char* library, uint16_t id, int write_source,
                                          const char* source_arg);

/* The property entry of a group, kept by development support: write puts
 * the group's property object into the open entry (1 on success), release
 * frees the object and clears the group's pointer. Installed at library
 * attach; null members, or none installed, leave property objects alone. */
typedef int(OBAPI* OB_PRP_WRITE_FN)(struct obThis* ctx, OB_GROUP* group);
typedef void(OBAPI* OB_PRP_FREE_FN)(struct obThis* ctx, OB_GROUP* group);
typedef struct OB_PROPERTY_HOOKS {
  OB_PRP_WRITE_FN write;
  OB_PRP_FREE_FN release;
} OB_PROPERTY_HOOKS;
/* Installs the hooks (the caller keeps the record alive); the previous. */
OBEXPORT const OB_PROPERTY_HOOKS* OBAPI ob_set_property_hooks(const OB_PROPERTY_HOOKS* hooks);
/* The group's property object released through the hooks (a group without
 * one, or known to have none, is left as it is). */
OBEXPORT void OBAPI ob_release_group_properties(struct obThis* ctx, OB_GROUP* group);

/* The dump of a group the session has just loaded or written, kept by
 * development support and installed at library attach; called only while
 * the session's debug trace writes group dumps (category 43). The
 * previous hook. */
#define OB_TRACE_GROUP_DUMP 43
typedef void(OBAPI* OB_GROUP_DUMP_FN)(struct obThis* ctx, OB_GROUP* group);
OBEXPORT OB_GROUP_DUMP_FN OBAPI ob_set_group_dump_hook(OB_GROUP_DUMP_FN hook);

/* --- entry sets --- */
/* Copy / move the entry set of a compiled entry between two libraries: 1 or
 * 0. Delete removes it from the library: 0 when the compiled entry could not
 * be deleted, else whether the source entry was deleted. */
OBEXPORT int OBAPI ob_copy_entry_set(struct obThis* ctx, const char* entry, const char* from, const char* to);
OBEXPORT int OBAPI ob_move_entry_set(struct obThis* ctx, const char* entry, const char* from, const char* to);
OBEXPORT int OBAPI ob_delete_entry_set(struct obThis* ctx, const char* library, const char* entry);

/* --- compiling --- */
/* Compile a group from its source entry: 1 success, 0 failure. */
OBEXPORT int OBAPI ob_compile_lib_entry(struct obThis* ctx, const char* library, const char* entry,
                                        int write_source);
OBEXPORT int OBAPI ob_compile_lib_typedefs(struct obThis* ctx, const char* library, const char* entry);
OBEXPORT int OBAPI ob_compile_lib_scripts(struct obThis* ctx, const char* library, const char* entry);
OBEXPORT int OBAPI ob_compile_lib_entry_3_pass(struct obThis* ctx, const char* library, const char* entry);
/* Frees the p-code of every routine of the group's classes. */
OBEXPORT void OBAPI ob_free_group_pcode(struct obThis* ctx, OB_GROUP* group);

/* --- the script compiler library (kvcmp70j, looked up by name) --- */
/* Binds the error report entry into the session (null when absent). */
OBEXPORT void OBAPI ob_cm_bind_compiler_error(struct obThis* ctx);
/* Reports a compiler message through the session's callback, passing the
 * compiler's current compile context; nothing without a callback. */
OBEXPORT void OBAPI ob_cm_report(struct obThis* ctx, int message, const char* text);
/* Has the compiler free the session's compile error list. */
OBEXPORT void OBAPI ob_cm_free_error_list(struct obThis* ctx);
/* The compiler's current compile context, or null. */
OBEXPORT void* OBAPI ob_cm_get_curr_this(struct obThis* ctx);
/* Compiles the blocks into the group of that id; 1 success, else 0. */
OBEXPORT int OBAPI ob_cm_src_block_compile(struct obThis* ctx, uint16_t group_id, char** texts, uint32_t* kinds,
                                           uint32_t count, int pass);
/* Machine-code generation while a library or program is built, over the
 * build's request: set-up once before the groups (it leaves the build target
 * open in the session), the code of each group, and the close, also after a
 * failure (failed 1). Nonzero when the step succeeded; 0 without the
 * compiler library (runtime error 20514 or 20515 raised). */
OBEXPORT int OBAPI ob_cm_gen_exe_setup(struct obThis* ctx, struct OB_BUILD_REQUEST* request);
OBEXPORT int OBAPI ob_cm_gen_group_code(struct obThis* ctx, struct OB_BUILD_REQUEST* request, uint16_t group_id);
OBEXPORT int OBAPI ob_cm_gen_finish_up(struct obThis* ctx, struct OB_BUILD_REQUEST* request, int failed);
/* Splits an object source (NUL-terminated, length without the NUL) into
 * blocks with the compiler's scanner: the block texts (each in sub), their
 * 12-byte records {kind, first line, last line} and count; null when the
 * source cannot be scanned or has no blocks. */
OBEXPORT char** OBAPI ob_scan_source_blocks(struct obThis* ctx, const char* text, uint32_t length,
                                            uint32_t** records, uint32_t* count, KVSTG_SUBPOOL* sub);
/* The scanner's character source: the next character of the text being
 * scanned (the terminating NUL last, then NUL again). */
OBEXPORT int OBAPI ob_source_getch(void);
/* --- names --- */
/* Writes into out (size bytes, NUL included) the name made of lower-case
 * letters, digits, "_" and escapes: 0x01 "H", "#" "N", "$" "L", "%" "R",
 * "-" "D", "." "_", "@" "A"; any other byte "X" and two hex digits (a lone
 * "X" where those no longer fit). */
OBEXPORT void OBAPI ob_sanitize_kv_name(struct obThis* ctx, char* out, uint32_t size, const char* name);

#ifdef __cplusplus
}
#endif

#endif
