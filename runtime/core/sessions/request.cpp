// The base of queued requests and the reply.
#include <string.h>

#include <synchapi.h>

#include "core/api/obreqqueue.h"
#include "shgrwblk.h"

OB_REQUEST::OB_REQUEST() : refs_(0), sequence_(sh_get_next_sequence_number()) { memset(&chain_, 0, sizeof chain_); }

OB_REQUEST::~OB_REQUEST() {}

int32_t KVAPI OB_REQUEST::QueryInterface(const void*, void** out) {
  if (out) *out = nullptr;
  return OB_E_NOINTERFACE;
}

// The count is taken and given back at every request a session files and
// serves: the processor's own interlocked step, in line.
uint32_t KVAPI OB_REQUEST::AddRef() { return static_cast<uint32_t>(__atomic_add_fetch(&refs_, 1, __ATOMIC_ACQ_REL)); }

uint32_t KVAPI OB_REQUEST::Release() {
  if (__atomic_sub_fetch(&refs_, 1, __ATOMIC_ACQ_REL) == 0) delete this;
  return 0;
}

int32_t KVAPI OB_REQUEST::SetCallChainIdFromText(const char* text) { return ob_call_chain_id_from_text(text, &chain_); }

void KVAPI OB_REQUEST::SetCallChainId(const KVIID* id) { chain_ = *id; }

int32_t KVAPI OB_REQUEST::GetCallChainId(KVIID* out) {
  *out = chain_;
  return 0;
}

uint32_t KVAPI OB_REQUEST::SetSequenceNumber(uint32_t number) { return sequence_ = number; }

uint32_t KVAPI OB_REQUEST::GetSequenceNumber() { return sequence_; }

int32_t KVAPI OB_REPLY::Execute(obThis*) { return OB_E_FAIL; }
int32_t KVAPI OB_REPLY::Abort(obThis*) { return OB_E_FAIL; }
int32_t KVAPI OB_REPLY::Cancel(obThis*) { return 0; }
int KVAPI OB_REPLY::IsSynchronous() { return 1; }
int KVAPI OB_REPLY::IsLocal() { return 0; }
int KVAPI OB_REPLY::IsReply() { return 1; }
void KVAPI OB_REPLY::MarkObjects(obThis*) {}
