// The native stream object: one IStream opened in a storage object, which
// it keeps alive by one count while it is open.
#include <string.h>

#include <objidl.h>

#include "ole/api/kvolestorage.h"
#include "ole/api/kvroiapp.h"
#include "kvroi.h"

namespace {

// The value 77 is taken the same way as 0 for both mode and share.
bool zero_like(int32_t v) { return v == 0 || v == 77; }

// Fills the table's slots that need no work for a stream.
int32_t nothing(KVOLESTREAM*) { return 0; }

void destroy(KVOLESTREAM* self) {
  void* block = self;
  KVROI_Free(&block);
  KVOLE_StorageHandleLeave(self);
}

// Nothing in self is changed until the IStream is in hand, so a failed open leaves the stream
// closed and ready for another try.
int32_t open(KVOLESTREAM* self, const KVOLESTREAMOPENINFO* info) {
  if (self->stream) return KVOLE_E_STM_ALREADY_OPEN;
  if (!info->storage) return KVOLE_E_STG_NO_OBJECT;
  IStorage* storage = nullptr;
  const int32_t got = info->storage->ops->GetIStorage(info->storage, &storage);
  if (got < 0) return got;
  // The call succeeded but gave no IStorage, so the storage object is there without being open.
  if (!storage) return KVOLE_E_STM_STORAGE_NOT_OPEN;
  DWORD flags;
  // Mode 0 or 77 reads and writes, 1 only reads, 2 only writes; any other value is refused.
  if (zero_like(info->mode)) flags = STGM_READWRITE;
  else if (info->mode == 1) flags = STGM_READ;
  else if (info->mode == 2) flags = STGM_WRITE;
  else return KVOLE_E_STM_BAD_MODE;
  if (!zero_like(info->share)) return KVOLE_E_STM_BAD_SHARE;
  // Streams of a compound file can only be opened exclusively, so the flag is set in every case.
  flags |= STGM_SHARE_EXCLUSIVE;
  // Makes sure the name ends inside its array before the conversion walks along it.
  if (!memchr(info->name, 0, sizeof info->name)) return KVOLE_E_STM_CONVERT;
  // Taken from this stream's pool and given back once below, after the opening calls; the returns
  // above it have nothing to free.
  WCHAR* wide = KVOLE_StorageWideName(self->pool, self->sub, info->name);
  if (!wide) return KVOLE_E_STM_CONVERT;
  IStream* made = nullptr;
  HRESULT hr = info->create ? storage->lpVtbl->CreateStream(storage, wide, flags, 0, 0, &made)
                            : storage->lpVtbl->OpenStream(storage, wide, nullptr, flags, 0, &made);
  int32_t answer = 0;
  if (FAILED(hr) || !made) {
    // Reset so that the check after the second attempt sees only what that attempt made.
    made = nullptr;
    if (hr == STG_E_FILENOTFOUND) {
      // A missing stream is created for mode 0 or 2. With mode 1 or 77 hr keeps its failure and
      // the answer is not found.
      if (info->mode == 0 || info->mode == 2) hr = storage->lpVtbl->CreateStream(storage, wide, flags, 0, 0, &made);
      if (FAILED(hr) || !made) answer = KVOLE_E_STM_NOT_FOUND;
      else KVOLESTORAGE_MarkChanged(info->storage);
    } else if (hr == STG_E_ACCESSDENIED) {
      answer = KVOLE_E_STM_DENIED;
    } else if (hr == STG_E_FILEALREADYEXISTS) {
      answer = KVOLE_E_STM_EXISTS;
    } else if (hr == STG_E_INVALIDNAME) {
      answer = KVOLE_E_STM_INVALID_NAME;
    } else {
      answer = KVOLE_E_STM_OPEN_OTHER;
    }
  } else if (info->create) {
    // A new stream alters the storage even before any byte is written, as in the fallback above.
    KVOLESTORAGE_MarkChanged(info->storage);
  }
  kvstg_fee(self->pool, wide);
  if (answer < 0) return answer;
  // Copies the name along with the rest; it stays after a close, which is what lets the script
  // still ask for it.
  self->info = *info;
  // From here on the storage knows this stream; KVOLESTORAGE_LeaveStream in the close is the
  // counterpart, just as the object count is raised here and lowered there.
  KVOLESTORAGE_EnterStream(info->storage, self);
  self->storage = info->storage;
  self->stream = made;
  self->state = KVOLESTREAM_OPEN;
  KVROI_IncrementObjectCount();
  return 0;
}

int32_t read(KVOLESTREAM* self, KVOLESTREAMIO* io) {
  // Zeroed first so that a failure does not leave a count from an earlier call. Reaching the end
  // is no failure: it answers 0 with 0 bytes.
  io->transferred = 0;
  ULONG got = 0;
  if (FAILED(self->stream->lpVtbl->Read(self->stream, io->buffer, io->count, &got))) return KVOLE_E_STM_READ;
  io->transferred = got;
  return 0;
}

int32_t write(KVOLESTREAM* self, KVOLESTREAMIO* io) {
  io->transferred = 0;
  ULONG put = 0;
  if (FAILED(self->stream->lpVtbl->Write(self->stream, io->buffer, io->count, &put))) return KVOLE_E_STM_WRITE;
  io->transferred = put;
  // Only after a successful write; the failure path above leaves the storage's mark as it was.
  KVOLESTORAGE_MarkChanged(self->storage);
  return 0;
}

int32_t seek(KVOLESTREAM* self, const KVOLESEEKINFO* at) {
  // 77 counts as 0, the start of the stream; 1 is the current position and 2 the end.
  int32_t origin = at->origin == 77 ? 0 : at->origin;
  if (origin < 0 || origin > 2) return KVOLE_E_STM_BAD_ORIGIN;
  LARGE_INTEGER move;
  // The offset is signed, so -4 with origin 1 moves four bytes back.
  move.QuadPart = static_cast<int64_t>(at->offset);
  ULARGE_INTEGER now;
  if (FAILED(self->stream->lpVtbl->Seek(self->stream, move, static_cast<DWORD>(origin), &now))) return KVOLE_E_STM_SEEK;
  return 0;
}

int32_t info(KVOLESTREAM* self, uint32_t* size) {
  STATSTG stat;
  memset(&stat, 0, sizeof stat);
  // STATFLAG_NONAME keeps Stat from allocating a name, which would have to be freed here.
  if (FAILED(self->stream->lpVtbl->Stat(self->stream, &stat, STATFLAG_NONAME))) return KVOLE_E_STM_STAT;
  if (size) *size = static_cast<uint32_t>(stat.cbSize.QuadPart);
  return 0;
}

// The table's address also marks the kind of object: KVOLE_IsStream compares against it, so
// streams must share this one instance. The last two slots both use info, so length and info give
// the same size.
const KVOLESTREAM_OPS kStreamOps = {nothing, destroy, nothing, open, KVOLESTREAM_Close, read, write, seek, info, info};

// The state check every operation but Open makes, and that the stream
// holds an IStream.
int32_t usable(const KVOLESTREAM* self) {
  switch (self->state) {
    case KVOLESTREAM_CLOSED: return KVOLE_E_STM_NOT_OPEN;
    case KVOLESTREAM_FAILED: return KVOLE_E_STM_CONSTRUCT;
    case KVOLESTREAM_UNUSABLE: return KVOLE_E_STM_UNUSABLE;
    default: return self->stream ? 0 : KVOLE_E_STM_NO_ISTREAM;
  }
}

// Joins the native code with the one scripts see: -1 for a stream that is not open, -2 for the
// operation's own failure, -9 for the rest. An own of 0 matches nothing, since only negative codes
// get that far.
int32_t pack(int32_t code, int32_t own) {
  if (code >= 0) return code;
  return KVOLE_StoragePack(code, code == KVOLE_E_STM_NOT_OPEN ? -1 : code == own ? -2 : -9);
}

template <typename Op, typename... Args>
int32_t checked(KVOLESTREAM* self, int32_t own, Op op, Args... args) {
  // A null stream counts as success here; callers that want an error for it test it beforehand, as
  // KVROI_StreamRead does.
  if (!self) return 0;
  const int32_t state = usable(self);
  if (state < 0) return pack(state, own);
  // The operation is picked from the table by member pointer, so each public call names its slot
  // and shares the state check.
  return pack((self->ops->*op)(self, args...), own);
}

}  // namespace

int32_t KVOLE_IsStream(const void* handle) {
  // Both kinds begin with their operation table, which tells them apart.
  return KVOLE_StorageHandleLive(handle) && static_cast<const KVOLESTREAM*>(handle)->ops == &kStreamOps;
}

int32_t KVOLESTREAM_Close(KVOLESTREAM* self) {
  if (!self->stream) return KVOLE_E_STM_NO_ISTREAM;
  self->stream->lpVtbl->Release(self->stream);
  self->stream = nullptr;
  // Kept in a local because the fields are cleared first: when the storage is told last, the
  // stream is already closed and no longer points to it.
  KVOLESTORAGE* storage = self->storage;
  self->storage = nullptr;
  self->state = KVOLESTREAM_CLOSED;
  KVROI_DecrementObjectCount();
  if (storage) KVOLESTORAGE_LeaveStream(storage, self);
  return 0;
}

int32_t KVAPI KVROI_StreamCreate(KVOLESTREAM** out) {
  if (!out) return KVOLE_StoragePack(KVOLE_E_STG_NO_OUT, -9);
  *out = nullptr;
  void* block = nullptr;
  KVSTG_POOL* pool = nullptr;
  KVSTG_SUBPOOL* sub = nullptr;
  const int32_t made = KVOLE_StorageBlock(sizeof(KVOLESTREAM), "KVOLESTREAM", KVOLE_E_STM_MEMORY, &block, &pool, &sub);
  if (made != 0) return made;
  auto* self = static_cast<KVOLESTREAM*>(block);
  self->ops = &kStreamOps;
  self->pool = pool;
  self->sub = sub;
  self->state = KVOLESTREAM_CLOSED;
  // Enters the handle among the live ones, without which KVOLE_IsStream would refuse it. The
  // object count is left alone until an open succeeds.
  KVOLE_StorageHandleEnter(self);
  *out = self;
  return 0;
}

int32_t KVAPI KVROI_StreamDestroy(KVOLESTREAM* self) {
  if (!self) return KVOLE_StoragePack(KVOLE_E_STM_NONE, -9);
  // An open stream is closed first so that its IStream is released and its storage let go. A
  // failed or unusable one is refused, and nothing is freed.
  if (self->state == KVOLESTREAM_OPEN) self->ops->Close(self);
  else if (self->state != KVOLESTREAM_CLOSED) return pack(usable(self), 0);
  self->ops->Delete(self);
  return 0;
}

int32_t KVAPI KVROI_StreamOpen(KVOLESTREAM* self, const KVOLESTREAMOPENINFO* info) {
  if (!self) return KVOLE_StoragePack(KVOLE_E_STM_NONE, -9);
  if (!info) return KVOLE_StoragePack(KVOLE_E_STG_NO_OBJECT, -9);
  // Only these two states are refused here; an open stream goes on to Open, whose own check leads
  // to -3.
  if (self->state == KVOLESTREAM_FAILED || self->state == KVOLESTREAM_UNUSABLE) return pack(usable(self), 0);
  const int32_t code = self->ops->Open(self, info);
  // Stays for the codes not listed, such as a bad mode. A success passes through the packing too,
  // and fnOpenStm depends on it coming out as 0.
  int32_t script = -9;
  switch (code) {
    case KVOLE_E_STM_STORAGE_NOT_OPEN: script = -4; break;
    case KVOLE_E_STM_ALREADY_OPEN: script = -3; break;
    case KVOLE_E_STM_NOT_FOUND: script = -1; break;
    case KVOLE_E_STM_EXISTS: script = -2; break;
    case KVOLE_E_STM_DENIED: script = -5; break;
    case KVOLE_E_STM_INVALID_NAME: script = -6; break;
    default: break;
  }
  return KVOLE_StoragePack(code, script);
}

int32_t KVAPI KVROI_StreamClose(KVOLESTREAM* self) {
  if (!self) return KVOLE_StoragePack(KVOLE_E_STM_NONE, -9);
  const int32_t state = usable(self);
  // A missing IStream is let through because Close tests for it and answers the same code itself.
  if (state < 0 && state != KVOLE_E_STM_NO_ISTREAM) return pack(state, 0);
  return pack(self->ops->Close(self), 0);
}

int32_t KVAPI KVROI_StreamRead(KVOLESTREAM* self, KVOLESTREAMIO* io) {
  if (!self) return KVOLE_StoragePack(KVOLE_E_STM_NONE, -9);
  if (!io) return KVOLE_StoragePack(KVOLE_E_STG_NO_OUT, -9);
  return checked(self, KVOLE_E_STM_READ, &KVOLESTREAM_OPS::Read, io);
}

int32_t KVAPI KVROI_StreamWrite(KVOLESTREAM* self, KVOLESTREAMIO* io) {
  // A null stream is left to checked, which answers 0, so a write to no stream differs from a
  // read, which gets an error code.
  if (self && !io) return KVOLE_StoragePack(KVOLE_E_STG_NO_OUT, -9);
  return checked(self, KVOLE_E_STM_WRITE, &KVOLESTREAM_OPS::Write, io);
}

int32_t KVAPI KVROI_StreamSeek(KVOLESTREAM* self, const KVOLESEEKINFO* at) {
  if (self && !at) return KVOLE_StoragePack(KVOLE_E_STG_NO_OUT, -9);
  // With an own code of 0, a seek that fails on an open stream gives the script -9, not -2.
  return checked(self, 0, &KVOLESTREAM_OPS::Seek, at);
}

int32_t KVAPI KVROI_StreamInfo(KVOLESTREAM* self, uint32_t* size) {
  // size may be null: info then only tells whether the stream can be queried.
  return checked(self, 0, &KVOLESTREAM_OPS::Info, size);
}

int32_t KVAPI KVROI_StreamLength(KVOLESTREAM* self, uint32_t* size) {
  // Works from the stream's statistics, so the read and write position does not move.
  return checked(self, 0, &KVOLESTREAM_OPS::Length, size);
}
