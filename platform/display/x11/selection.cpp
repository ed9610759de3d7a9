// The CLIPBOARD bridge of the X11 presenter.
#include "selection.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

// ask starts this wait anew for each request, so the fallback from UTF8_STRING to STRING gets a
// full two seconds of its own.
constexpr auto kAnswerTime = std::chrono::seconds(2);

// STRING is Latin-1: characters beyond it become '?'.
std::string utf8_to_latin1(const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size();) {
    unsigned char c = (unsigned char)in[i];
    int len = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
    // Only lead bytes up to 0xc3 encode characters within Latin-1: c3 a9 gives (3 << 6) | 0x29 =
    // 0xe9. A longer sequence is skipped whole and leaves one '?', as does a stray continuation
    // byte or a two-byte character cut off by the end of the input.
    if (len == 2 && i + 1 < in.size() && c <= 0xc3)
      out += (char)(((c & 0x1f) << 6) | ((unsigned char)in[i + 1] & 0x3f));
    else
      out += len == 1 && c < 0x80 ? (char)c : '?';
    i += len;
  }
  return out;
}

std::string latin1_to_utf8(const char* in, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = (unsigned char)in[i];
    if (c < 0x80) {
      out += (char)c;
    } else {
      out += (char)(0xc0 | c >> 6);
      out += (char)(0x80 | (c & 0x3f));
    }
  }
  return out;
}

// Takes a copy of the host's text and claims CLIPBOARD with it, so later requests are answered
// from the copy and not from the host. Text that is unreadable or too large leaves the earlier
// offer and ownership as they were.
void offer(Selection& s) {
  int n = s.host->clipboard_get(nullptr, 0);
  if (n < 0 || (uint32_t)n > kSelectionMaxBytes) return;
  std::vector<char> text((size_t)n + 1);
  // The second call may report another length than the first; the smaller one keeps the assign
  // below inside the buffer.
  n = std::min(s.host->clipboard_get(text.data(), n), n);
  if (n < 0) return;
  s.offered.assign(text.data(), (size_t)n);
  xcb_set_selection_owner(s.conn, s.window, s.clipboard, XCB_CURRENT_TIME);
  s.owner = true;
  xcb_flush(s.conn);
}

// Answers another client's request for the offered text.
void answer(Selection& s, const xcb_selection_request_event_t* r) {
  // Old clients may name no property; the convention is then to use the target atom as the
  // property.
  xcb_atom_t property = r->property ? r->property : r->target;
  bool done = false;
  if (s.owner && r->selection == s.clipboard) {
    // The limit counts four-byte units; 64 bytes are kept back for the request's own header. A
    // limit of 65535 units leaves 262076 bytes.
    uint32_t room = xcb_get_maximum_request_length(s.conn) * 4 - 64;
    if (r->target == s.targets) {
      xcb_atom_t list[] = {s.targets, s.utf8, XCB_ATOM_STRING};
      xcb_change_property(s.conn, XCB_PROP_MODE_REPLACE, r->requestor, property, XCB_ATOM_ATOM, 32, 3, list);
      done = true;
    } else if (r->target == s.utf8 || r->target == XCB_ATOM_STRING) {
      std::string bytes = r->target == s.utf8 ? s.offered : utf8_to_latin1(s.offered);
      if (bytes.size() <= room) {  // larger text would need INCR, which is not offered
        xcb_change_property(s.conn, XCB_PROP_MODE_REPLACE, r->requestor, property, r->target, 8,
                            (uint32_t)bytes.size(), bytes.data());
        done = true;
      }
    }
  }
  xcb_selection_notify_event_t n{};
  n.response_type = XCB_SELECTION_NOTIFY;
  n.time = r->time;
  n.requestor = r->requestor;
  n.selection = r->selection;
  n.target = r->target;
  // A refusal is sent too, with no property, so the requestor need not wait for a timeout. On
  // success the property is already written when this event goes out.
  n.property = done ? property : XCB_NONE;
  xcb_send_event(s.conn, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT, (const char*)&n);
  xcb_flush(s.conn);
}

void ask(Selection& s, xcb_atom_t target) {
  xcb_convert_selection(s.conn, s.window, s.clipboard, target, s.property, XCB_CURRENT_TIME);
  xcb_flush(s.conn);
  s.asked = target;
  s.give_up = std::chrono::steady_clock::now() + kAnswerTime;
}

void take(Selection& s, const xcb_selection_notify_event_t* n) {
  // Answers that match no pending request, such as one arriving after selection_tick gave up, are
  // ignored.
  if (!s.asked || n->selection != s.clipboard || n->target != s.asked) return;
  if (n->property == XCB_NONE) {
    if (s.asked == s.utf8)
      ask(s, XCB_ATOM_STRING);  // an older client: Latin-1 then
    else
      s.asked = 0;
    return;
  }
  // The length is asked for in four-byte units, hence the division; a longer value shows up as
  // bytes_after and is dropped below.
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      s.conn, xcb_get_property(s.conn, 1, s.window, n->property, XCB_GET_PROPERTY_TYPE_ANY, 0, kSelectionMaxBytes / 4),
      nullptr);
  xcb_atom_t asked = s.asked;
  s.asked = 0;
  if (!r) return;
  int n_bytes = xcb_get_property_value_length(r);
  // An INCR property only announces a transfer in pieces, so its bytes are not text and the host's
  // clipboard stays unchanged.
  if (r->type != s.incr && r->format == 8 && r->bytes_after == 0 && n_bytes >= 0) {
    const char* v = (const char*)xcb_get_property_value(r);
    std::string text = asked == s.utf8 ? std::string(v, (size_t)n_bytes) : latin1_to_utf8(v, (size_t)n_bytes);
    s.host->clipboard_set(text.data(), (int)text.size());
  }
  free(r);
}

}  // namespace

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), nullptr);
  xcb_atom_t a = r ? r->atom : 0;
  free(r);
  return a;
}

// Must run before the other selection functions, which compare events with these atoms. The host
// and connection are kept as plain pointers and have to outlive s.
void selection_init(Selection& s, const KVDISPLAY_HOST* host, xcb_connection_t* conn, xcb_window_t window) {
  s.host = host;
  s.conn = conn;
  s.window = window;
  s.clipboard = intern(conn, "CLIPBOARD");
  s.utf8 = intern(conn, "UTF8_STRING");
  s.targets = intern(conn, "TARGETS");
  s.incr = intern(conn, "INCR");
  s.property = intern(conn, "KV_CLIPBOARD");
}

bool selection_event(Selection& s, const xcb_generic_event_t* ev) {
  // The mask strips the bit that marks events sent by a client, which SelectionNotify normally
  // carries.
  switch (ev->response_type & 0x7f) {
    case XCB_FOCUS_OUT:
      // Keyboard grabs also produce focus events, with other modes; those do not count as leaving
      // the window.
      if (((const xcb_focus_out_event_t*)ev)->mode == XCB_NOTIFY_MODE_NORMAL) offer(s);
      return true;
    case XCB_FOCUS_IN: {
      if (((const xcb_focus_in_event_t*)ev)->mode != XCB_NOTIFY_MODE_NORMAL) return true;
      xcb_get_selection_owner_reply_t* o =
          xcb_get_selection_owner_reply(s.conn, xcb_get_selection_owner(s.conn, s.clipboard), nullptr);
      // Skipping our own window avoids asking ourselves for text the host already has.
      if (o && o->owner != XCB_NONE && o->owner != s.window) ask(s, s.utf8);
      free(o);
      return true;
    }
    case XCB_SELECTION_REQUEST: answer(s, (const xcb_selection_request_event_t*)ev); return true;
    case XCB_SELECTION_CLEAR:
      s.owner = false;
      s.offered.clear();
      return true;
    case XCB_SELECTION_NOTIFY: take(s, (const xcb_selection_notify_event_t*)ev); return true;
    default: return false;
  }
}

// Has to be called regularly, since an owner that never answers causes no event that could end the
// request.
void selection_tick(Selection& s) {
  if (s.asked && std::chrono::steady_clock::now() >= s.give_up) s.asked = 0;
}
