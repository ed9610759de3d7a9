/* The library file: a file of 512-byte blocks that holds named entries in a
 * directory tree, either a file of its own or carried behind an executable
 * or shared object and found there through a trailer block at the very end
 * of the file. This header fixes the stored records and the block, data
 * chain and directory services on which the library manager (LMI_*) rests.
 *
 * Stored layout (all integers little-endian, every stored offset absolute):
 *   block b (from 1) lies at S + (b - 1) * 512, S the library's start;
 *   block 1 header, block 2 the first free-space block, root node at S + 1024.
 * Result codes are the library manager's small negative codes (LM_E*). */
#ifndef KV_LMLIB_H
#define KV_LMLIB_H

#include <windef.h>

#include "kvapi.h"
#include "kvstg.h"

#define LM_BLOCK_SIZE 512
#define LM_FREE_BITS 4032                    /* blocks covered by one free-space block */
#define LM_FREE_RANGE (LM_FREE_BITS * 512u)  /* 2,064,384 bytes of library per free-space block */
#define LM_DATA_ROOM 502                     /* data bytes of one data block */
#define LM_NODE_HEAD 32                      /* node fields before the record area */
#define LM_ENTRY_HEAD 24                     /* entry fields before the name */
#define LM_NEW_LIBRARY_SIZE 4096
#define LM_ROOT_OFFSET 1024                  /* root node, from the library start */
#define LM_DEFAULT_BUFFER 16384
#define LM_MAX_BUFFER 64000
#define LM_MAX_IO 65535                      /* longest single read or write */
#define LM_OFFSET_LIMIT 0x7FFFFFFFu          /* no block may start at or above this */

#define LM_PRODUCT "Korvanthemis"
#define LM_VERSION "0600"

/* Library modes and entry modes. */
#define LM_MODE_READ 1
#define LM_MODE_UPDATE 2
#define LM_MODE_WRITE 3
#define LM_ENTRY_READ 1
#define LM_ENTRY_WRITE 3

/* Result codes of the block and directory layers (0 is success). */
#define LME_IO (-3)
#define LME_BADNAME (-10)
#define LME_FREESPACE (-11)
#define LME_NOTFOUND (-12)
#define LME_NOROOM (-17)
#define LME_DAMAGED (-18)

/* Results of a directory search. */
#define LM_FOUND 1
#define LM_IN_NODE 2   /* absent; belongs in the node last visited */
#define LM_ABOVE 3     /* absent; above the last node's highest, which has no right child */
#define LM_BELOW 4     /* absent; below the last node's lowest, which has no left child */

/* Strings of the runtime library's string table used by the block layer. */
#define LM_IDS_CAPTION 21300  /* "ライブラリ マネージャ" */
#define LM_IDS_DISKERR 21301  /* fatal disk error, retry? */
#define LM_IDS_DISKFULL 21302 /* disk full, retry? */

#pragma pack(push, 1)

/* Header block (block 1). */
typedef struct LM_HEADER_BLOCK {
  char tag[4];         /* "HDR*" */
  char product[14];    /* "Korvanthemis", zero-padded */
  char version[4];     /* "0600" */
  DWORD created;       /* seconds since 1970-01-01 UTC */
  WORD zero1;
  char comment[256];   /* zero-terminated, at most 255 bytes */
  DWORD checkout_first;  /* first data block of the check-out list, 0 none */
  DWORD checkout_length; /* bytes of the check-out list */
  BYTE zero2[220];
} LM_HEADER_BLOCK;

/* Free-space block: bit set = block in use; the most significant bit of
 * byte 0 is the first block of the block's range. */
typedef struct LM_FREE_BLOCK {
  char tag[4];  /* "FRE*" */
  DWORD next;   /* next free-space block, 0 for the last */
  BYTE bits[504];
} LM_FREE_BLOCK;

/* Directory node head; the record area follows at offset 32. */
typedef struct LM_NODE {
  char tag[4];   /* "NOD*" */
  DWORD left;    /* left child, 0 none */
  DWORD parent;  /* parent, 0 for the root */
  DWORD right;   /* right child, 0 none */
  WORD free;     /* free bytes of the record area */
  WORD highest;  /* offset in the node of the highest entry's name, 0 when empty */
  WORD count;    /* entries in the node */
  WORD lowest;   /* offset in the node of the lowest entry's name, 0 when empty */
  BYTE zero[8];
} LM_NODE;

/* Entry record in a node's record area; 24 + name_length bytes. */
typedef struct LM_ENTRY {
  char tag[4];      /* "ENT*" */
  char version[4];  /* "0600" */
  DWORD first;      /* first data block, 0 = no data */
  DWORD length;     /* data length, the comment included */
  DWORD time;       /* last write or replacement, seconds since 1970 */
  WORD comment_length;
  WORD name_length; /* with the terminating zero */
  char name[1];     /* lower-case, zero-terminated (name_length bytes) */
} LM_ENTRY;

/* Data block: every block of a chain but the last carries 502 bytes. */
typedef struct LM_DATA_BLOCK {
  char tag[4];  /* "DAT*" */
  DWORD next;   /* next block of the chain, 0 for the last */
  WORD used;    /* bytes used, 1 to 502 */
  BYTE data[502];
} LM_DATA_BLOCK;

/* Trailer block: the last 512 bytes of a file that carries a library. */
typedef struct LM_TRAILER {
  char tag[4];   /* "TRL*" */
  DWORD start;   /* absolute offset S of the library's header block */
  BYTE zero[504];
} LM_TRAILER;

#pragma pack(pop)

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(LM_HEADER_BLOCK) == 512, "header block");
static_assert(offsetof(LM_HEADER_BLOCK, product) == 4 && offsetof(LM_HEADER_BLOCK, version) == 18 &&
                  offsetof(LM_HEADER_BLOCK, created) == 22 && offsetof(LM_HEADER_BLOCK, zero1) == 26 &&
                  offsetof(LM_HEADER_BLOCK, comment) == 28 && offsetof(LM_HEADER_BLOCK, checkout_first) == 284 &&
                  offsetof(LM_HEADER_BLOCK, checkout_length) == 288 && offsetof(LM_HEADER_BLOCK, zero2) == 292,
              "header block offsets");
static_assert(sizeof(LM_FREE_BLOCK) == 512 && offsetof(LM_FREE_BLOCK, next) == 4 && offsetof(LM_FREE_BLOCK, bits) == 8,
              "free-space block");
static_assert(sizeof(LM_NODE) == LM_NODE_HEAD && offsetof(LM_NODE, left) == 4 && offsetof(LM_NODE, parent) == 8 &&
                  offsetof(LM_NODE, right) == 12 && offsetof(LM_NODE, free) == 16 && offsetof(LM_NODE, highest) == 18 &&
                  offsetof(LM_NODE, count) == 20 && offsetof(LM_NODE, lowest) == 22 && offsetof(LM_NODE, zero) == 24,
              "node head");
static_assert(offsetof(LM_ENTRY, version) == 4 && offsetof(LM_ENTRY, first) == 8 && offsetof(LM_ENTRY, length) == 12 &&
                  offsetof(LM_ENTRY, time) == 16 && offsetof(LM_ENTRY, comment_length) == 20 &&
                  offsetof(LM_ENTRY, name_length) == 22 && offsetof(LM_ENTRY, name) == LM_ENTRY_HEAD,
              "entry record");
static_assert(sizeof(LM_DATA_BLOCK) == 512 && offsetof(LM_DATA_BLOCK, next) == 4 && offsetof(LM_DATA_BLOCK, used) == 8 &&
                  offsetof(LM_DATA_BLOCK, data) == 10,
              "data block");
static_assert(sizeof(LM_TRAILER) == 512 && offsetof(LM_TRAILER, start) == 4, "trailer block");
#endif

/* An open library (one per open, in the caller's pool). The library
 * manager reads and sets the fields marked (lmi); the rest belongs to the
 * block layer. */
typedef struct LMI_LIBRARY {
  KVSTG_POOL* pool;
  HANDLE file;
  DWORD start;        /* S */
  DWORD end;          /* absolute end of the library (the trailer, when carried, lies behind it) */
  int mode;           /* 1 read-only, 2 read and write, 3 write */
  int carried;        /* 1: carried behind an executable, with a trailer */
  int cached;         /* (lmi) 1: kept open by the runtime library cache */
  int locked;         /* 1: holds the write lock of the file */
  char path[MAX_PATH]; /* absolute, lower-case */
  BYTE area[4096];    /* header, first free-space block, root node (kept while open) */
  DWORD node_size;    /* 3072 or 1024 */
  DWORD record_area;  /* 3040 or 992 */
  DWORD lowest_data;  /* S + 4096 or S + 2048: no data below */
  struct LM_NODE_CACHE* cache; /* directory nodes read from the file, while it is unchanged */
  struct LM_TXN* txn; /* blocks changed since the last commit */
  DWORD node_reads;   /* nodes read from the file since the open */
  LM_FREE_BLOCK free_buf; /* a free-space block other than the first */
  DWORD free_off;     /* offset of the block in free_buf, 0 none */
  int free_modified;  /* the free-space block in use must be written back */
  int first_free_modified;
  DWORD* free_chain;  /* offsets of the free-space blocks in chain order */
  DWORD free_count;   /* their number, 0 until the chain is first needed */
  DWORD alloc_end;    /* end of the blocks allocated behind the end, not yet written */
  DWORD scan_from;    /* block where a free-space scan starts (all below in use), 0 for 1 */
  BYTE* data;         /* data buffer of buf_size bytes */
  DWORD* data_offs;   /* buf_size / 512 block offsets behind it */
  DWORD buf_size;     /* B */
  /* The open entry. */
  int entry_mode;     /* (lmi) 0 none, 1 read, 3 write, or another non-zero mark while a listing runs */
  DWORD entry_node;   /* node that holds the open record */
  WORD entry_pos;     /* offset of the record in that node */
  char comment[256];  /* (lmi) comment buffer */
  /* reading */
  DWORD read_next;    /* next block to read, 0 at the end */
  DWORD read_blocks;  /* blocks of the chain not yet read, by its recorded length */
  DWORD read_base;    /* file offset of the read-ahead bytes in data */
  DWORD read_have;    /* bytes of read-ahead in data */
  const LM_DATA_BLOCK* read_block; /* block being handed out */
  DWORD read_pos;     /* next byte in it */
  DWORD read_left;    /* bytes left in it */
  DWORD* chain_seen;  /* bitmap of the blocks the chain walk in progress has visited */
  DWORD chain_seen_words; /* its size in words, grown with the file */
  DWORD chain_seen_lo;    /* words with bits set: [lo, hi), empty when hi is 0 */
  DWORD chain_seen_hi;
  /* writing */
  DWORD write_pending;        /* new data blocks waiting in data */
  LM_DATA_BLOCK write_last;   /* copy of the last data block written */
  DWORD write_last_off;       /* its offset, 0 none */
  DWORD write_last_left;      /* room left in it */
  int write_last_dirty;       /* it holds bytes not yet on disk */
  DWORD write_first;          /* first block of the chain being written */
  DWORD write_length;         /* bytes written to the chain */
  int unsynced;       /* writes since the file was last flushed to the disk */
  int released;       /* blocks were released: shrink at the commit */
  int damaged;        /* update open: its blocks disagree (LM_OpenFile), every change answers LME_DAMAGED */
  int end_alloc;      /* a free-space scan reached the end of the file */
  int search_result;  /* last directory search (LM_FOUND ... LM_BELOW) */
  DWORD search_node;  /* node last visited */
} LMI_LIBRARY;

/* Callback of a listing: the record (valid during the call), the argument.
 * The result is not used. */
typedef int(KVAPI* LM_LIST_CALLBACK)(LMI_LIBRARY* lib, const LM_ENTRY* entry, void* arg);

KV_BEGIN_C

/* --- Files ---------------------------------------------------------------- */

/* Opens the library in the file (the path is made absolute and lower-case):
 * mode 1, 2 or 3, buffer size 0 (16,384), 512 to 64,000 (more is cut to
 * 64,000). A file of any name whose last block is a valid trailer carries
 * its library at the trailer's offset; a ".exe" without one carries it
 * behind the launcher template. Update modes take the file's write lock for
 * the length of the open (a file another writer holds is tried once more
 * after a wait). Directory nodes are kept in the open's node cache while
 * the file is unchanged (a read-only open checks the file's size and write
 * time at every directory operation, holding the commit lock meanwhile).
 * An update open changes the file so that it holds the last committed
 * library at every moment: data go to blocks free in it, and the blocks it
 * names that change wait in memory for the commit at the close (a journal
 * beside the file, "<path>-journal", guards their writing in place). An
 * open puts back (update) or reads through (read-only) the journal of a
 * commit that broke off. An update open reads every directory node and
 * data chain once: when a block lies past the end of the file, is used
 * twice or is used but marked free, or when a node's names are out of
 * order, every change it is asked for (an allocation, a release, a write)
 * answers LME_DAMAGED before anything is written, and reading goes on as
 * in a read-only open. Null when the file cannot be opened or is no
 * library. */
KVEXPORT LMI_LIBRARY* KVAPI LM_OpenFile(KVSTG_POOL* pool, const char* path, int mode, int buffer_size);
/* Commits the changes of an update open (on the disk when it returns),
 * shrinks the library when blocks were released, closes the file and frees
 * the record; a code when the commit or the close failed (the library is
 * then as last committed). The trailer of a carried library is kept the
 * last block at all times. */
KVEXPORT int KVAPI LM_CloseFile(LMI_LIBRARY* lib);
/* Closes the file alone (the record stays; an update open commits first)
 * and opens it again read-only, reading the header area anew: the runtime
 * cache's work units. */
KVEXPORT int KVAPI LM_CloseHandle(LMI_LIBRARY* lib);
KVEXPORT int KVAPI LM_ReopenFile(LMI_LIBRARY* lib);
/* Creates a new, empty library file (exclusive create): 4096 bytes, the
 * comment (at most 255 bytes kept). 0; -2 exists; -3 cannot create; -1 a
 * failed write (the file is removed again). */
KVEXPORT int KVAPI LM_CreateFile(const char* path, const char* comment);
/* Pads the file to a multiple of 512, writes an empty library and a trailer
 * naming it behind it. The library's start, or -23 when the file cannot be
 * opened for update, -3 when a write failed. */
KVEXPORT int KVAPI LM_AppendEmptyLibrary(const char* path);
/* Writes the header block from the header area. */
KVEXPORT int KVAPI LM_WriteHeader(LMI_LIBRARY* lib);

/* --- Blocks --------------------------------------------------------------- */

/* Reads and writes at an absolute offset with the operator's retry dialog:
 * 0, -3 (Cancel after a failure), -17 (Cancel after a short write). An
 * update open's writes of whole blocks wait in memory for the commit, and
 * its reads see them. */
KVEXPORT int KVAPI LM_ReadAt(LMI_LIBRARY* lib, DWORD offset, void* buffer, DWORD length);
KVEXPORT int KVAPI LM_WriteAt(LMI_LIBRARY* lib, DWORD offset, const void* data, DWORD length);
/* Allocates n blocks (consecutive when asked: a node) and stores their
 * offsets; 0 or a code. */
KVEXPORT int KVAPI LM_AllocBlocks(LMI_LIBRARY* lib, DWORD n, int consecutive, DWORD* offsets);
/* Marks one block free (its bit cleared); notes the release. */
KVEXPORT int KVAPI LM_FreeBlock(LMI_LIBRARY* lib, DWORD offset);
/* Releases a data chain of the given length from its first block (it
 * reads through the data buffer: not while a chain is being written). */
KVEXPORT int KVAPI LM_ReleaseChain(LMI_LIBRARY* lib, DWORD first, DWORD length);
/* Writes back the modified free-space blocks (into the open's changes). */
KVEXPORT int KVAPI LM_FlushFreeSpace(LMI_LIBRARY* lib);
/* Writes back the free space; the file is cut behind the last used block
 * at the commit, when blocks were released (the committed library still
 * names them until then). */
KVEXPORT int KVAPI LM_Shrink(LMI_LIBRARY* lib);

/* --- Data chains ---------------------------------------------------------- */

/* Starts handing out the chain from its first block; its length (from its
 * record) bounds the read-ahead, and a longer chain still reads to its end. */
KVEXPORT void KVAPI LM_ChainStartRead(LMI_LIBRARY* lib, DWORD first, DWORD length);
/* Bytes handed out (fewer at the end of the chain, 0 after it), or a code. */
KVEXPORT int KVAPI LM_ChainRead(LMI_LIBRARY* lib, void* buffer, DWORD length);
/* Starts a new chain (no blocks yet). */
KVEXPORT void KVAPI LM_ChainStartWrite(LMI_LIBRARY* lib);
/* Appends bytes to the chain; the length or a code. */
KVEXPORT int KVAPI LM_ChainWrite(LMI_LIBRARY* lib, const void* data, DWORD length);
/* Writes the waiting blocks; the chain's first block and length are then in
 * write_first and write_length. 0 or a code. */
KVEXPORT int KVAPI LM_ChainFlush(LMI_LIBRARY* lib);

/* --- Directory ------------------------------------------------------------ */

/* Searches the lower-case name from the root: LM_FOUND (the record becomes
 * the open record) or where it belongs (LM_IN_NODE, LM_ABOVE, LM_BELOW);
 * a negative code on a failed read. */
KVEXPORT int KVAPI LM_DirSearch(LMI_LIBRARY* lib, const char* name);
/* As LM_DirSearch, then from the root's left and right child when the root
 * answered LM_IN_NODE. */
KVEXPORT int KVAPI LM_DirSearchTolerant(LMI_LIBRARY* lib, const char* name);
/* Places a new record for the absent name after a search (time now, no
 * data); it becomes the open record. 0, -10 (too long), block codes. */
KVEXPORT int KVAPI LM_DirPlace(LMI_LIBRARY* lib, const char* name);
/* The open record inside its node (loaded when needed), or null. Changes
 * to it must be written with LM_DirWriteRecord before the next search,
 * placement or removal, which may load another node into the buffer. */
KVEXPORT LM_ENTRY* KVAPI LM_DirRecord(LMI_LIBRARY* lib);
/* Writes the node that holds the open record. */
KVEXPORT int KVAPI LM_DirWriteRecord(LMI_LIBRARY* lib);
/* Removes the open record from the directory (its data chain is left
 * alone); emptied nodes are released. */
KVEXPORT int KVAPI LM_DirRemove(LMI_LIBRARY* lib);
/* Pre-order listing: every record of a node in stored order, then its left
 * subtree, then its right subtree. 0 or a code. */
KVEXPORT int KVAPI LM_DirList(LMI_LIBRARY* lib, LM_LIST_CALLBACK callback, void* arg);

/* --- Test support (no part of the system's behaviour) --------------------- */

/* Makes write number n from now (1 = the next) fail: kind 0 the write
 * fails, kind 1 it stores only half of its bytes; kind 2 the process ends
 * (exit code LM_FAULT_EXIT) instead of the write, kind 3 it ends after
 * storing half of its bytes. Kinds 4 and 5 end the process instead of the
 * write as a loss of power would: every write since the last flush of its
 * file is undone (4), or all of them but the newest of all files' writes
 * (5: the disk kept a later write and lost earlier ones). Kind 6 makes
 * the write wait LM_FAULT_PAUSE_MS milliseconds first. n = 0 removes the
 * fault. Process-wide. */
#define LM_FAULT_END_BEFORE 2
#define LM_FAULT_END_HALF 3
#define LM_FAULT_LOSE_UNFLUSHED 4
#define LM_FAULT_LOSE_EARLIER 5
#define LM_FAULT_PAUSE 6
#define LM_FAULT_PAUSE_MS 150
#define LM_FAULT_EXIT 86
KVEXPORT void KVAPI LM_TestFailWrite(int n, int kind);
/* Writes still to come before the fault set by LM_TestFailWrite (0 once it
 * was met, or when none is set). */
KVEXPORT int KVAPI LM_TestWritesLeft(void);
/* Milliseconds an open waits before it tries a file held by another writer
 * once more (5000 unless changed). */
KVEXPORT void KVAPI LM_TestSetRetryWait(DWORD ms);

KV_END_C

#endif
