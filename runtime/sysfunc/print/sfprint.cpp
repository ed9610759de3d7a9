// The print functions: scripts open a print job on the current printer,
// print lines, texts, fonts, lines, rectangles and ovals into it, pass
// escape bytes, break pages and close or cancel it. The job number a
// script holds is the job's handle; the print layer keeps the job. A
// session protected against printing refuses every one of them.
#include <math.h>

#include <atomic>
#include <optional>

#include "shell/api/fnactive.h"
#include "shell/api/fnctldata.h"
#include "shell/api/fnrtctx.h"
#include "controls/api/ospicture.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "sysfunc/api/prphooks.h"
#include "kvrzmsgs.h"
#include "prprint.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"

namespace {

constexpr uint32_t kRowscriberClass = 16494;

std::atomic<const PRP_WINDOW_HOOKS*> g_window{nullptr};

HGLOBAL job_of(int32_t number) { return (HGLOBAL)(uintptr_t)(uint32_t)number; }

// The integer arguments that follow, each with its null flag.
template <int N>
struct Ints {
  int32_t v[N] = {};
  bool null = false;
  explicit Ints(obThis* ctx) {
    for (int i = 0; i < N; ++i) {
      int32_t n = 0;
      v[i] = ot_get_intarg(ctx, &n);
      null = null || n != 0;
    }
  }
};

// The integer result of a layer call: 1 when it answered 0 or more.
void return_outcome(obThis* ctx, int32_t answer) { sf::return_int(ctx, answer >= 0 ? 1 : -1); }

// The session's frame window when it is the window of an object open in
// the session; null otherwise.
HWND frame_of(obThis* ctx) {
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  const PRP_WINDOW_HOOKS* window = g_window.load();
  if (!rt || !rt->frame_window || !window || !window->is_object_window(ctx, rt->frame_window)) return nullptr;
  return rt->frame_window;
}

// A session protected against printing: error 20569 naming the function,
// and the result 0.
bool refused(obThis* ctx, const char* name) {
  if (!sf::refuse(ctx, name, sf::kProtectPrinting)) return false;
  sf::return_int(ctx, 0);
  return true;
}

// The null integer result of a call with a null argument.
int32_t null_result(obThis* ctx) {
  sf::return_int(ctx, 0, true);
  return 1;
}

int16_t item_int(const OT_DATA_NODE* item) { return (int16_t)item->value; }

}  // namespace

const PRP_WINDOW_HOOKS* prp_set_window_hooks(const PRP_WINDOW_HOOKS* hooks) { return g_window.exchange(hooks); }

SF_HANDLER(fnPrintOpen) {
  if (sf::refuse(ctx, "PrintOpen", sf::kProtectPrinting)) {
    sf::return_long(ctx, 0);
    return 1;
  }
  const char* name = nullptr;
  std::optional<sf::TextArg> given;
  if (argc >= 1) {
    given.emplace(ctx);
    if (given->null()) {
      sf::return_long(ctx, 0, true);
      return 1;
    }
    name = given->text();
  }
  HGLOBAL job = PRP_StartPrint(frame_of(ctx), name, ctx);
  sf::return_long(ctx, job ? (int32_t)(uintptr_t)job : -1);
  return 1;
}

namespace {

// The line or part of one that the items ask for; null when an argument is.
void print_items(obThis* ctx, uint32_t argc, OT_DATA_NODE* const* items) {
  int32_t x_before = -1, x_after = -1, after_null = 0;
  const OT_DATA_NODE* text = items[1];
  const bool null = sf::is_null_item(items[0]) || sf::is_null_item(items[1]) || (argc >= 3 && sf::is_null_item(items[2]));
  if (!null && items[1]->type == OT_STRING) {
    if (argc >= 3) x_after = item_int(items[2]);
  } else if (!null) {
    x_before = item_int(items[1]);
    text = items[2];
    if (argc >= 4) x_after = ot_get_intarg(ctx, &after_null);
  }
  if (null || after_null || !text || text->type != OT_STRING) {
    sf::return_int(ctx, 0, true);
    return;
  }
  HGLOBAL job = job_of((int32_t)items[0]->value);
  const char* t = (const char*)ot_get_valptr(ctx, text);
  int32_t answer;
  if (argc == 2) {
    answer = PRP_PrintString(job, t);
    if (answer >= 0) PRP_PrintString(job, "\r\n");
  } else {
    answer = PRP_PrintText(job, x_before, t, x_after);
  }
  return_outcome(ctx, answer);
}

}  // namespace

SF_HANDLER(fnPrintText) {
  if (refused(ctx, "PrintText")) return 1;
  sf::LongArg job(ctx);
  sf::TextArg text(ctx);
  Ints<2> place(ctx);
  int32_t font = -1, font_null = 0;
  if (argc >= 5) font = ot_get_intarg(ctx, &font_null);
  if (job.null || text.null() || place.null || font_null) return null_result(ctx);
  const int32_t after = PRP_DrawText(job_of(job.value), text.text(), place.v[0], place.v[1], font);
  sf::return_int(ctx, (int16_t)(after < 0 ? -1 : after));
  return 1;
}

SF_HANDLER(fnPrintDefineFont) {
  if (refused(ctx, "PrintDefineFont")) return 1;
  sf::LongArg job(ctx);
  Ints<1> number(ctx);
  sf::TextArg face(ctx);
  Ints<2> size(ctx);
  // Pitch, family, italic and underline: enumerated and boolean values as they are.
  int32_t raw[4] = {}, raw_null = 0;
  for (int32_t& r : raw) {
    int32_t n = 0;
    r = ot_get_simple_intarg(ctx, &n);
    raw_null |= n;
  }
  if (job.null || number.null || face.null() || size.null || raw_null) return null_result(ctx);
  return_outcome(ctx, PRP_DefineFont(job_of(job.value), number.v[0], face.text(), size.v[0], size.v[1], raw[0],
                                     raw[1], raw[2], raw[3]));
  return 1;
}

SF_HANDLER(fnPrintSetFont) {
  if (refused(ctx, "PrintSetFont")) return 1;
  sf::LongArg job(ctx);
  Ints<1> number(ctx);
  if (job.null || number.null) return null_result(ctx);
  const int32_t height = PRP_SetFont(job_of(job.value), number.v[0]);
  sf::return_int(ctx, (int16_t)(height < 0 ? -1 : height));
  return 1;
}

// The factor is a single-precision real, multiplied exactly: 1.3, held as
// 1.29999995, gives 12 (a product rounded to single precision would be 13).
SF_HANDLER(fnPrintSetSpacing) {
  if (refused(ctx, "PrintSetSpacing")) return 1;
  sf::LongArg job(ctx);
  float factor = 0;
  int32_t factor_null = 0;
  ot_get_floatarg(ctx, &factor, &factor_null);
  if (job.null || factor_null) return null_result(ctx);
  const double tenths = (double)factor * 10.0;
  return_outcome(ctx, PRP_SetLineSpace(job_of(job.value), (int32_t)trunc(tenths)));
  return 1;
}

SF_HANDLER(fnPrintSend) {
  if (refused(ctx, "PrintSend")) return 1;
  sf::LongArg job(ctx);
  sf::TextArg text(ctx);
  int32_t zero = -1, zero_null = 0;
  if (argc >= 3) zero = ot_get_intarg(ctx, &zero_null);
  if (job.null || text.null() || zero_null) return null_result(ctx);
  return_outcome(ctx, PRP_SendToPrinter(job_of(job.value), text.text(), zero));
  return 1;
}

SF_HANDLER(fnPrintLine) {
  if (refused(ctx, "PrintLine")) return 1;
  sf::LongArg job(ctx);
  Ints<5> a(ctx);
  if (job.null || a.null) return null_result(ctx);
  const PRP_POINT from{a.v[0], a.v[1]}, to{a.v[2], a.v[3]};
  return_outcome(ctx, PRP_DrawLine(job_of(job.value), &from, &to, a.v[4]));
  return 1;
}

namespace {

// PrintRect, PrintOval and PrintRoundRect: a job, a rectangle, corner sizes
// (the round rectangle's) and a thickness.
template <int Corners, class Draw>
int32_t shape_handler(obThis* ctx, const char* name, Draw draw) {
  if (refused(ctx, name)) return 1;
  sf::LongArg job(ctx);
  Ints<5 + Corners> a(ctx);
  if (job.null || a.null) return null_result(ctx);
  const PRP_RECT r{a.v[0], a.v[1], a.v[2], a.v[3]};
  return_outcome(ctx, draw(job_of(job.value), r, a.v));
  return 1;
}

// PrintCancel, PrintClose, PrintPage, PrintX and PrintY: a job alone; the
// layer's answer as an outcome or as the value it is.
template <class Call>
int32_t job_handler(obThis* ctx, const char* name, bool outcome, Call call) {
  if (refused(ctx, name)) return 1;
  sf::LongArg job(ctx);
  if (job.null) return null_result(ctx);
  const int32_t answer = call(job_of(job.value));
  if (outcome)
    return_outcome(ctx, answer);
  else
    sf::return_int(ctx, (int16_t)(answer < 0 ? -1 : answer));
  return 1;
}

}  // namespace

// The image of the window (the whole screen for none) printed at (x, y)
// with the size, given in pixels of the screen or in thousandths of an
// inch: 1 when printed, else -1.
int32_t print_image(obThis* ctx, HGLOBAL job, HWND window, int32_t x, int32_t y, int32_t width, int32_t height,
                    bool pixels) {
  HDC dc = PRP_GetDC(job);
  if (!dc) return -1;
  if (pixels) {
    HDC screen = GetDC(nullptr);
    width = width * 1000 / GetDeviceCaps(screen, LOGPIXELSX);
    height = height * 1000 / GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
  }
  POINT corners[2] = {{x, -y}, {x + width, -(y + height)}};
  LPtoDP(dc, corners, 2);
  OS_IMAGE_DESC output{};
  output.pool = ctx->pool;
  output.subpool = ctx->lvalue_subpool;
  output.width = corners[1].x - corners[0].x;
  output.height = corners[1].y - corners[0].y;
  // Windows uncovered by earlier work paint before the capture.
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  const int mode = SetMapMode(dc, MM_TEXT);
  OS_IMAGE* image = osImageCreateWindow(&output, window);
  const int32_t drawn = image ? osImagePrint(image, dc, corners[0].x, corners[0].y) : 0;
  osImageDestroy(image);
  SetMapMode(dc, mode);
  return drawn ? 1 : -1;
}

namespace {

// The method form on a control or window (job, x, y[, width, height]): the
// image of the object's window, at the size of its client area in pixels
// of the screen unless a size is given.
void print_object(obThis* ctx, uint32_t argc, OT_DATA_NODE* const* items) {
  const bool sized = argc >= 5;
  int32_t size[2] = {}, size_null = 0;
  if (sized) {
    for (int32_t& v : size) {
      int32_t n = 0;
      v = ot_get_intarg(ctx, &n);
      size_null |= n;
    }
  }
  if (sf::is_null_item(items[0]) || sf::is_null_item(items[1]) || sf::is_null_item(items[2]) || size_null) {
    sf::return_int(ctx, 0, true);
    return;
  }
  OT_DATA_NODE self{};
  int32_t self_null = 0;
  ot_get_curr_obinst_expr(ctx, &self, &self_null);
  const FN_CTLDATA* rec = self_null ? nullptr : FN_CtlFromObj(ctx, (struct OB_OBJECT*)(uintptr_t)self.value);
  HGLOBAL job = job_of((int32_t)items[0]->value);
  if (!rec || !rec->window || !PRP_GetDC(job)) {
    sf::return_int(ctx, -1);
    return;
  }
  if (!sized) {
    RECT client{};
    GetClientRect(rec->window, &client);
    size[0] = client.right;
    size[1] = client.bottom;
  }
  sf::return_int(ctx, (int16_t)print_image(ctx, job, rec->window, item_int(items[1]), item_int(items[2]), size[0],
                                           size[1], !sized));
}

}  // namespace

// Print(job, text), Print(job, text, x after), Print(job, x before, text)
// and Print(job, x before, text, x after): a line ended after the text, or
// a part of one between two positions. Called on a control or window with
// three or five numbers, it prints the object's image instead.
SF_HANDLER(fnPrint) {
  if (refused(ctx, "Print")) return 1;
  OT_DATA_NODE* items[3] = {};
  for (uint32_t i = 0; i < argc && i < 3; ++i) items[i] = ot_get_next_evaled_arg(ctx);
  if (argc >= 3 && items[1] && items[2] && items[1]->type != OT_STRING && items[2]->type != OT_STRING)
    print_object(ctx, argc, items);
  else
    print_items(ctx, argc, items);
  for (OT_DATA_NODE* item : items)
    if (item) ot_free_val_ptr(ctx, item);
  return 1;
}

// PrintScreen(job, x, y[, width, height]): the whole screen, at its size in
// pixels of the screen unless a size is given.
SF_HANDLER(fnPrintScreen) {
  if (refused(ctx, "PrintScreen")) return 1;
  sf::LongArg job(ctx);
  Ints<2> place(ctx);
  std::optional<Ints<2>> size;
  if (argc >= 5) size.emplace(ctx);
  if (job.null || place.null || (size && size->null)) return null_result(ctx);
  const int32_t width = size ? size->v[0] : GetSystemMetrics(SM_CXSCREEN);
  const int32_t height = size ? size->v[1] : GetSystemMetrics(SM_CYSCREEN);
  sf::return_int(ctx, (int16_t)print_image(ctx, job_of(job.value), nullptr, place.v[0], place.v[1], width, height,
                                           !size));
  return 1;
}

// PrintBitmap(job, file, x, y, width, height): the picture at its own size
// when the width or the height is 0.
SF_HANDLER(fnPrintBitmap) {
  (void)argc;
  if (refused(ctx, "PrintBitmap")) return 1;
  sf::LongArg job(ctx);
  sf::TextArg name(ctx);
  Ints<4> place(ctx);
  if (job.null || name.null() || place.null) return null_result(ctx);
  return_outcome(ctx, PRP_DrawBitmap(ctx->pool, job_of(job.value), name.text(), place.v[0], place.v[1],
                                     place.v[2], place.v[3]));
  return 1;
}

SF_HANDLER(fnPrintRect) {
  return shape_handler<0>(ctx, "PrintRect",
                          [](HGLOBAL j, const PRP_RECT& r, const int32_t* a) { return PRP_DrawRect(j, &r, a[4]); });
}

SF_HANDLER(fnPrintOval) {
  return shape_handler<0>(ctx, "PrintOval",
                          [](HGLOBAL j, const PRP_RECT& r, const int32_t* a) { return PRP_DrawEllipse(j, &r, a[4]); });
}

SF_HANDLER(fnPrintRoundRect) {
  return shape_handler<2>(ctx, "PrintRoundRect", [](HGLOBAL j, const PRP_RECT& r, const int32_t* a) {
    return PRP_DrawRoundRect(j, &r, a[4], a[5], a[6]);
  });
}

SF_HANDLER(fnPrintClose) { return job_handler(ctx, "PrintClose", true, PRP_EndPrint); }

SF_HANDLER(fnPrintPage) { return job_handler(ctx, "PrintPage", true, PRP_NewPage); }

SF_HANDLER(fnPrintX) { return job_handler(ctx, "PrintX", false, PRP_PrintX); }

SF_HANDLER(fnPrintY) { return job_handler(ctx, "PrintY", false, PRP_PrintY); }

// A Rowscriber's print in progress stops first, whatever the job.
SF_HANDLER(fnPrintCancel) {
  return job_handler(ctx, "PrintCancel", true, [ctx](HGLOBAL job) {
    if (const PRP_WINDOW_HOOKS* window = g_window.load())
      window->send_to_class(ctx, kRowscriberClass, RZ_PM_PRINTCANCEL, 0, 0);
    return PRP_CancelPrint(job);
  });
}

SF_HANDLER(fnPrintWidth) {
  if (refused(ctx, "PrintWidth")) return 1;
  sf::LongArg job(ctx);
  sf::TextArg text(ctx);
  if (job.null || text.null()) return null_result(ctx);
  const int32_t width = PRP_GetStringWidth(job_of(job.value), text.text());
  sf::return_int(ctx, (int16_t)(width < 0 ? -1 : width));
  return 1;
}

// The setup dialog over the frame window of an open object; without one,
// -1 and no dialog.
SF_HANDLER(fnPrintSetup) {
  if (refused(ctx, "PrintSetup")) return 1;
  HWND frame = frame_of(ctx);
  if (frame) PRP_PrinterSetup(frame, ctx);
  sf::return_int(ctx, frame ? 1 : -1);
  return 1;
}

// The engine prints the Rowscriber's report into the job, on the job's
// device context; the answer is 1 whatever the engine said.
SF_HANDLER(fnPrintRowscriber) {
  if (refused(ctx, "PrintRowscriber")) return 1;
  sf::LongArg job(ctx);
  uint32_t object = 0;
  int32_t object_null = 0;
  ot_get_obinstarg(ctx, &object, &object_null);
  if (job.null || object_null) return null_result(ctx);
  const PRP_WINDOW_HOOKS* window = g_window.load();
  HWND control = window ? window->rowscriber_window(ctx, (OB_OBJECT*)(uintptr_t)object) : nullptr;
  HDC dc = control ? PRP_GetDC(job_of(job.value)) : nullptr;
  if (dc) window->send_to_engine(ctx, control, RZ_PM_PRINT, (WPARAM)(uint32_t)job.value, (LPARAM)dc);
  sf::return_int(ctx, dc ? 1 : -1);
  return 1;
}
