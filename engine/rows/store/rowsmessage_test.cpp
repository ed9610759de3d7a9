// The row data's message boxes: a host that destroys the control while the
// box is open leaves nothing for the box to touch afterwards.
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzwindow.h"
#include "kvplat_responder.h"
#include "kvstg.h"
#include "rows/api/rzrowsmessage.h"
#include "rzcompile_fixture.h"

namespace {

const char kSource[] =
    "release 7;\r\nrowscriber(units=1 processing=0 )\r\ndetail(height=20 )\r\n"
    "table(column=(type=char(20) name=k dbname=\"t.k\" ) )\r\n";

struct Seen {
  HWND destroy = nullptr;
  std::string caption, text;
};

int CALLBACK destroying(LPCSTR caption, LPCSTR text, UINT, void* context) {
  auto* seen = static_cast<Seen*>(context);
  seen->caption = caption ? caption : "";
  seen->text = text ? text : "";
  if (seen->destroy) DestroyWindow(seen->destroy);
  return IDOK;
}

TEST(RowsMessage, AControlDestroyedWhileTheBoxIsOpenIsNotTouchedAfter) {
  for (const char* title : {static_cast<const char*>(nullptr), "Staff"}) {
    RZ_INSTANCE* in = static_cast<RZ_INSTANCE*>(rzCompile(kSource, nullptr, nullptr, 0));
    ASSERT_NE(in, nullptr);
    HWND window = rzCreateWindow(nullptr, "control", 0, 0, 0, 100, 50, nullptr, nullptr, nullptr, in);
    ASSERT_NE(window, nullptr);
    if (title) in->message_title = kvstg_strdup(in->pool, title, in->sub);
    // The text lives in the control's pool too.
    char* text = kvstg_strdup(in->pool, "the rows are gone", in->sub);
    Seen seen;
    seen.destroy = window;
    kvplat_set_responder(&destroying, &seen);
    EXPECT_EQ(rzRowsAsk(in, nullptr, text, MB_OK), IDOK);
    kvplat_set_responder(nullptr, nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(seen.text, "the rows are gone");
    EXPECT_FALSE(seen.caption.empty());
    if (title) {
      EXPECT_EQ(seen.caption, title);
    }
  }
}

}  // namespace
