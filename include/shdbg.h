/* The debug trace: printf-style lines selected by numbered categories,
 * written to a trace file (or the standard output or error stream) and
 * optionally echoed to the console (the terminal's standard error, as UTF-8).
 *
 * Every trace operation that is given a context makes it the current one;
 * _sh_dbg_out writes through the current context. All operations may be
 * called from any thread: one process-wide lock guards the contexts' state,
 * the current context, the buffers shared by all contexts and the output, so
 * every line reaches its file whole. Console writes have a lock of their own,
 * taken after the trace lock is left.
 *
 * Trace text is code page 932. It goes to a trace file unchanged; on the
 * standard output and error streams and on the console it is written as
 * UTF-8. */
#ifndef KV_SHDBG_H
#define KV_SHDBG_H

#include <stdarg.h>

#include "kvstg.h"

/* At most this many categories are enabled at a time. */
#define SH_DBG_MAX_CATEGORIES 10
/* Not a table entry: enabling it echoes every traced line to the console. */
#define SH_DBG_CONSOLE 1
/* When enabled, a trace file kept open by sh_dbg_open is closed and reopened
 * after every line. */
#define SH_DBG_REOPEN (-1)
/* Output names that select the standard streams. */
#define SH_DBG_STDOUT "stdout"
#define SH_DBG_STDERR "stderr"

/* One slot of the category table; the first word is always 0. */
typedef struct SH_DBG_SLOT {
  DWORD reserved;
  LONG category;
} SH_DBG_SLOT;

/* A trace context, allocated in its pool. Read it through the operations
 * below: other threads may change it under the trace lock. */
typedef struct SH_DBG_CONTEXT {
  KVSTG_POOL* pool;
  LONG active;      /* switched on and at least one category enabled */
  LONG switched_on;
  char* outfile;    /* pool text, or null */
  int file;         /* output file handle; -1 none; 1 and 2 the standard streams */
  LONG open_count;  /* nesting of sh_dbg_open */
  LONG first_open;  /* 1: the next open creates or empties the file */
  SH_DBG_SLOT* categories; /* SH_DBG_MAX_CATEGORIES slots, ascending */
  LONG ncategories;
  LONG level;       /* indentation level */
  LONG header;      /* lines begin with the category */
  LONG indent;      /* lines are indented by the level */
  LONG console;     /* lines are echoed to the console */
} SH_DBG_CONTEXT;

/* A new context in the pool (switched off, no categories, header and indent
 * on, console off); it becomes current. Null when no memory is left. */
KVEXPORT SH_DBG_CONTEXT* KVAPI sh_dbg_init(KVSTG_POOL* pool);
/* Closes its file, frees its name, table and record, and frees the shared
 * buffers (the next line makes them again). A current context stops being
 * current. */
KVEXPORT void KVAPI sh_dbg_term(SH_DBG_CONTEXT* ctx);
KVEXPORT SH_DBG_CONTEXT* KVAPI sh_dbg_this(void);
/* Makes the context current and returns it. */
KVEXPORT SH_DBG_CONTEXT* KVAPI sh_dbg_set_this(SH_DBG_CONTEXT* ctx);

/* Names the output: "stdout" and "stderr" select the standard streams,
 * which count as open and are never closed; anything else is a file path
 * (Windows form), opened by the next open from nesting 0. A file that is open
 * is closed first. 1, or 0 when no memory is left (nothing changes). */
KVEXPORT int KVAPI sh_dbg_outfile(SH_DBG_CONTEXT* ctx, const char* name);
/* Reads the first 40 bytes of a settings file. 0 when it cannot be opened or
 * read; 1 and nothing else when it is shorter; otherwise its text up to the
 * first line end or blank names the output, tracing is switched on, and the
 * result is 1. */
KVEXPORT int KVAPI sh_dbg_read_input(SH_DBG_CONTEXT* ctx, const char* path);

/* Enables a category (SH_DBG_CONSOLE sets the console flag); 0 when the table
 * is full and the category is not in it, else 1. */
KVEXPORT int KVAPI sh_dbg_set(SH_DBG_CONTEXT* ctx, LONG category);
/* Disables a category (SH_DBG_CONSOLE clears the console flag). */
KVEXPORT void KVAPI sh_dbg_del(SH_DBG_CONTEXT* ctx, LONG category);
KVEXPORT void KVAPI sh_dbg_on(SH_DBG_CONTEXT* ctx);
KVEXPORT void KVAPI sh_dbg_off(SH_DBG_CONTEXT* ctx);
/* 1 when the context is active and the category enabled. */
KVEXPORT int KVAPI sh_dbg_query(SH_DBG_CONTEXT* ctx, LONG category);

/* A watcher of a context's activity, for code that keeps a summary of what
 * it must look at in a word of its own: the function is called with the
 * owner and the activity (the active field) at once when it is registered,
 * again whenever the activity changes, and with 0 when the context ends,
 * which unregisters it. It runs under the trace lock: it may change only
 * memory of its owner, and calls no trace operation. */
typedef void(KVAPI* SH_DBG_WATCHER)(void* owner, LONG active);
/* Registers the owner's watcher for the context: 1, or 0 when no memory is
 * left (nothing is registered). */
KVSTG_INTERNAL int KVAPI sh_dbg_watch(SH_DBG_CONTEXT* ctx, SH_DBG_WATCHER changed, void* owner);
/* Unregisters the owner's watchers; nothing when it has none. */
KVSTG_INTERNAL void KVAPI sh_dbg_unwatch(void* owner);

/* Nested open and close of the output. The first open of a context creates
 * or empties its file, later ones append (creating a missing file). Open: 1,
 * or 0 when the file cannot be opened. The file is closed when the nesting
 * drops to 0. */
KVEXPORT int KVAPI sh_dbg_open(SH_DBG_CONTEXT* ctx);
KVEXPORT void KVAPI sh_dbg_close(SH_DBG_CONTEXT* ctx);

KVEXPORT void KVAPI sh_dbg_header(SH_DBG_CONTEXT* ctx, LONG flag);
KVEXPORT void KVAPI sh_dbg_indent(SH_DBG_CONTEXT* ctx, LONG flag);
KVEXPORT int KVAPI sh_dbg_is_hdr_on(SH_DBG_CONTEXT* ctx);
KVEXPORT int KVAPI sh_dbg_is_indent_on(SH_DBG_CONTEXT* ctx);
KVEXPORT void KVAPI sh_dbg_start_indent(SH_DBG_CONTEXT* ctx);
KVEXPORT void KVAPI sh_dbg_end_indent(SH_DBG_CONTEXT* ctx);

/* When the category is traced: writes "Entering <name>" and a line end, then
 * indents one level; the write's result, 1 when not traced. */
KVEXPORT int KVAPI sh_dbg_enter(SH_DBG_CONTEXT* ctx, LONG category, const char* name);
/* When traced: one level less (never below 0), then "Leaving <name>". */
KVEXPORT int KVAPI sh_dbg_leave(SH_DBG_CONTEXT* ctx, LONG category, const char* name);

/* Writes one line through the current context when it traces the category.
 * The line: when the header flag is set, "(<category>) " left-aligned in 12
 * columns; when the indent flag is set, two blanks per level; then the
 * formatted text. In the format a line feed becomes CR LF; %I is replaced by
 * 12 + 2 x level blanks; the conversions d i u x X c p n e E f g G s are
 * formatted as printf does (with the size modifier h on integers; F, N, L and
 * l are ignored; %n counts from the text after the prefix); any other
 * conversion, %% among them, is dropped. 1 when written or not traced, 0 when
 * the output cannot be opened or written. */
KVEXPORT int _sh_dbg_out(LONG category, const char* format, ...);

/* Formats at most 1024 bytes (whole characters) and writes them to the file
 * handle (the standard streams 1 and 2 get UTF-8); the bytes written, -1 when
 * the handle refuses the write. */
KVEXPORT int KVAPI os_vfprintf(int file, const char* format, va_list args);
KVEXPORT int _os_fprintf(int file, const char* format, ...) __attribute__((format(printf, 2, 3)));

/* The console lock (recursive), made once per process, and the console
 * writer under it. Internal to the runtime library. */
KVSTG_INTERNAL void KVAPI os_console_lock_init(void);
KVSTG_INTERNAL void KVAPI os_console_write(const char* text);
KVSTG_INTERNAL void KVAPI os_console_enter(void);
KVSTG_INTERNAL void KVAPI os_console_leave(void);

#endif
