/* Operating-system file layer of the runtime library: opening files with the
 * OpenFile flag vocabulary, buffered files (OS_FILE), buffered streams,
 * text line-end conversion, path texts, the parsed path record OS_PATH and
 * the assertion box. File names are code page 932 and go to the platform
 * layer as they are. */
#ifndef KV_OSFILE_H
#define KV_OSFILE_H
#include <stddef.h>
#include "commdlg.h"
#include "kvapi.h"
#include "kvstg.h"
#include "shlist.h"
#include "windef.h"

/* Flags of osOpenFile (the OpenFile vocabulary). */
#define OS_OF_READ 0x0000
#define OS_OF_WRITE 0x0001
#define OS_OF_READWRITE 0x0002
#define OS_OF_SHARE_COMPAT 0x0000
#define OS_OF_SHARE_EXCLUSIVE 0x0010
#define OS_OF_SHARE_DENY_WRITE 0x0020
#define OS_OF_SHARE_DENY_READ 0x0030
#define OS_OF_SHARE_DENY_NONE 0x0040
#define OS_OF_PARSE 0x0100
#define OS_OF_DELETE 0x0200
#define OS_OF_CREATE 0x1000
#define OS_OF_EXIST 0x4000

#define OS_FILE_BUFSIZE 16284u /* default buffer of OS_FILE */

/* Open-file record filled by osOpenFile (268 bytes). */
typedef struct OS_OFSTRUCT {
  WORD cBytes;   /* record size, 268 */
  WORD nErrCode; /* Windows error number of the last failure (111: path too long) */
  DWORD reserved;
  char szPathName[MAX_PATH]; /* full path */
} OS_OFSTRUCT;

/* Buffered file, caller-owned. */
typedef struct OS_FILE {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  HANDLE file;  /* INVALID_HANDLE_VALUE when not open */
  BYTE* buffer; /* bufsize bytes from pool */
  OS_OFSTRUCT of;
  DWORD count;   /* reading: unread bytes in the buffer; writing: free bytes */
  DWORD pos;     /* reading: offset of the next unread byte; writing: waiting bytes */
  DWORD bufsize; /* OS_FILE_BUFSIZE unless the opener gives another */
  DWORD read;    /* 1 opened for reading, 0 for writing */
} OS_FILE;

/* The sequential part of an OLE stream (the first five methods of IStream),
 * all a stream buffer calls. Any IStream pointer can be passed. */
typedef struct OS_STREAM OS_STREAM;
typedef struct OS_STREAMVTBL {
  LONG(STDMETHODCALLTYPE* QueryInterface)(OS_STREAM* self, const void* iid, void** out);
  ULONG(STDMETHODCALLTYPE* AddRef)(OS_STREAM* self);
  ULONG(STDMETHODCALLTYPE* Release)(OS_STREAM* self);
  LONG(STDMETHODCALLTYPE* Read)(OS_STREAM* self, void* dest, ULONG count, ULONG* done);
  LONG(STDMETHODCALLTYPE* Write)(OS_STREAM* self, const void* data, ULONG count, ULONG* done);
} OS_STREAMVTBL;
struct OS_STREAM {
  const OS_STREAMVTBL* lpVtbl;
};

/* Stream buffer record, caller-owned. */
typedef struct OS_STGFILE {
  BYTE* buffer;
  OS_STREAM* stream;
  DWORD count; /* reading: unread bytes; writing: free bytes */
  DWORD pos;
  DWORD bufsize;
} OS_STGFILE;

/* Parsed path, allocated in a pool. */
typedef struct OS_PATH {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  char path[MAX_PATH]; /* full path */
  char name[256];      /* file name with extension, at most 254 characters */
  char ext[4];         /* extension, at most 3 characters */
  void* attrs;         /* pool copy of caller data, or null */
  WORD one;            /* always 1 */
  char sep;            /* '\\' */
  char parsed;         /* 1 once a path text was parsed */
  char nul;
} OS_PATH;

#ifdef __cplusplus
static_assert(sizeof(OS_OFSTRUCT) == 268, "OS_OFSTRUCT layout");
static_assert(offsetof(OS_FILE, of) == 16 && sizeof(OS_FILE) == 300, "OS_FILE layout");
static_assert(sizeof(OS_STGFILE) == 20, "OS_STGFILE layout");
static_assert(offsetof(OS_PATH, attrs) == 528 && offsetof(OS_PATH, one) == 532 &&
                  offsetof(OS_PATH, parsed) == 535 && sizeof(OS_PATH) == 540,
              "OS_PATH layout");
#endif

/* Files. osOpenFile answers the file handle, (HANDLE)1 for parse, exist and
 * delete requests, or INVALID_HANDLE_VALUE with the error in of->nErrCode.
 * A relative name without parse/delete/create is searched in the current
 * directory, then in the application's directory and along the library
 * search path (KVPATH), never along the host's PATH. */
KVEXPORT HANDLE KVAPI osOpenFile(const char* name, OS_OFSTRUCT* of, UINT flags);
KVEXPORT int KVAPI osFileExists(const char* name);
KVEXPORT int KVAPI osLibraryExists(const char* name);

KVEXPORT int KVAPI osFileOpenRead(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, OS_FILE* f,
                                  const char* name, DWORD bufsize);
KVEXPORT int KVAPI osFileOpenNew(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, OS_FILE* f,
                                 const char* name, DWORD bufsize);
KVEXPORT DWORD KVAPI osFileRead(OS_FILE* f, void* dest, DWORD count);
KVEXPORT DWORD KVAPI osFileWrite(OS_FILE* f, const void* data, DWORD count);
KVEXPORT DWORD KVAPI osFileSize(OS_FILE* f);
KVEXPORT int KVAPI osFileClose(OS_FILE* f, int flush);

KVEXPORT DWORD KVAPI osStgFileRead(OS_STGFILE* s, void* dest, DWORD count);
KVEXPORT DWORD KVAPI osStgFileWrite(OS_STGFILE* s, const void* data, DWORD count);

/* Text line ends. Reading (modes 0, 1): a lone CR or LF becomes CR LF; a CR
 * LF pair split across two reads of one file stays one line end. Writing:
 * modes 0, 1 unchanged; 2 drops LF; 3 drops CR. */
KVEXPORT LONG KVAPI osTextFileRead(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HANDLE file,
                                   char** buffer, DWORD count, int mode);
KVEXPORT HANDLE KVAPI osTextFileWrite(KVSTG_POOL* pool, HANDLE file, const char* data,
                                      DWORD length, DWORD* written, int mode);
KVEXPORT DWORD KVAPI osConvTextLen(const char* text, DWORD length, int direction, int mode);
KVEXPORT int KVAPI osConvText(const char* text, DWORD length, char* target, DWORD size,
                              int direction, int mode);

/* Paths and names. */
KVEXPORT int KVAPI osFileGetDirectory(const char* path, char* target, int size);
KVEXPORT int KVAPI osFileGetFileName(const char* path, char* target, int size);
KVEXPORT int KVAPI osFileMakePath(const char* dir, const char* name, char* target, int size);
KVEXPORT int KVAPI osFileGetLongName(const char* path, char* target, int size);
KVEXPORT int KVAPI osIsApplication(const char* name);
KVEXPORT int KVAPI osIsApplicationOrLibrary(const char* name);
KVEXPORT SH_LIST* KVAPI osMakeFileList(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* multi);

KVEXPORT OS_PATH* KVAPI osPathCreate(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* text);
KVEXPORT int KVAPI osPathAddExtension(OS_PATH* p, const char* ext);
KVEXPORT int KVAPI osPathRemExtension(OS_PATH* p);
KVEXPORT void* KVAPI osPathGetAttrs(OS_PATH* p);
KVEXPORT DWORD KVAPI osPathGetAttrSize(OS_PATH* p);
KVEXPORT int KVAPI osPathSetAttrs(OS_PATH* p, const void* data, DWORD size);
KVEXPORT int KVAPI osPathResolve(OS_PATH* p, void* any);
KVEXPORT int KVAPI osPathDestroy(OS_PATH* p);

/* The open and save dialogs (headless: answered by the platform's
 * file-dialog responder); the Explorer-style flag is added. */
KVEXPORT int KVAPI osFileGetOpenFileName(OPENFILENAMEA* ofn);
KVEXPORT int KVAPI osFileGetSaveFileName(OPENFILENAMEA* ofn);

/* Attribute flags of the directory listings (the DlgDirList vocabulary). */
#define OS_DDL_READONLY 0x0001
#define OS_DDL_HIDDEN 0x0002
#define OS_DDL_SYSTEM 0x0004
#define OS_DDL_DIRECTORY 0x0010
#define OS_DDL_ARCHIVE 0x0020
#define OS_DDL_DRIVES 0x4000
#define OS_DDL_EXCLUSIVE 0x8000

/* Fills the list box (osDlgDirList) or combo box (osDlgDirListComboBox) of
 * id list_id in the dialog, when list_id is not 0, with the listing of
 * wanted (in and out, as for osDlgDirListExists): first the files of the
 * pattern (unless flags is OS_DDL_DRIVES alone), then with OS_DDL_DIRECTORY
 * every directory but "." as "[name]", then with OS_DDL_DRIVES each drive as
 * "[-c-]"; the static control static_id, when not 0, shows the current
 * directory. 1, or 0 when the directory cannot be made current. */
KVEXPORT int KVAPI osDlgDirList(HWND dialog, char* wanted, int list_id, int static_id, UINT flags);
KVEXPORT int KVAPI osDlgDirListComboBox(HWND dialog, char* wanted, int list_id, int static_id, UINT flags);

/* Whether a directory listing of wanted (in: a directory, or a path with a
 * wildcard file pattern; out: the file pattern, "*.*" for none; at least
 * MAX_PATH bytes) would hold an entry. The directory of a wildcard path, or
 * a path without wildcard, becomes the current directory; 0 when it cannot.
 * The dialog is not used. */
KVEXPORT int KVAPI osDlgDirListExists(HWND dialog, char* wanted, UINT flags);

/* Assertion box "Assertion Failure": Abort ends the process, Retry breaks
 * into the debugger, Ignore returns. */
KVEXPORT void KVAPI osAssert(const char* expr, const char* file, UINT line);

#endif
