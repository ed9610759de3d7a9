// Triggered and posted events: a record of the event a script names (by
// name or by a trigevent value) with its optional parameters, resolved to
// the event's slot in the object's class, then run at once or queued as a
// request of the session and run when its dispatch loop serves it.
#include <stddef.h>
#include <string.h>

#include "evtfire_local.h"
#include "evtpost_local.h"
#include "kept_blocks.h"
#include "shell/api/fnactive.h"
#include "shell/windows/fnpost.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnwindow.h"
#include "kvstg.h"
#include "core/api/obevent.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/oboverload.h"
#include "core/api/obproto.h"
#include "core/api/obref.h"
#include "core/api/obreqqueue.h"
#include "request_local.h"
#include "core/api/otarglist.h"
#include "core/api/rtexec.h"

namespace {

// Object manager modes in which TriggerEvent answers nothing.
bool trigger_refused(obThis* C) {
  switch (ob_get_mode(C)) {
    case 1: case 5: case 6: case 8: case 9: return true;
    default: return false;
  }
}

OB_OBJECT* object_of(uint32_t word) { return (OB_OBJECT*)(uintptr_t)word; }

// The object the call runs on, or null.
OB_OBJECT* current_object(obThis* C) {
  OT_DATA_NODE item{};
  ot_get_curr_obinst_expr(C, &item, nullptr);
  return item.flags & OT_FLAG_NULL ? nullptr : object_of(item.value);
}

// A capital, or a byte of a double-byte character, in the text.
char* copy_text(obThis* C, const char* text) { return text ? kvstg_strdup(ob_pool(C), text, nullptr) : nullptr; }

int32_t run_taken(FN_TRIGREC* rec);
void free_taken(FN_TRIGREC* rec);

// A posted event: its trigger record and the request that runs it, in one
// block. The record is no live record: no runtime message names it, so the
// request alone runs it, once, or lets go of what it holds when it is
// thrown away.
class TriggerRequest final : public FnLocalRequest {
 public:
  static void* operator new(size_t);
  static void operator delete(void* block);

  TriggerRequest(obThis* C, OB_OBJECT* object) {
    fn_trig_init(&rec_, C, object, FN_TRIG_POSTED);
    rec_.request = this;
  }
  FN_TRIGREC* record() { return &rec_; }
  // The request of a posted record.
  static TriggerRequest* of(FN_TRIGREC* rec) { return static_cast<TriggerRequest*>(rec->request); }
  // Throws away a posted record that was never queued, with its request.
  static void discard(FN_TRIGREC* rec) { delete of(rec); }

  int32_t KVAPI Execute(obThis*) override {
    // The request lets go of the record's run before it runs: an end of the
    // request inside the run has nothing left to let go of.
    if (!(rec_.flags & FN_TRIG_DONE)) {
      rec_.flags |= FN_TRIG_DONE;
      run_taken(&rec_);
    }
    return 0;
  }
  int32_t KVAPI Abort(obThis*) override { return drop(); }
  int32_t KVAPI Cancel(obThis*) override { return drop(); }
  void KVAPI MarkObjects(obThis* session) override {
    if (OB_OBJECT* object = rec_.flags & FN_TRIG_DONE ? nullptr : fn_trig_object(&rec_))
      ob_mark_rtinst_used(session, object);
  }

 private:
  ~TriggerRequest() override { drop(); }
  int32_t drop() {
    if (!(rec_.flags & FN_TRIG_DONE)) {
      rec_.flags |= FN_TRIG_DONE;
      free_taken(&rec_);
    }
    return 0;
  }
  FN_TRIGREC rec_;
};

// Posts come in bursts (a script posts to every row, then returns): the
// thread keeps as many blocks as a burst of up to 1024 took (about 64 KB).
using KeptRequests = KeptBlocks<sizeof(TriggerRequest), 1024>;
void* TriggerRequest::operator new(size_t) { return KeptRequests::take(); }
void TriggerRequest::operator delete(void* block) { KeptRequests::give(block); }

// The window whose event runs: a window's own, a control's owner window.
HWND event_window_of(const FN_CTLDATA* rec) {
  return rec->class_id == FN_CLASS_WINDOW ? rec->window : rec->owner_window;
}

// The tab's pages in order, each sent a copy of the record (a posted one
// when posting), which is freed after; answers the last page's result
// (FN_EVT_NOT_FIRED without pages).
template <typename Send>
int32_t each_page(obThis* C, FN_TRIGREC* rec, bool posted, Send send) {
  int32_t result = -1;
  const FN_CTLDATA* tab = FN_CtlFromObj(C, fn_trig_object(rec));
  for (const FN_CTLDATA* page = tab ? tab->first_child : nullptr; page; page = page->next_sibling) {
    FN_TRIGREC* copy = page->object ? fn_trig_copy(rec, page->object, posted) : nullptr;
    if (copy && FN_TrigResolve(copy)) result = send(copy, result);
  }
  fn_trig_free(rec);
  return result;
}

void set_boolean(obThis* C, bool on) {
  const OT_DATA_NODE item{on ? 1u : 0u, 0x0500, OT_BOOLEAN};
  ot_set_return_val(C, &item);
}

void set_integer(obThis* C, int16_t value) {
  const OT_DATA_NODE item{(uint32_t)(uint16_t)value, 0x0500, OT_INTEGER};
  ot_set_return_val(C, &item);
}

// The call's record (a posted one, for the queue); without one the call
// answers null of that type.
FN_TRIGREC* record_or_null(obThis* C, uint32_t nargs, uint16_t type, bool posted) {
  FN_TRIGREC* rec = FN_TrigRequestCreate(C, nargs, posted);
  if (!rec) ot_set_return_null(C, type);
  return rec;
}

// A posted hold's packet is a field packet of no field: no packet of a
// field has that index.
constexpr uint32_t kHoldField = 0xFFFFFFFFu;
// How many of the object's first packets are looked at for the hold of
// the posts before: a call that posts holds the object with a packet of
// its own, linked after the hold.
constexpr int kHoldLook = 4;

FN_POSTED_HOLD* hold_of(OT_REFPAK* packet) {
  static_assert(offsetof(FN_POSTED_HOLD, packet) == 0);
  return reinterpret_cast<FN_POSTED_HOLD*>(packet);
}

// The hold for one more posted record aimed at the object: the session's
// hold among the object's first packets, else a new one.
FN_POSTED_HOLD* take_hold(obThis* C, OB_OBJECT* object) {
  if (!object) return nullptr;
  OT_REFPAK* p = object->packets;
  for (int k = 0; p && k < kHoldLook; ++k, p = p->next)
    if (p->kind == OT_REFPAK_FIELD && p->field == kHoldField && hold_of(p)->ctx == C) {
      ++hold_of(p)->posts;
      return hold_of(p);
    }
  auto* hold = new FN_POSTED_HOLD{};
  hold->packet.kind = OT_REFPAK_FIELD;
  hold->packet.group_id = 0xFFFF;
  hold->packet.field = kHoldField;
  hold->ctx = C;
  hold->posts = 1;
  ob_inst_packet_link(object, &hold->packet);
  return hold;
}

// One posted record less: the last lets go of the object (which goes when
// nothing else holds it), and the hold goes.
void give_hold(FN_POSTED_HOLD* hold) {
  if (--hold->posts) return;
  ob_clear_packet_ref(hold->ctx, &hold->packet);
  delete hold;
}

}  // namespace

void fn_trig_init(FN_TRIGREC* rec, obThis* C, OB_OBJECT* object, uint32_t flags) {
  memset(rec, 0, sizeof *rec);
  rec->ctx = C;
  rec->flags = flags;
  if (flags & FN_TRIG_POSTED) {
    rec->hold = take_hold(C, object);
    return;
  }
  rec->object = (uint32_t)(uintptr_t)object;
  ob_insert_instance_ref(C, object, &rec->object);
}

FN_TRIGREC* fn_trig_new(obThis* C, OB_OBJECT* object) {
  auto* rec = (FN_TRIGREC*)kvstg_alc(ob_pool(C), sizeof(FN_TRIGREC), nullptr);
  if (!rec) return nullptr;
  fn_trig_init(rec, C, object, 0);
  fn_live_add(C, rec);
  return rec;
}

FN_TRIGREC* fn_trig_new_posted(obThis* C, OB_OBJECT* object) { return (new TriggerRequest(C, object))->record(); }

FN_TRIGREC* FN_TrigRequestCreate(obThis* C, uint32_t nargs, bool posted) {
  OB_OBJECT* object = current_object(C);
  const OT_DATA_NODE* event = ot_get_next_evaled_arg(C);
  if (!object || !event || (event->flags & OT_FLAG_NULL)) return nullptr;
  const bool by_name = event->type == OT_STRING;
  const char* name = by_name ? (const char*)(uintptr_t)event->value : nullptr;
  const uint32_t value = by_name ? 0 : event->value;
  if (by_name && !name) return nullptr;
  uint32_t word = 0, lng = 0;
  const char* text = nullptr;
  if (nargs >= 2) {
    int32_t null = 0;
    word = (uint32_t)ot_get_longarg(C, &null);
    const OT_DATA_NODE* second = ot_get_next_evaled_arg(C);
    if (null || !second || (second->flags & OT_FLAG_NULL)) return nullptr;
    if (second->type == OT_STRING) {
      text = (const char*)(uintptr_t)second->value;
      if (!text) return nullptr;
    } else {
      lng = second->value;
    }
  }
  FN_TRIGREC* rec = posted ? fn_trig_new_posted(C, object) : fn_trig_new(C, object);
  if (!rec) return nullptr;
  rec->trigevent = value;
  rec->name = name;
  if (nargs >= 2) {
    rec->flags |= FN_TRIG_PARAMS | (text ? (uint32_t)FN_TRIG_TEXT_PARAM : 0u);
    rec->word_param = word;
    rec->long_param = text ? (uint32_t)(uintptr_t)copy_text(C, text) : lng;
  }
  return rec;
}

uint16_t fn_trigevent_slot(uint32_t class_id, uint32_t value) {
  // The entries stand by class id: the class's run is found by bisection.
  uint32_t lo = 0, hi = fn_trigevent_count;
  while (lo < hi) {
    const uint32_t mid = (lo + hi) / 2;
    if (fn_trigevent_table[mid].class_id < class_id)
      lo = mid + 1;
    else
      hi = mid;
  }
  for (uint32_t k = lo; k < fn_trigevent_count && fn_trigevent_table[k].class_id == class_id; ++k)
    if (fn_trigevent_table[k].value == value) return fn_trigevent_table[k].slot;
  return 0xFFFF;
}

int32_t FN_TrigResolve(FN_TRIGREC* rec) {
  obThis* C = rec->ctx;
  OB_OBJECT* object = fn_trig_object(rec);
  uint16_t slot = 0xFFFF, token = OB_NO_TOKEN;
  if (object && rec->name) {
    // The look-up takes a name in any case: it compares the name as given
    // with the kept answers, so no lowered copy is made here.
    token = ob_get_event_token_id(C, ob_inst_class_hndl(object), rec->name, &slot);
    // The name is the call's argument: a record queued past the call keeps
    // none of it.
    rec->name = nullptr;
  } else if (object) {
    slot = fn_trigevent_slot(ob_get_obinst_system_class(C, object), rec->trigevent);
    // The system event of the class's event in that slot.
    OB_GROUP* group = nullptr;
    uint16_t class_id = ob_get_obinst_class_id(C, object, &group);
    const OB_PROTO_ENTRY* proto = slot == 0xFFFF ? nullptr : ob_get_prototype(C, &group, &class_id, slot);
    if (proto) token = proto->record->event_no;
  }
  if (slot == 0xFFFF) {
    fn_trig_free(rec);
    return 0;
  }
  rec->routine_id = slot;
  rec->token = token == OB_NO_TOKEN ? (uint16_t)FN_SYSEVT_NONE : token;
  return 1;
}

FN_TRIGREC* fn_trig_copy(const FN_TRIGREC* rec, OB_OBJECT* object, bool posted) {
  obThis* C = rec->ctx;
  FN_TRIGREC* copy = posted ? fn_trig_new_posted(C, object) : fn_trig_new(C, object);
  if (!copy) return nullptr;
  copy->trigevent = rec->trigevent;
  copy->name = rec->name;
  copy->flags |= rec->flags & (FN_TRIG_PARAMS | FN_TRIG_TEXT_PARAM);
  copy->word_param = rec->word_param;
  copy->long_param =
      rec->flags & FN_TRIG_TEXT_PARAM ? (uint32_t)(uintptr_t)copy_text(C, (const char*)(uintptr_t)rec->long_param)
                                      : rec->long_param;
  return copy;
}

namespace {

// Frees a record that is out of the live table; a posted record lets go of
// what it holds, its block is its request's.
void free_taken(FN_TRIGREC* rec) {
  obThis* C = rec->ctx;
  if (rec->hold) {
    give_hold(rec->hold);
    rec->hold = nullptr;
  } else if (rec->object) {
    ob_clear_instance_ref(C, &rec->object);
  }
  if ((rec->flags & FN_TRIG_TEXT_PARAM) && rec->long_param) kvstg_fee(ob_pool(C), (void*)(uintptr_t)rec->long_param);
  if (!(rec->flags & FN_TRIG_POSTED)) kvstg_fee(ob_pool(C), rec);
}

// Runs a record taken out of the live table, then frees it. Out of the
// table while its event runs, the record is not run again by a runtime
// message that names it and that the event's own dispatch loop (a yield, a
// message box) handles.
int32_t run_taken(FN_TRIGREC* rec) {
  obThis* C = rec->ctx;
  OB_OBJECT* object = fn_trig_object(rec);
  if (!object || fn_events_off(C)) {
    free_taken(rec);
    return FN_EVT_NOT_FIRED;
  }
  // An event bound to a system event takes its arguments from the message
  // its parameters stand for (none given: zero), as the window message would
  // have brought them; any other runs without arguments.
  const uint32_t token = rec->token;
  if (rec->flags & FN_TRIG_PARAMS) {
    const uint32_t words[] = {(uint32_t)rec->word_param, (uint32_t)rec->long_param};
    fn_msg_set_words(C, FN_MSG_WORDPARM, words, 2);
  }
  fn_nesting_up();
  const int32_t ran = FN_EvtDispatch(C, object, rec->word_param, rec->long_param, token, rec->routine_id);
  fn_nesting_down(C);
  free_taken(rec);
  return ran == RT_EXEC_RAN ? FN_EVT_RAN : ran == RT_EXEC_NO_SCRIPT ? FN_EVT_NO_SCRIPT : FN_EVT_NOT_FIRED;
}

}  // namespace

void fn_trig_free(FN_TRIGREC* rec) {
  if (!rec) return;
  if (rec->flags & FN_TRIG_POSTED) {
    // The request goes with what its record holds.
    TriggerRequest::discard(rec);
    return;
  }
  fn_live_take(rec->ctx, rec);
  free_taken(rec);
}

int32_t fn_trig_post(FN_TRIGREC* rec) {
  // A local asynchronous request that the queue files holds the queue's
  // reference from then on; one it refuses took none, and goes here with
  // its record.
  if (ob_add_request(rec->ctx, TriggerRequest::of(rec)) >= 0) return 1;
  TriggerRequest::discard(rec);
  return 0;
}

int32_t OBAPI FN_TrigRun(FN_TRIGREC* rec) {
  if (!rec || !fn_live_take(rec->ctx, rec)) return FN_EVT_NOT_FIRED;
  return run_taken(rec);
}

int32_t OBAPI fnHandleTriggerEventMsg(FN_TRIGREC* rec) { return FN_TrigRun(rec); }

int32_t OBAPI fnPostEvent(obThis* C, uint32_t nargs) {
  FN_TRIGREC* rec = record_or_null(C, nargs, OT_BOOLEAN, true);
  if (!rec) return 1;
  set_boolean(C, FN_TrigResolve(rec) && fn_trig_post(rec));
  return 1;
}

int32_t OBAPI fnTriggerEvent(obThis* C, uint32_t nargs) {
  if (trigger_refused(C)) return 1;
  FN_TRIGREC* rec = record_or_null(C, nargs, OT_INTEGER, false);
  if (!rec) return 1;
  set_integer(C, FN_TrigResolve(rec) && FN_TrigRun(rec) == FN_EVT_RAN ? 1 : -1);
  return 1;
}

int32_t OBAPI fnTCTabPostEvent(obThis* C, uint32_t nargs) {
  FN_TRIGREC* rec = record_or_null(C, nargs, OT_BOOLEAN, false);
  if (!rec) return 1;
  const int32_t last = each_page(C, rec, true, [](FN_TRIGREC* page, int32_t) { return fn_trig_post(page); });
  set_boolean(C, last == 1);
  return 1;
}

int32_t OBAPI fnTCTabTriggerEvent(obThis* C, uint32_t nargs) {
  if (trigger_refused(C)) return 1;
  FN_TRIGREC* rec = record_or_null(C, nargs, OT_INTEGER, false);
  if (!rec) return 1;
  const int32_t any = each_page(C, rec, false, [](FN_TRIGREC* page, int32_t so_far) {
    return FN_TrigRun(page) == FN_EVT_RAN || so_far == 1 ? 1 : -1;
  });
  set_integer(C, any == 1 ? 1 : -1);
  return 1;
}

int32_t OBAPI FN_PostedRoutine(obThis* C, OB_OBJECT* object, OB_REQUEST* request) {
  FN_RTCONTEXT* rt = C ? fn_rt_context(C) : nullptr;
  if (!rt) return 0;
  const FN_CTLDATA* rec = object ? FN_CtlFromObj(C, object) : nullptr;
  HWND window = rec ? event_window_of(rec) : nullptr;
  if (!window) window = rt->frame_window;
  if (request) {
    request->AddRef();
    fn_live_add(C, request);
  }
  const BOOL posted = window ? PostMessageA(window, 0x808, 0, (LPARAM)request)
                             : PostThreadMessageA(GetCurrentThreadId(), 0x808, 0, (LPARAM)request);
  if (!posted) fn_posted_release(C, (uintptr_t)request);
  return 1;
}

void fn_posted_release(obThis* C, uintptr_t request) {
  if (request && fn_live_take(C, (const void*)request)) ((OB_REQUEST*)request)->Release();
}
