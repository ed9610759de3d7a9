// The stream and iterator objects behind the shmi_ functions: each derives
// from an abstract base and serves its operations as virtual members.
#ifndef KV_FOUNDATION_DATABLOB_LOCAL_H
#define KV_FOUNDATION_DATABLOB_LOCAL_H

#include <stdint.h>

#include "shmi.h"

class DataBlobBase {
 public:
  virtual ~DataBlobBase() = default;
};

class DataIterBase {
 public:
  virtual ~DataIterBase() = default;
};

struct DataBlob : DataBlobBase {
  virtual int32_t QueryInterface(const void* iid, void** out);
  virtual uint32_t AddRef();
  virtual uint32_t Release();
  virtual uint32_t GetSize() { return size; }
  virtual DataIter* GetBlobIterator();
  virtual void SetSize(uint32_t n);
  virtual void Reset() { position = SHMI_HEADER_SIZE; }
  virtual void DoingBlockWrite() {
    blockWrite = 1;
    position = 0;
  }
  virtual uint32_t IsDoingBlockWrite() { return blockWrite; }
  virtual uint8_t* GetBlockPointer(uint32_t n);
  virtual int32_t Advance(uint32_t n);
  virtual DataIter* GetDataIterator();
  virtual uint32_t GetTextFlag() { return textFlag & 1; }
  virtual int32_t Reserve(uint32_t n);
  ~DataBlob() override;

  // Appends the bytes at the position.
  void Put(const void* bytes, uint32_t n);
  // Capacity for n bytes at the position; the size is left as it is.
  int32_t Room(uint32_t n);

  volatile long references = 0;
  uint8_t* buffer = nullptr;
  uint32_t size = 0;
  uint32_t capacity = 0;
  uint32_t position = 0;
  uint32_t blockWrite = 0;
  uint8_t textFlag = 0;
  uint8_t flag = 0;
  bool failed = false;
  // Buffers given up are overwritten first (shmi_DataBlob_MarkSecret).
  bool secret = false;
};

// An iterator holds a reference on its blob and reads through the blob's
// buffer at each step, so the blob may grow or be released by its other
// holders while the iterator is in use.
struct DataIter : DataIterBase {
  DataIter(DataBlob* b, uint32_t start, uint32_t base = SHMI_HEADER_SIZE);
  ~DataIter() override { blob->Release(); }
  virtual int32_t QueryInterface(const void* iid, void** out);
  virtual uint32_t AddRef() { return ++references; }
  virtual uint32_t Release();
  virtual uint32_t GetSize() { return size; }
  virtual int32_t Reset() { return MoveTo(base); }
  virtual const uint8_t* GetBlockPointer() { return blob->buffer + position; }
  virtual int32_t Advance(uint32_t n) { return n > size - position ? SHMI_E_UNDERRUN : MoveTo(position + n); }
  virtual int32_t MoveTo(uint32_t p);
  virtual uint32_t GetCurrentPosition() { return position; }
  // The next n bytes, or null (nothing consumed) when fewer are left.
  const uint8_t* Take(uint32_t n);

  uint32_t references = 0;
  DataBlob* blob;
  uint32_t size;
  uint32_t position;
  uint32_t textLock;
  // Where Reset moves to: the start of the data, or of a message's body.
  uint32_t base;
};

#endif
