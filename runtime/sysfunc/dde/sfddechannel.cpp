// DDE channels of a client: OpenChannel finds the server of an application
// and topic and answers its window, the channel; CloseChannel ends the
// conversation on it.
#include <optional>

#include "dde.h"
#include "shell/api/fndde.h"
#include "core/api/otarglist.h"
#include "sysfunc/frame/sfargs.h"
#include "sfdde.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"

SF_HANDLER(fnOpenChannel) {
  sf::TextArg application(ctx), topic(ctx);
  std::optional<sf::LongArg> window;
  if (argc >= 3) window.emplace(ctx);
  if (application.null() || topic.null() || (window && window->null)) {
    sf::return_long(ctx, -9, true);
    return 1;
  }
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  HWND sender = window ? (HWND)(uintptr_t)(uint32_t)window->value : rt ? rt->event_window : nullptr;
  HWND server = sfdde::find_server(sender, application.text(), topic.text());
  sf::return_long(ctx, server ? (int32_t)(uintptr_t)server : -1);
  return 1;
}

SF_HANDLER(fnCloseChannel) {
  if (sf::refuse(ctx, "CloseChannel")) return 1;
  sf::LongArg channel(ctx);
  std::optional<sf::LongArg> window;
  if (argc >= 2) window.emplace(ctx);
  if (channel.null || (window && window->null)) {
    sf::return_int(ctx, -9, true);
    return 1;
  }
  FN_RTCONTEXT* rt = fn_rt_context(ctx);
  HWND sender = window ? (HWND)(uintptr_t)(uint32_t)window->value : rt ? rt->event_window : nullptr;
  HWND partner = (HWND)(uintptr_t)(uint32_t)channel.value;
  PostMessageA(partner, WM_DDE_TERMINATE, (WPARAM)sender, 0);
  sf::return_int(ctx, FN_DdeWaitAck(rt, partner) ? 1 : -3);
  return 1;
}
