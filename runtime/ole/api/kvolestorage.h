/* Storage and stream objects: the native owners of one IStorage or IStream
 * behind the script storage and stream classes, their argument blocks and
 * the exported operations. Every export answers 0, or (internal code << 16)
 * | (script code & 0xFFFF); the script methods keep the low half. */
#ifndef KV_KVOLESTORAGE_H
#define KV_KVOLESTORAGE_H

#include <stdint.h>

#include "kvapi.h"
#include "kvstg.h"
#include "windows.h"
#include "ole/api/kvolecontrol.h"

struct IStorage;
struct IStream;

KV_BEGIN_C

/* Names hold up to this many bytes of multibyte text. */
#define KVOLE_STG_NAME_MAX 128

/* Internal codes. */
#define KVOLE_E_STG_NO_TASK ((int32_t)-4004)
#define KVOLE_E_STG_NO_OBJECT ((int32_t)-4010)
#define KVOLE_E_STG_CONSTRUCT ((int32_t)-4013)
#define KVOLE_E_STG_NO_OUT ((int32_t)-4015)
#define KVOLE_E_STG_NOT_OPEN ((int32_t)-4059)
#define KVOLE_E_STG_NOT_COMPOUND ((int32_t)-4070)
#define KVOLE_E_STG_PARENT_NOT_OPEN ((int32_t)-4089)
#define KVOLE_E_STG_OPEN_FAILED ((int32_t)-4136)
#define KVOLE_E_STG_BAD_MODE ((int32_t)-4042)
#define KVOLE_E_STG_BAD_SHARE ((int32_t)-4041)
#define KVOLE_E_STG_BAD_KIND ((int32_t)-6053)
#define KVOLE_E_STG_TEMPORARY ((int32_t)-6018)
#define KVOLE_E_STG_COMMIT ((int32_t)-6052)
#define KVOLE_E_SAVEAS_NAME ((int32_t)-4100)
#define KVOLE_E_SAVEAS_TARGET ((int32_t)-4099)
#define KVOLE_E_SAVEAS_EXISTS ((int32_t)-4112)
#define KVOLE_E_SAVEAS_MEMORY ((int32_t)-4113)
#define KVOLE_E_SAVEAS_FILES ((int32_t)-4114)
#define KVOLE_E_SAVEAS_DENIED ((int32_t)-4115)
#define KVOLE_E_SAVEAS_COPY ((int32_t)-6050)
#define KVOLE_E_SAVEAS_COMMIT ((int32_t)-6051)
#define KVOLE_E_SAVEAS_CONVERT ((int32_t)-4137)
#define KVOLE_E_MEMBER_NOT_FOUND ((int32_t)-4060)
#define KVOLE_E_MEMBER_EXISTS ((int32_t)-4061)
#define KVOLE_E_MEMBER_RESOURCES ((int32_t)-4062)
#define KVOLE_E_MEMBER_DENIED ((int32_t)-4063)
#define KVOLE_E_MEMBER_REVERTED ((int32_t)-4064)
#define KVOLE_E_MEMBER_INVALID ((int32_t)-4065)
#define KVOLE_E_MEMBER_OTHER ((int32_t)-4066)
#define KVOLE_E_MEMBER_CONVERT ((int32_t)-4138)
#define KVOLE_E_ENUM_LIST ((int32_t)-6090)
#define KVOLE_E_ENUM_EXISTS ((int32_t)-6091)
#define KVOLE_E_ENUM_NO_NAME ((int32_t)-6092)
#define KVOLE_E_ENUM_NO_OUT ((int32_t)-6093)
#define KVOLE_E_STM_NONE ((int32_t)-4035)
#define KVOLE_E_STM_NO_ISTREAM ((int32_t)-4036)
#define KVOLE_E_STM_READ ((int32_t)-4037)
#define KVOLE_E_STM_WRITE ((int32_t)-4038)
#define KVOLE_E_STM_SEEK ((int32_t)-4039)
#define KVOLE_E_STM_STAT ((int32_t)-4040)
#define KVOLE_E_STM_BAD_MODE ((int32_t)-4043)
#define KVOLE_E_STM_BAD_SHARE ((int32_t)-4044)
#define KVOLE_E_STM_MEMORY ((int32_t)-4045)
#define KVOLE_E_STM_OPEN_OTHER ((int32_t)-4046)
#define KVOLE_E_STM_CONSTRUCT ((int32_t)-4047)
#define KVOLE_E_STM_NOT_OPEN ((int32_t)-4048)
#define KVOLE_E_STM_INVALID_NAME ((int32_t)-4049)
#define KVOLE_E_STM_DENIED ((int32_t)-4050)
#define KVOLE_E_STM_EXISTS ((int32_t)-4051)
#define KVOLE_E_STM_NOT_FOUND ((int32_t)-4052)
#define KVOLE_E_STM_ALREADY_OPEN ((int32_t)-4053)
#define KVOLE_E_STM_UNUSABLE ((int32_t)-4054)
#define KVOLE_E_STM_BAD_ORIGIN ((int32_t)-4055)
#define KVOLE_E_STM_STORAGE_NOT_OPEN ((int32_t)-4103)
#define KVOLE_E_STM_CONVERT ((int32_t)-4141)

/* Storage states. */
enum KVOLESTORAGE_STATE {
  KVOLESTORAGE_FAILED = 0,
  KVOLESTORAGE_FAILED2 = 1,
  KVOLESTORAGE_CLOSED = 2,
  KVOLESTORAGE_OPEN = 3,
  KVOLESTORAGE_DESTROYING = 4
};
/* Stream states. */
enum KVOLESTREAM_STATE {
  KVOLESTREAM_FAILED = 0,
  KVOLESTREAM_CLOSED = 1,
  KVOLESTREAM_OPEN = 2,
  KVOLESTREAM_UNUSABLE = 3
};

typedef struct KVOLESTORAGE KVOLESTORAGE;
typedef struct KVOLESTREAM KVOLESTREAM;

#pragma pack(push, 1)
typedef struct KVOLESTORAGEOPENINFO {
  char name[KVOLE_STG_NAME_MAX + 1];
  int32_t kind;    /* 0 normal, 2 temporary storage */
  int32_t mode;    /* stgreadmode */
  int32_t share;   /* stgsharemode */
  KVOLESTORAGE* parent;
  int32_t create;  /* set by Open when it creates the file */
  int32_t transacted;
  int32_t convert;
} KVOLESTORAGEOPENINFO;

typedef struct KVOLESTREAMOPENINFO {
  KVOLESTORAGE* storage;
  char name[KVOLE_STG_NAME_MAX + 1];
  int32_t mode;
  int32_t share;
  int32_t create;  /* set: create at once instead of opening first */
} KVOLESTREAMOPENINFO;

typedef struct KVOLESAVEASINFO {
  uint32_t reserved;
  KVOLESTORAGE* target;
  char name[KVOLE_STG_NAME_MAX + 1];
} KVOLESAVEASINFO;

typedef struct KVOLESTREAMIO {
  uint32_t count;
  uint8_t* buffer;
  uint32_t transferred;
} KVOLESTREAMIO;

typedef struct KVOLESEEKINFO {
  int32_t offset;
  int32_t origin; /* seektype */
} KVOLESEEKINFO;

typedef struct KVOLELISTBOXINFO {
  HWND window;
  uint32_t combo;  /* 0 list box, else combo box */
  int32_t filter;  /* 0 streams, 1 storages, 2 all (any other value: 0) */
} KVOLELISTBOXINFO;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(KVOLESTORAGEOPENINFO) == 129 + 7 * 4, "storage open block");
static_assert(sizeof(KVOLESTREAMOPENINFO) == 4 + 129 + 3 * 4, "stream open block");
static_assert(sizeof(KVOLESAVEASINFO) == 8 + 129, "save-as block");
static_assert(sizeof(KVOLESTREAMIO) == 12, "stream transfer block");
static_assert(sizeof(KVOLELISTBOXINFO) == 12, "list box block");
#endif

typedef struct KVOLESTORAGE_OPS {
  int32_t (*Nothing)(KVOLESTORAGE* self);
  void (*Delete)(KVOLESTORAGE* self);
  int32_t (*ReleaseStorage)(KVOLESTORAGE* self);
  int32_t (*Zero)(KVOLESTORAGE* self);
  int32_t (*Open)(KVOLESTORAGE* self, KVOLESTORAGEOPENINFO* info);
  int32_t (*OpenTemporary)(KVOLESTORAGE* self);
  int32_t (*Save)(KVOLESTORAGE* self);
  int32_t (*SaveAs)(KVOLESTORAGE* self, const KVOLESAVEASINFO* info);
  int32_t (*GetIStorage)(KVOLESTORAGE* self, struct IStorage** out);
  int32_t (*MemberExists)(KVOLESTORAGE* self, const char* name, uint32_t* exists);
  int32_t (*MemberDelete)(KVOLESTORAGE* self, const char* name);
  int32_t (*MemberRename)(KVOLESTORAGE* self, const char* old_name, const char* new_name);
  int32_t (*MemberListBox)(KVOLESTORAGE* self, const KVOLELISTBOXINFO* info);
} KVOLESTORAGE_OPS;

struct KVOLESTORAGE {
  const KVOLESTORAGE_OPS* ops;
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  int32_t refs;               /* 1 after construction; +1 per stream, child and control */
  KVOLESTORAGE* children;     /* child storages, through their sibling link */
  KVOLESTREAM* streams;       /* open streams, through their link */
  KVOLECONTROL* controls;     /* attached controls */
  KVOLESTORAGE* parent;
  KVOLESTORAGE* sibling;
  QMCPPSTRING name;
  uint32_t writable;
  uint32_t changed;
  uint32_t state;             /* KVOLESTORAGE_STATE */
  struct IStorage* storage;
};

typedef struct KVOLESTREAM_OPS {
  int32_t (*Nothing)(KVOLESTREAM* self);
  void (*Delete)(KVOLESTREAM* self);
  int32_t (*Zero)(KVOLESTREAM* self);
  int32_t (*Open)(KVOLESTREAM* self, const KVOLESTREAMOPENINFO* info);
  int32_t (*Close)(KVOLESTREAM* self);
  int32_t (*Read)(KVOLESTREAM* self, KVOLESTREAMIO* io);
  int32_t (*Write)(KVOLESTREAM* self, KVOLESTREAMIO* io);
  int32_t (*Seek)(KVOLESTREAM* self, const KVOLESEEKINFO* seek);
  int32_t (*Info)(KVOLESTREAM* self, uint32_t* size);
  int32_t (*Length)(KVOLESTREAM* self, uint32_t* size);
} KVOLESTREAM_OPS;

struct KVOLESTREAM {
  const KVOLESTREAM_OPS* ops;
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  KVOLESTREAM* link;          /* next in the storage's stream list */
  KVOLESTORAGE* storage;      /* owning storage, or null */
  KVOLESTREAMOPENINFO info;   /* the block of the last successful open */
  uint32_t state;             /* KVOLESTREAM_STATE */
  struct IStream* stream;
};

/* The storage exports. */
KVEXPORT int32_t KVAPI KVROI_StorageCreate(const void* parameters, KVOLESTORAGE** out);
KVEXPORT int32_t KVAPI KVROI_StorageDestroy(KVOLESTORAGE* storage);
KVEXPORT int32_t KVAPI KVROI_StorageClear(KVOLESTORAGE* storage);
KVEXPORT int32_t KVAPI KVROI_StorageClose(KVOLESTORAGE* storage);
KVEXPORT int32_t KVAPI KVROI_StorageSave(KVOLESTORAGE* storage);
KVEXPORT int32_t KVAPI KVROI_StorageOpen(KVOLESTORAGE* storage, KVOLESTORAGEOPENINFO* info);
KVEXPORT int32_t KVAPI KVROI_StorageSaveAs(KVOLESTORAGE* storage, const KVOLESAVEASINFO* info);
KVEXPORT int32_t KVAPI KVROI_StorageHasChanged(KVOLESTORAGE* storage, uint32_t* changed);
KVEXPORT int32_t KVAPI KVROI_StorageMemberExists(KVOLESTORAGE* storage, const char* name, uint32_t* exists);
KVEXPORT int32_t KVAPI KVROI_StorageMemberDelete(KVOLESTORAGE* storage, const char* name);
KVEXPORT int32_t KVAPI KVROI_StorageMemberRename(KVOLESTORAGE* storage, const char* old_name, const char* new_name);
KVEXPORT int32_t KVAPI KVROI_StorageMemberListBox(KVOLESTORAGE* storage, const KVOLELISTBOXINFO* info);

/* The stream exports. */
KVEXPORT int32_t KVAPI KVROI_StreamCreate(KVOLESTREAM** out);
KVEXPORT int32_t KVAPI KVROI_StreamDestroy(KVOLESTREAM* stream);
KVEXPORT int32_t KVAPI KVROI_StreamOpen(KVOLESTREAM* stream, const KVOLESTREAMOPENINFO* info);
KVEXPORT int32_t KVAPI KVROI_StreamClose(KVOLESTREAM* stream);
KVEXPORT int32_t KVAPI KVROI_StreamRead(KVOLESTREAM* stream, KVOLESTREAMIO* io);
KVEXPORT int32_t KVAPI KVROI_StreamWrite(KVOLESTREAM* stream, KVOLESTREAMIO* io);
KVEXPORT int32_t KVAPI KVROI_StreamSeek(KVOLESTREAM* stream, const KVOLESEEKINFO* seek);
KVEXPORT int32_t KVAPI KVROI_StreamInfo(KVOLESTREAM* stream, uint32_t* size);
KVEXPORT int32_t KVAPI KVROI_StreamLength(KVOLESTREAM* stream, uint32_t* size);

/* 1 when the value is a storage (stream) of the calling thread that is
 * still alive: a script's anchor is checked before it is used. */
int32_t KVOLE_IsStorage(const void* handle);
int32_t KVOLE_IsStream(const void* handle);
/* The live-handle list both kinds enter at creation and leave at deletion
 * (after their block is freed); when the last leaves, the thread's OLE
 * state is ended if a creation here had to initialise it. */
void KVOLE_StorageHandleEnter(const void* handle);
void KVOLE_StorageHandleLeave(const void* handle);
int32_t KVOLE_StorageHandleLive(const void* handle);

/* A zeroed block for a storage or stream of the calling thread's pool (its
 * OLE state made first when the thread has none) and that pool and
 * sub-pool: 0, the packed failure of the thread's initialisation, or
 * no_memory packed. */
int32_t KVOLE_StorageBlock(uint32_t size, const char* tag, int32_t no_memory, void** out, KVSTG_POOL** pool,
                           KVSTG_SUBPOOL** sub);

/* Packs an internal code with its script code: 0 for 0. */
int32_t KVOLE_StoragePack(int32_t internal, int32_t script);

/* Clears a storage: its IStorage released, its controls, streams and
 * children let go, itself out of its parent's list; state 2. */
int32_t KVOLESTORAGE_Clear(KVOLESTORAGE* self);
/* The stream list of a storage: entering adds one count to the storage,
 * leaving takes it back (a storage whose count falls below 1 is cleared and
 * deleted). */
void KVOLESTORAGE_EnterStream(KVOLESTORAGE* self, KVOLESTREAM* stream);
void KVOLESTORAGE_LeaveStream(KVOLESTORAGE* self, KVOLESTREAM* stream);
/* The control list of a storage: an attached control holds one count of
 * the storage and marks it changed; detaching gives the count back (the
 * storage may go with it). */
void KVOLESTORAGE_AttachControl(KVOLESTORAGE* self, KVOLECONTROL* control);
void KVOLESTORAGE_DetachControl(KVOLESTORAGE* self, KVOLECONTROL* control);
/* The changed flag, set by a stream write. */
void KVOLESTORAGE_MarkChanged(KVOLESTORAGE* self);
/* Closes a stream (the storage's Save and Clear close theirs this way). */
int32_t KVOLESTREAM_Close(KVOLESTREAM* self);
/* A wide copy of a multibyte name, from the pool (null when it cannot be
 * made); freed with kvstg_fee. */
WCHAR* KVOLE_StorageWideName(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* name);

KV_END_C

#endif
