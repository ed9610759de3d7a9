// Two usable controls for objects of the test document server (registered
// while a test lives), a session for the texts they answer and a scratch
// folder; the controls release the server's objects when they end.
#ifndef KV_KVOLECONTROL_DOCFIXTURE_H
#define KV_KVOLECONTROL_DOCFIXTURE_H

#include "oleobject_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "ob_session.h"
#include "ole/api/kvroicontrol.h"
#include "testdoc_server.h"

namespace oletest {

struct DocumentControls : ControlFixture {
  obtest::Session session;
  KVOLECONTROL* other = nullptr;
  std::string dir;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(register_test_doc());
    ControlFixture::SetUp();
    KVROI_CONTROLCREATE record{};
    record.site_callbacks = &host.site;
    void* made = nullptr;
    ASSERT_EQ(0, KVROI_ControlCreate(&record, &made));
    other = static_cast<KVOLECONTROL*>(made);
    char name[] = "/tmp/kvoledocXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(name));
    dir = name;
  }
  void TearDown() override {
    if (other != nullptr) KVROI_ControlDestroy(other);
    other = nullptr;
    if (c != nullptr) KVROI_ControlDestroy(c);
    c = nullptr;
    std::filesystem::remove_all(dir);
    ControlFixture::TearDown();
  }
  // The object's CF_TEXT data.
  std::string text_of(KVOLECONTROL* control) {
    char* text = nullptr;
    EXPECT_EQ(0, KVOLECONTROL_GetDataString(control, session.ctx(), CF_TEXT, &text));
    return text != nullptr ? text : "";
  }
};

}  // namespace oletest

#endif
