// The external-access server reached from a client thread of the test:
// the class objects made through CoCreateInstance and the apartments'
// proxies, every call by name through the registered KVEXA70.TLB, run on
// the session's thread while it serves its message loop. The Rowscriber
// road runs on the test engine, the rich-text road on its stand-in.
#include <string.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "command_output.h"
#include "fnx_fixture.h"
#include "kvoleguids.h"
#include "objbase.h"
#include "oleauto.h"
#include "processthreadsapi.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnxcom.h"
#include "synchapi.h"

namespace {

using enginetest::calls;
using fnxtest::rte_answers;
using fnxtest::rte_seen;

std::u16string wide(const char* text) {
  std::u16string out;
  for (const char* c = text; *c; ++c) out += (char16_t)(unsigned char)*c;
  return out;
}

// An argument of a call by name: a value, or a cell the call writes.
VARIANT arg(VARTYPE vt) {
  VARIANT a;
  VariantInit(&a);
  a.vt = vt;
  return a;
}
VARIANT long_arg(LONG v) {
  VARIANT a = arg(VT_I4);
  a.lVal = v;
  return a;
}
VARIANT text_arg(BSTR text) {
  VARIANT a = arg(VT_BSTR);
  a.bstrVal = text;
  return a;
}
template <typename T>
VARIANT out_arg(VARTYPE vt, T* cell) {
  VARIANT a = arg((VARTYPE)(vt | VT_BYREF));
  a.byref = cell;
  return a;
}

// The member called by name with the arguments in order; the result in
// `result`, the HRESULT answered.
HRESULT call(IDispatch* object, const char* name, std::vector<VARIANT> args, VARIANT* result,
             WORD flags = DISPATCH_METHOD) {
  std::u16string text = wide(name);
  LPOLESTR names[] = {(LPOLESTR)text.c_str()};
  DISPID id = 0;
  HRESULT hr = object->lpVtbl->GetIDsOfNames(object, &IID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) return hr;
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr, (UINT)reversed.size(),
                    flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  VariantInit(result);
  return object->lpVtbl->Invoke(object, id, &IID_NULL, 0, flags, &params, result, nullptr, nullptr);
}

// A call whose result is a VARIANT_BOOL; -2 when the call fails or answers
// another type.
int flag(IDispatch* object, const char* name, std::vector<VARIANT> args) {
  VARIANT r;
  if (FAILED(call(object, name, std::move(args), &r)) || r.vt != VT_BOOL) return -2;
  return r.boolVal == VARIANT_TRUE ? 1 : r.boolVal == VARIANT_FALSE ? 0 : -3;
}
LONG number(IDispatch* object, const char* name) {
  VARIANT r;
  if (FAILED(call(object, name, {}, &r, DISPATCH_PROPERTYGET)) || r.vt != VT_I4) return -99999;
  return r.lVal;
}
// A text result: "<null>" for a null BSTR, "<fail>" when the call fails.
std::string text_of(const VARIANT& r) {
  if (r.vt != VT_BSTR) return "<fail>";
  if (!r.bstrVal) return "<null>";
  std::string out;
  for (UINT k = 0; k < SysStringLen(r.bstrVal); ++k) out += (char)r.bstrVal[k];
  return out;
}

BSTR class_text(const GUID& id) {
  LPOLESTR text = nullptr;
  StringFromCLSID(&id, &text);
  BSTR out = SysAllocString(text);
  CoTaskMemFree(text);
  return out;
}

LONG handle(HWND window) { return (LONG)(intptr_t)window; }

class ExternalAccessServer : public fnxtest::ExternalAccess {
 protected:
  void SetUp() override {
    ExternalAccess::SetUp();
    if (HasFatalFailure()) return;
    ITypeLib* lib = nullptr;
    std::u16string path = wide(KV_BIN_DIR "/KVEXA70.TLB");
    ASSERT_EQ(LoadTypeLib((LPCOLESTR)path.c_str(), &lib), S_OK);
    ASSERT_EQ(RegisterTypeLib(lib, (LPCOLESTR)path.c_str(), nullptr), S_OK);
    lib->lpVtbl->Release(lib);
    // An executable's session has its server from the window layer's
    // start; a hosted one gets one here.
    if (!fn_rt_context(C)->com_server) own_ = FNX_ComServerCreate();
    gui_thread_ = GetCurrentThreadId();
  }
  void TearDown() override {
    FNX_ComServerDestroy(own_);
    ExternalAccess::TearDown();
  }

  // Runs the body on a client thread with an apartment of its own while
  // this thread serves its message loop.
  void from_client(const std::function<void()>& body) {
    std::atomic<bool> done{false};
    std::thread client([&] {
      CoInitialize(nullptr);
      body();
      CoUninitialize();
      done = true;
    });
    while (!done) {
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      if (std::function<void()>* job = job_.load()) {
        (*job)();
        job_ = nullptr;
      }
      Sleep(1);
    }
    client.join();
  }
  // Runs the job on this thread from the client thread, waiting for it.
  void on_session_thread(std::function<void()> job) {
    job_ = &job;
    while (job_.load()) Sleep(1);
  }
  // An object of the class made from the client thread, through the
  // apartments.
  static IDispatch* create(const GUID& clsid) {
    IDispatch* object = nullptr;
    EXPECT_EQ(CoCreateInstance(&clsid, nullptr, CLSCTX_LOCAL_SERVER, &IID_IDispatch, (void**)&object), S_OK);
    return object;
  }
  // An access object of the class for the window, made by the entry class.
  static IDispatch* access(IDispatch* entry, HWND window, const GUID& clsid, int* done) {
    IDispatch* object = nullptr;
    BSTR text = class_text(clsid);
    *done = flag(entry, "CreateAccessObject", {long_arg(handle(window)), text_arg(text), out_arg(VT_DISPATCH, &object)});
    SysFreeString(text);
    return object;
  }

  FNX_COMSERVER* own_ = nullptr;
  DWORD gui_thread_ = 0;
  std::atomic<std::function<void()>*> job_{nullptr};
};

// The entry class: the version, the window questions, and access objects
// only for a script object's window of the access class's control kind.
TEST_F(ExternalAccessServer, TheEntryClassAnswersFromTheSessionsThread) {
  HWND rs = rowscriber();
  ASSERT_NE(rs, nullptr);
  HWND bare = plain("STATIC");
  HWND rte = with_record(plain("KvTestRichText"), KV_SYSCLASS_RICHTEXTEDIT);
  DWORD ran_on = 0;
  rte_answers[3007] = (LRESULT)0;
  from_client([&] {
    IDispatch* entry = create(KVOLE_GUID_EXTACCESS);
    ASSERT_NE(entry, nullptr);
    VARIANT r;
    ASSERT_EQ(call(entry, "Version", {}, &r, DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(r.vt, VT_R4);
    EXPECT_FLOAT_EQ(r.fltVal, 7.0f);
    LONG v[5] = {-1, -1, -1, -1, -1};
    EXPECT_EQ(flag(entry, "GetVersion",
                   {out_arg(VT_I4, &v[0]), out_arg(VT_I4, &v[1]), out_arg(VT_I4, &v[2]), out_arg(VT_I4, &v[3]),
                    out_arg(VT_I4, &v[4])}),
              1);
    EXPECT_EQ(std::vector<LONG>(v, v + 5), (std::vector<LONG>{7, 0, 3, 10135, 131088}));
    const struct {
      HWND window;
      int korv;
      const char* name;
    } windows[] = {{rs, 1, "rowscriber"}, {rte, 1, "richtextedit"}, {bare, 0, "<null>"}, {nullptr, 0, "<null>"}};
    for (const auto& w : windows) {
      EXPECT_EQ(flag(entry, "IsKorvObject", {long_arg(handle(w.window))}), w.korv) << w.name;
      ASSERT_EQ(call(entry, "ObjectClassName", {long_arg(handle(w.window))}, &r), S_OK);
      EXPECT_EQ(text_of(r), w.name);
      VariantClear(&r);
    }
    // Only OLE controls hand out an object.
    ASSERT_EQ(call(entry, "ObjectIUnknown", {long_arg(handle(rs))}, &r), S_OK);
    EXPECT_EQ(r.vt, VT_UNKNOWN);
    EXPECT_EQ(r.punkVal, nullptr);
    // Access objects: the class by its identifier's text, only on a window
    // of its kind; the rich-text class on a Rowscriber window gives none.
    const struct {
      HWND window;
      const GUID* clsid;
      int done;
    } cases[] = {
        {rs, &KVOLE_GUID_RICHTEXTACCESS, 0}, {rte, &KVOLE_GUID_ROWSCRIBERACCESS, 0},
        {bare, &KVOLE_GUID_ROWSCRIBERACCESS, 0}, {rs, &KVOLE_GUID_EXTACCESS, 0},
        {rs, &KVOLE_GUID_ROWSCRIBERACCESS, 1}, {rte, &KVOLE_GUID_RICHTEXTACCESS, 1},
    };
    for (const auto& c : cases) {
      int done = -1;
      IDispatch* made = access(entry, c.window, *c.clsid, &done);
      EXPECT_EQ(done, c.done);
      EXPECT_EQ(made != nullptr, c.done == 1);
      if (made) made->lpVtbl->Release(made);
    }
    IDispatch* none = nullptr;
    BSTR junk = SysAllocString((const OLECHAR*)u"no.such.class");
    EXPECT_EQ(flag(entry, "CreateAccessObject", {long_arg(handle(rs)), text_arg(junk), out_arg(VT_DISPATCH, &none)}),
              0);
    EXPECT_EQ(none, nullptr);
    SysFreeString(junk);
    // The calls ran on the session's thread.
    IDispatch* rich = nullptr;
    int done = 0;
    rich = access(entry, rte, KVOLE_GUID_RICHTEXTACCESS, &done);
    ASSERT_NE(rich, nullptr);
    rte_answers[3007] = 4;
    EXPECT_EQ(number(rich, "LineCount"), 4);
    ran_on = fnxtest::rte_thread;
    rich->lpVtbl->Release(rich);
    entry->lpVtbl->Release(entry);
  });
  EXPECT_EQ(ran_on, gui_thread_);
}

// The Rowscriber access class: unbound it answers 0 and reaches nothing;
// bound, it drives the test engine; once its window is gone, or is no
// longer a Rowscriber window, it answers false again.
TEST_F(ExternalAccessServer, TheRowscriberAccessActsOnlyOnItsBoundWindow) {
  HWND rs = rowscriber();
  ASSERT_NE(rs, nullptr);
  HWND rte = with_record(plain("KvTestRichText"), KV_SYSCLASS_RICHTEXTEDIT);
  answer(1320, 30);
  answer(1313, 4);
  answer(1314, 2);
  answer(1334, 3);
  answer(1337, 1);
  column_type(4);
  calls();
  std::string unbound_calls, bound_calls;
  from_client([&] {
    IDispatch* access = create(KVOLE_GUID_ROWSCRIBERACCESS);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(number(access, "RowCount"), 0);
    EXPECT_EQ(flag(access, "Attach", {long_arg(0x7777)}), 0);
    EXPECT_EQ(flag(access, "Attach", {long_arg(handle(rte))}), 0);
    EXPECT_EQ(number(access, "RowCount"), 0);
    unbound_calls = calls();
    ASSERT_EQ(flag(access, "Attach", {long_arg(handle(rs))}), 1);
    EXPECT_EQ(number(access, "RowCount"), 30);
    EXPECT_EQ(number(access, "CurrentRow"), 4);
    LONG when[7];
    memset(when, 0xFF, sizeof when);
    std::vector<VARIANT> args = {long_arg(1), long_arg(2)};
    for (LONG& cell : when) args.push_back(out_arg(VT_I4, &cell));
    EXPECT_EQ(flag(access, "GetItemDateTime", args), 1);
    EXPECT_EQ(std::vector<LONG>(when, when + 7), (std::vector<LONG>{2001, 2, 4, 12, 30, 15, 7}));
    LONG row = -1;
    EXPECT_EQ(flag(access, "GetSelectedRow", {out_arg(VT_I4, &row)}), 1);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(flag(access, "IsSelected", {long_arg(6)}), 1);
    VARIANT r;
    // A date column has no string: a null text.
    ASSERT_EQ(call(access, "ItemString", {}, &r, DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(text_of(r), "<null>");
    BSTR request = SysAllocString((const OLECHAR*)u"a.b");
    ASSERT_EQ(call(access, "Describe", {text_arg(request)}, &r), S_OK);
    EXPECT_EQ(text_of(r), "=a.b");
    VariantClear(&r);
    SysFreeString(request);
    ASSERT_EQ(call(access, "CurrentRow", {long_arg(9)}, &r, DISPATCH_PROPERTYPUT), S_OK);
    bound_calls = calls();
    on_session_thread([&] { DestroyWindow(rs); });
    EXPECT_EQ(number(access, "RowCount"), 0);
    memset(when, 0xFF, sizeof when);
    EXPECT_EQ(flag(access, "GetItemDateTime", args), 0);
    EXPECT_EQ(std::vector<LONG>(when, when + 7), std::vector<LONG>(7, 0));
    access->lpVtbl->Release(access);
  });
  EXPECT_EQ(unbound_calls, "");
  EXPECT_EQ(bound_calls,
            "msg(1320,0,0);msg(1313,0,0);rzGetColumnType(2);rzGetItemDateTime(1,2,0,1);msg(1334,0,0);"
            "msg(1337,0,6);msg(1313,0,0);msg(1314,0,0);rzGetColumnType(2);rzDescribe(a.b);rzStgFree(=a.b);"
            "msg(1314,0,0);rzSetCurrentRowCol(9,2);");
  EXPECT_EQ(calls(), "");
}

// The rest of the Rowscriber access class against the test engine: what
// each call answers and what reached the control, in order.
TEST_F(ExternalAccessServer, TheRowscriberAccessPassesItsCallsToTheControl) {
  HWND rs = rowscriber();
  ASSERT_NE(rs, nullptr);
  answer(1314, 0xFFFE);
  answer(1355, 77);
  column_type(2);
  calls();
  struct Step {
    const char* what;
    std::function<std::string(IDispatch*)> run;  // the answer as text
    const char* answer;
    const char* reached;
  };
  auto text_call = [](IDispatch* a, const char* name, std::vector<VARIANT> args, WORD flags) {
    VARIANT r;
    if (FAILED(call(a, name, std::move(args), &r, flags))) return std::string("<fail>");
    std::string out = text_of(r);
    VariantClear(&r);
    return out;
  };
  BSTR dept = SysAllocString((const OLECHAR*)u"dept");
  BSTR file = SysAllocString((const OLECHAR*)u"out.txt");
  const Step steps[] = {
      {"column, 16 bits sign-extended", [](IDispatch* a) { return std::to_string(number(a, "CurrentColumn")); }, "-2",
       "msg(1314,0,0);"},
      {"band at the pointer",
       [&](IDispatch* a) { return text_call(a, "BandAtPointer", {}, DISPATCH_PROPERTYGET); }, "detail\t12", ""},
      {"object at the pointer",
       [&](IDispatch* a) {
         BSTR got = nullptr;
         const int done = flag(a, "ObjectAtPointer", {out_arg(VT_BSTR, &got)});
         VARIANT v = text_arg(got);
         std::string out = std::to_string(done) + " " + text_of(v);
         SysFreeString(got);
         return out;
       },
       "1 emp_name\t3", ""},
      {"child of a column",
       [&](IDispatch* a) {
         LONG child = -1;
         const int done = flag(a, "GetChild", {text_arg(dept), out_arg(VT_I4, &child)});
         return std::to_string(done) + " " + std::to_string(child);
       },
       "1 77", "msg(1355,0,dept);"},
      {"number of the current item",
       [](IDispatch* a) {
         VARIANT r;
         call(a, "ItemNumber", {}, &r, DISPATCH_PROPERTYGET);
         return r.vt == VT_R8 ? std::to_string(r.dblVal) : std::string("<fail>");
       },
       "1.500000", "msg(1313,0,0);msg(1314,0,0);rzGetColumnType(-2);rzGetItemDouble(0,-2,0,1);"},
      {"saved with headings",
       [&](IDispatch* a) {
         VARIANT headers = arg(VT_BOOL);
         headers.boolVal = VARIANT_TRUE;
         return std::to_string(flag(a, "SaveAs", {long_arg(0), headers, text_arg(file)}));
       },
       "1", "msg(1305,-1,out.txt);"},
      {"row selected",
       [](IDispatch* a) {
         VARIANT select = arg(VT_BOOL);
         select.boolVal = VARIANT_TRUE;
         return std::to_string(flag(a, "SelectRow", {long_arg(6), select}));
       },
       "1", "msg(1333,1,6);"},
      {"every event", [](IDispatch* a) { return std::to_string(flag(a, "SetAllEvents", {})); }, "1",
       "rzSetEventFlags(FFFFFFFF,FF800000);"},
  };
  std::vector<std::string> answers, reached;
  from_client([&] {
    IDispatch* access = create(KVOLE_GUID_ROWSCRIBERACCESS);
    ASSERT_NE(access, nullptr);
    ASSERT_EQ(flag(access, "Attach", {long_arg(handle(rs))}), 1);
    calls();
    for (const Step& step : steps) {
      answers.push_back(step.run(access));
      reached.push_back(calls());
    }
    access->lpVtbl->Release(access);
  });
  SysFreeString(dept);
  SysFreeString(file);
  ASSERT_EQ(answers.size(), std::size(steps));
  for (size_t k = 0; k < answers.size(); ++k) {
    EXPECT_EQ(answers[k], steps[k].answer) << steps[k].what;
    EXPECT_EQ(reached[k], steps[k].reached) << steps[k].what;
  }
}

// The rich-text access class: the caret placed only at a line and column
// of at least 1, the position read through its request, the bands; a
// bound window that is gone answers false.
TEST_F(ExternalAccessServer, TheRichTextAccessSendsOnlyForAValidPosition) {
  HWND rte = with_record(plain("KvTestRichText"), KV_SYSCLASS_RICHTEXTEDIT);
  rte_answers[3056] = 1;
  rte_answers[3012] = 1;
  rte_answers[3117] = 2;
  std::string seen_bad, seen_good;
  from_client([&] {
    IDispatch* entry = create(KVOLE_GUID_EXTACCESS);
    ASSERT_NE(entry, nullptr);
    int done = 0;
    IDispatch* rich = access(entry, rte, KVOLE_GUID_RICHTEXTACCESS, &done);
    ASSERT_NE(rich, nullptr);
    rte_seen.clear();
    EXPECT_EQ(flag(rich, "SetCaretPosition", {long_arg(0), long_arg(3)}), 0);
    EXPECT_EQ(flag(rich, "SetCaretPosition", {long_arg(2), long_arg(0)}), 0);
    seen_bad = rte_seen;
    rte_seen.clear();
    EXPECT_EQ(flag(rich, "SetCaretPosition", {long_arg(2), long_arg(3)}), 1);
    seen_good = rte_seen;
    LONG line = -1, column = -1;
    EXPECT_EQ(flag(rich, "GetCaretPosition", {out_arg(VT_I4, &line), out_arg(VT_I4, &column)}), 1);
    EXPECT_EQ(line * 10 + column, 12);
    LONG band = -1;
    EXPECT_EQ(flag(rich, "GetCurrentBand", {out_arg(VT_I4, &band)}), 1);
    EXPECT_EQ(band, 2);
    rte_answers[3117] = 7;
    EXPECT_EQ(flag(rich, "GetCurrentBand", {out_arg(VT_I4, &band)}), 0);
    EXPECT_EQ(band, 0);
    EXPECT_EQ(flag(rich, "SetCurrentBand", {long_arg(4)}), 0);
    // A bound window that is gone is checked again and reached no more.
    on_session_thread([&] { DestroyWindow(rte); });
    rte_seen.clear();
    EXPECT_EQ(flag(rich, "SetCaretPosition", {long_arg(2), long_arg(3)}), 0);
    EXPECT_EQ(rte_seen, "");
    rich->lpVtbl->Release(rich);
    entry->lpVtbl->Release(entry);
  });
  EXPECT_EQ(seen_bad, "");
  EXPECT_EQ(seen_good, "3056(3,2);");
}

// The rich-text access class's lines, selection and character format:
// what each call answers and what reached the stand-in.
TEST_F(ExternalAccessServer, TheRichTextAccessReadsLinesSelectionAndFormat) {
  HWND rte = with_record(plain("KvTestRichText"), KV_SYSCLASS_RICHTEXTEDIT);
  rte_answers[3008] = 40;
  rte_answers[3022] = 1;
  rte_answers[3119] = 1;
  struct Step {
    const char* what;
    std::function<std::string(IDispatch*)> run;
    const char* answer;
    const char* reached;
  };
  const Step steps[] = {
      {"selection",
       [](IDispatch* a) {
         LONG at[4] = {};
         const int done = flag(a, "GetSelection", {out_arg(VT_I4, &at[0]), out_arg(VT_I4, &at[1]),
                                                   out_arg(VT_I4, &at[2]), out_arg(VT_I4, &at[3])});
         return std::to_string(done) + " " + std::to_string(at[0] * 1000 + at[1] * 100 + at[2] * 10 + at[3]);
       },
       "1 1234", "3012;"},
      {"selection set",
       [](IDispatch* a) {
         return std::to_string(flag(a, "SetSelection", {long_arg(1), long_arg(5), long_arg(1), long_arg(2)}));
       },
       "1", "3056(2,1);3022(4,0);"},
      {"selection refused",
       [](IDispatch* a) {
         return std::to_string(flag(a, "SetSelection", {long_arg(0), long_arg(5), long_arg(1), long_arg(2)}));
       },
       "0", ""},
      {"line length",
       [](IDispatch* a) {
         LONG length = -1;
         const int done = flag(a, "LineLength", {long_arg(3), out_arg(VT_I4, &length)});
         return std::to_string(done) + " " + std::to_string(length);
       },
       "1 40", "3008(0,3);"},
      {"line",
       [](IDispatch* a) {
         BSTR text = nullptr;
         const int done = flag(a, "GetLine", {long_arg(3), out_arg(VT_BSTR, &text)});
         VARIANT v = text_arg(text);
         std::string out = std::to_string(done) + " " + text_of(v);
         SysFreeString(text);
         return out;
       },
       "1 text", nullptr},
      {"character format",
       [](IDispatch* a) {
         LONG v[7];
         for (LONG& x : v) x = -1;
         BSTR face = nullptr;
         std::vector<VARIANT> args;
         for (LONG& x : v) args.push_back(out_arg(VT_I4, &x));
         args.push_back(out_arg(VT_BSTR, &face));
         const int done = flag(a, "GetCharFormat", args);
         std::string out = std::to_string(done);
         for (LONG x : v) out += " " + std::to_string(x);
         VARIANT f = text_arg(face);
         out += " " + text_of(f);
         SysFreeString(face);
         return out;
       },
       "1 1 1 2 3 4 5 6 Gothic", nullptr},
  };
  std::vector<std::string> answers, reached;
  from_client([&] {
    IDispatch* access = create(KVOLE_GUID_RICHTEXTACCESS);
    ASSERT_NE(access, nullptr);
    ASSERT_EQ(flag(access, "Attach", {long_arg(handle(rte))}), 1);
    for (const Step& step : steps) {
      rte_seen.clear();
      answers.push_back(step.run(access));
      reached.push_back(rte_seen);
    }
    access->lpVtbl->Release(access);
  });
  ASSERT_EQ(answers.size(), std::size(steps));
  for (size_t k = 0; k < answers.size(); ++k) {
    EXPECT_EQ(answers[k], steps[k].answer) << steps[k].what;
    if (steps[k].reached) {
      EXPECT_EQ(reached[k], steps[k].reached) << steps[k].what;
    }
  }
}

// The class objects: no aggregation, the class's identifier as its
// interface, and after the server's end no class object is found.
TEST_F(ExternalAccessServer, ClassObjectsRefuseAggregationAndGoWithTheServer) {
  FNX_COMSERVER* server = own_ ? own_ : (FNX_COMSERVER*)fn_rt_context(C)->com_server;
  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(&KVOLE_GUID_EXTACCESS, CLSCTX_INPROC_SERVER, nullptr, &IID_IClassFactory,
                             (void**)&factory),
            S_OK);
  IUnknown* made = (IUnknown*)&made;
  IUnknown* outer = (IUnknown*)factory;
  EXPECT_EQ(factory->lpVtbl->CreateInstance(factory, outer, &IID_IUnknown, (void**)&made), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(made, nullptr);
  ASSERT_EQ(factory->lpVtbl->CreateInstance(factory, nullptr, &KVOLE_GUID_EXTACCESS, (void**)&made), S_OK);
  void* other = &other;
  EXPECT_EQ(made->lpVtbl->QueryInterface(made, &IID_IClassFactory, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  made->lpVtbl->Release(made);
  factory->lpVtbl->Release(factory);
  FNX_ComServerDestroy(server);
  if (own_) own_ = nullptr;
  else fn_rt_context(C)->com_server = nullptr;
  from_client([] {
    IDispatch* object = (IDispatch*)&object;
    EXPECT_EQ(CoCreateInstance(&KVOLE_GUID_EXTACCESS, nullptr, CLSCTX_LOCAL_SERVER, &IID_IDispatch, (void**)&object),
              REGDB_E_CLASSNOTREG);
  });
}

// The independent reader of the type-library format sees the three dual
// interfaces under the classes' identifiers, their members in the order of
// the objects' tables.
TEST(ExternalAccessTypeLibrary, IsReadByTheIndependentChecker) {
  const std::string listing =
      kvtest::CommandOutput("python3 " KV_TOOLS_DIR "/tlbcheck/tlbcheck.py " KV_BIN_DIR "/KVEXA70.TLB");
  const std::string expected[] = {
      std::string("library KvExternalAccessLib ") + KVOLE_GUIDTEXT_EXTACCESSLIB + " 1.0 lcid 9",
      std::string("type interface KvExternalAccess ") + KVOLE_GUIDTEXT_EXTACCESS + " flags 320",
      "  get 1 Version kind 1 cc 4",
      "  func 6 CreateAccessObject kind 1 cc 4",
      std::string("type interface KvRowscriberAccess ") + KVOLE_GUIDTEXT_ROWSCRIBERACCESS + " flags 320",
      "  put 3 CurrentRow kind 1 cc 4",
      "  func 16 SetAllEvents kind 1 cc 4",
      std::string("type interface KvRichTextAccess ") + KVOLE_GUIDTEXT_RICHTEXTACCESS + " flags 320",
      "  func 8 SetCaretPosition kind 1 cc 4",
      "  func 11 SetCurrentBand kind 1 cc 4",
  };
  size_t at = 0;
  for (const std::string& line : expected) {
    const size_t found = listing.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << "\n" << listing;
    if (found != std::string::npos) at = found;
  }
}

}  // namespace
