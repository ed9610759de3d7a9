// The mail session methods over the platform's mail provider: logons with
// and without a profile, a message sent into the outbox as Python's email
// package reads it, inbox messages written by Python listed and read, the
// send dialog, saving, resolving names, the refusal of a store others can
// write to, the end of every session with the application, and protected
// sessions.
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <list>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/api/fnmaillib.h"
#include "shell/api/fnsessionend.h"
#include "kvplat_base.h"
#include "kvplat_responder.h"
#include "kvsysclass.h"
#include "mail_folders.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obnarray.h"
#include "core/api/otrefpak.h"
#include "runtime_group.h"
#include "sysfunc/frame/sfcall_test.h"
#include "sysfunc/frame/sfhandlers.h"

namespace fs = std::filesystem;

namespace {

// The mail handlers run here against the platform's mail provider, on mail folders set up afresh
// for each test. A test builds script structures with the fixture's helpers, passes them through
// method(), which plays the part of a script call, and then checks the returned code, the fields
// written back or the files in the folders. Python helpers write and read the messages, so the
// format is checked by a second implementation. Most tests log on first, since the other methods
// answer a failure without a session. TearDown logs off what is still open and frees what the
// helpers recorded.
constexpr uint16_t kReturnCode = 16439;
// The mailreturncode values that method() hands back. kFailure and kNoMessages, like kReturnCode
// above, repeat the numbers of sfmail.h by hand, so a change there has to be made here as well.
enum Code : uint32_t {
  kSuccess = 0,
  kFailure = 1,
  kUserAbort = 2,
  kLoginFailure = 3,
  kUnknownRecipient = 13,
  kNoMessages = 17,
};

// UTF-8 as the session's code page 932, through the platform.
std::string cp932(const std::string& utf8) {
  // No UTF-8 text has more UTF-16 units than bytes, so its size plus one for the terminator is
  // enough.
  std::vector<char16_t> wide(utf8.size() + 1);
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, (LPWSTR)wide.data(), (int)wide.size());
  std::string out(utf8.size() * 2 + 2, '\0');
  const int m = WideCharToMultiByte(932, 0, (LPCWSTR)wide.data(), n, out.data(), (int)out.size(), nullptr, nullptr);
  // The length -1 above makes both conversions count the terminator, which is taken off here:
  // three kanji give m = 7 and a string of 6 bytes. A failed conversion gives an empty string.
  out.resize(m > 0 ? (size_t)m - 1 : 0);
  return out;
}

// Two sessions are alive during a test: the base fixture's session_, left idle, and
// group_session_, to which ctx_ and pool_ point between SetUp and TearDown. Objects, packets and
// arrays are made in the second and must be gone before it is.
class MailSessionTest : public RunContextTest {
 protected:
  void SetUp() override {
    RunContextTest::SetUp();
    // The structures come from the system type group of the runtime library.
    ctx_->window_context = nullptr;
    group_session_ = std::make_unique<obtest::RuntimeGroupSession>(KV_BIN_DIR "/kvvm70j.dll");
    ctx_ = group_session_->ctx();
    pool_ = group_session_->pool();
    ASSERT_TRUE(group_session_->opened());
    ot_set_arglist(ctx_, nullptr, nullptr);
    ob_set_curr_rtinst_and_return(ctx_, nullptr);
    ob_unset_curr_rtinst_and_return(ctx_);
    // rt_ plays the window-layer context and has to use the pool of the session it is attached to.
    // The mail library record that a logon creates hangs on it.
    rt_.pool = pool_;
    ctx_->window_context = &rt_;
    root_ = kvplat_root();
    // The address book, one name and address per line with a tab between. The tests that resolve
    // "hana", "taro" and "Hanako" depend on these two entries.
    folders_ = std::make_unique<mailtest::Folders>(root_,
                                                   "Taro Yamada\ttaro@example.jp\nHanako Suzuki\thanako@example.jp\n");
    inbox_ = folders_->inbox;
    outbox_ = folders_->outbox;
    // Comes after the folders are written, just as the logon test resets again after it removes
    // mail.ini.
    kvplat_reset_settings();
    // Has to come last, because make() needs the system type group of the new session.
    mail_ = make(KV_SYSCLASS_MAILSESSION);
  }
  void TearDown() override {
    // Logging off comes first, while the session objects and the folders still exist. It also runs
    // when no test step logged on, or when the test has already called it, so it meets a null
    // mail_library here.
    fnmailLogoffAll(&rt_);
    for (OT_REFPAK* pak : paks_) ot_release_refpak(ctx_, pak);
    // Holds only objects that no structure has taken over; set_structures removes the others from
    // the list, which keeps them from being destroyed twice.
    for (OB_OBJECT* o : made_) ob_destroy_obinst(ctx_, o);
    folders_.reset();
    kvplat_reset_settings();
    // The session of the fixture takes over again for its own end.
    ctx_->window_context = nullptr;
    group_session_.reset();
    // The base class tears down through ctx_ and pool_, so both must point at its own session
    // again before its TearDown runs.
    ctx_ = session_->ctx();
    pool_ = session_->pool();
    RunContextTest::TearDown();
  }
  // Makes an object of a system class and records it in made_, which destroys it in TearDown
  // unless set_structures hands it on.
  OB_OBJECT* make(uint16_t class_id) {
    OB_OBJECT* o = ob_create_obinst(ctx_, OB_HNDL(ctx_->system_group_id, class_id));
    EXPECT_NE(o, nullptr);
    made_.push_back(o);
    return o;
  }
  // A method on the object: its mailreturncode, *null its null flag.
  uint32_t method(Handler h, OB_OBJECT* on, std::vector<OT_DATA_NODE> args, bool* null = nullptr) {
    // args is this method's own copy and lives until the return, so the handler may read the nodes
    // through the list's pointer.
    ot_set_arglist(ctx_, args.empty() ? nullptr : args.data(), nullptr);
    ob_set_curr_rtinst_and_return(ctx_, on);
    // The 1 says only that the handler ran; how the mail call went is in the return value read
    // below.
    EXPECT_EQ(1, h(ctx_, (uint32_t)args.size()));
    ob_unset_curr_rtinst_and_return(ctx_);
    uint16_t group = 0;
    OT_STACK_NODE r = *ot_get_return_value(ctx_, &group);
    EXPECT_EQ(kReturnCode, r.item.type);
    // The null flag is masked out, so that the same check holds for null answers. Their value is
    // returned as well: a null argument gives kFailure together with *null set.
    EXPECT_EQ(0x0502, r.item.flags & ~OT_FLAG_NULL);
    if (null) *null = is_null(r);
    return r.item.value;
  }
  uint32_t logon(OB_OBJECT* on = nullptr) { return method(fnmailLogon, on ? on : mail_, {}); }
  // Stands apart from method() because this answer is an OT_ULONG and not a mailreturncode. 0
  // means that the object is not logged on.
  uint32_t handle_of(OB_OBJECT* on) {
    ot_set_arglist(ctx_, nullptr, nullptr);
    ob_set_curr_rtinst_and_return(ctx_, on);
    EXPECT_EQ(1, fnmailHandle(ctx_, 0));
    ob_unset_curr_rtinst_and_return(ctx_);
    uint16_t group = 0;
    OT_STACK_NODE r = *ot_get_return_value(ctx_, &group);
    EXPECT_EQ(OT_ULONG, r.item.type);
    return r.item.value;
  }
  static OT_DATA_NODE boolean(bool b) { return OT_DATA_NODE{b ? 1u : 0u, 0x0500, OT_BOOLEAN}; }
  static OT_DATA_NODE enum_value(uint16_t type, uint16_t v) { return OT_DATA_NODE{v, 0x0502, type}; }
  OT_DATA_NODE object_value(OB_OBJECT* o) { return OT_DATA_NODE{word(o), 0x0C00, ob_get_obinst_class_id(ctx_, o, nullptr)}; }
  // A by-reference argument to a structure variable holding the object.
  OT_DATA_NODE object_ref(OB_OBJECT* o, uint16_t class_id) {
    // The packet refers to the variable itself, through which a handler writes its result. vars_
    // is a std::list because its elements stay where they are as more are added; a vector could
    // move them and leave earlier packets dangling.
    vars_.push_back(OT_DATA_NODE{word(o), 0x0C00, class_id});
    OT_REFPAK* pak = ot_build_simple_refpak(ctx_, &vars_.back(), ctx_->system_group_id);
    paks_.push_back(pak);
    return OT_DATA_NODE{word(pak), 0x0C80, class_id};
  }

  // Fields of the structures, written and read through the object manager.
  void set_text(OB_OBJECT* o, uint32_t field, const std::string& text) {
    OT_DATA_NODE source = stringv(text.c_str());
    ASSERT_TRUE(ot_assign_lvalue_any(ctx_, ob_instance_lv(ctx_, o, field), &source, OT_STRING));
  }
  void set_word(OB_OBJECT* o, uint32_t field, uint32_t v) {
    OT_DATA_NODE* item = ob_instance_lv(ctx_, o, field);
    item->value = v;
    // Without this a field that was null would go on reading as null in spite of its new value.
    item->flags &= (uint16_t)~OT_FLAG_NULL;
  }
  void set_structures(OB_OBJECT* o, uint32_t field, const std::vector<OB_OBJECT*>& items) {
    // The class for the new array is taken from the array the field already holds, so the field
    // must have one.
    const OT_DATA_NODE* held = ob_get_field_data(ctx_, o, field);
    OB_NARRAY* array = ot_array_create_unbounded(ctx_, ot_array_class_hndl(ctx_, at<OB_NARRAY>(held->value)), 0);
    // Elements are addressed from 0 here, while ob_array_item in structures() and message_ids()
    // counts from 1.
    for (uint32_t i = 0; i < items.size(); ++i) ot_assign_lvalue_obinst(ctx_, ot_array_index(ctx_, array, i), items[i], 0);
    ASSERT_TRUE(ot_assign_lvalue_array(ctx_, ob_instance_lv(ctx_, o, field), array, 0));
    // The array holds them now: they go with the structure that holds it.
    for (OB_OBJECT* item : items) made_.erase(std::find(made_.begin(), made_.end(), item));
  }
  std::string text(OB_OBJECT* o, uint32_t field) {
    const OT_DATA_NODE* item = ob_get_field_data(ctx_, o, field);
    // A null field reads as "<null>", which keeps it apart from an empty text.
    if (!item || (item->flags & OT_FLAG_NULL)) return "<null>";
    return (const char*)ot_get_valptr(ctx_, item);
  }
  uint32_t word_of(OB_OBJECT* o, uint32_t field) { return ob_get_field_data(ctx_, o, field)->value; }
  // The objects returned still belong to the structure and are not entered in made_. Use them
  // before the next read into the same message, which replaces its arrays.
  std::vector<OB_OBJECT*> structures(OB_OBJECT* o, uint32_t field) {
    uint32_t count = 0;
    OB_NARRAY* array = ob_get_array_field(ctx_, o, field, &count);
    std::vector<OB_OBJECT*> out;
    for (uint32_t i = 1; array && i <= count; ++i) out.push_back(at<OB_OBJECT>(ob_array_item(ctx_, array, i)->value));
    return out;
  }
  // Reads field 2 of mail_, the list that the last GetMessages call left there; other session
  // objects are not looked at.
  std::vector<std::string> message_ids() {
    uint32_t count = 0;
    OB_NARRAY* array = ob_get_array_field(ctx_, mail_, 2, &count);
    std::vector<std::string> out;
    for (uint32_t i = 1; array && i <= count; ++i)
      out.push_back((const char*)ot_get_valptr(ctx_, ob_array_item(ctx_, array, i)));
    return out;
  }
  // The type is 0 for to, 1 for cc, 2 for the originator and 3 for bcc, as the sending and reading
  // tests show.
  OB_OBJECT* recipient(const std::string& name, const std::string& address, uint32_t type) {
    OB_OBJECT* r = make(KV_SYSCLASS_MAILRECIPIENT);
    set_text(r, 2, name);
    set_text(r, 3, address);
    set_word(r, 1, type);
    return r;
  }
  std::vector<std::string> files_in(const std::string& dir) { return folders_->files_in(dir); }

  std::string root_, inbox_, outbox_;
  std::unique_ptr<obtest::RuntimeGroupSession> group_session_;
  std::unique_ptr<mailtest::Folders> folders_;
  OB_OBJECT* mail_ = nullptr;
  std::vector<OB_OBJECT*> made_;
  std::list<OT_DATA_NODE> vars_;
  std::vector<OT_REFPAK*> paks_;
};

TEST_F(MailSessionTest, LogonWithoutAProfileFailsAndNothingElseRunsWithoutASession) {
  // Takes the profile away. The reset must follow, so that the logon is not answered from settings
  // read before.
  fs::remove(root_ + "/mail.ini");
  kvplat_reset_settings();
  EXPECT_EQ(0u, handle_of(mail_));
  EXPECT_EQ(kLoginFailure, logon());
  EXPECT_EQ(0u, handle_of(mail_));
  EXPECT_EQ(kFailure, method(fnmailLogoff, mail_, {}));
  EXPECT_EQ(kFailure, method(fnmailGetMessages, mail_, {}));
  EXPECT_EQ(kFailure, method(fnmailDeleteMessage, mail_, {stringv("x")}));
  bool null = false;
  // A null argument gives the failure code with the null flag set, unlike the plain failures
  // above.
  EXPECT_EQ(kFailure, method(fnmailLogon, mail_, {nullv(OT_STRING), stringv("")}, &null));
  EXPECT_TRUE(null);
}

TEST_F(MailSessionTest, AStoreOthersCanWriteToRefusesTheLogon) {
  chmod(inbox_.c_str(), 0777);
  EXPECT_EQ(kLoginFailure, method(fnmailLogon, mail_, {stringv("work"), stringv("secret")}));
  // With the mode narrowed again the same name and password are accepted, so the refusal above
  // came from the folder's permissions.
  chmod(inbox_.c_str(), 0700);
  EXPECT_EQ(kSuccess, method(fnmailLogon, mail_, {stringv("work"), stringv("secret"), enum_value(16436, 1)}));
  EXPECT_NE(0u, handle_of(mail_));
  EXPECT_EQ(kSuccess, method(fnmailLogoff, mail_, {}));
  EXPECT_EQ(0u, handle_of(mail_));
  // The first logoff has set the handle back to 0, so a second one finds no session.
  EXPECT_EQ(kFailure, method(fnmailLogoff, mail_, {}));
}

TEST_F(MailSessionTest, ASentMessageReadsTheSameInPython) {
  ASSERT_EQ(kSuccess, logon());
  const std::string attachment = root_ + "/scan.bin";
  // The length 10 is given because the data begins with a zero byte, at which a plain literal
  // would end. The same ten bytes come back in hexadecimal in the attachment line below.
  std::ofstream(attachment, std::ios::binary) << std::string("\x00\xFF\x10 scan\r\n", 10);
  OB_OBJECT* m = make(KV_SYSCLASS_MAILMESSAGE);
  set_text(m, 3, cp932("見積書の送付"));
  set_text(m, 4, cp932("山田様\r\n見積書をお送りします。\r\n"));
  // Three ways of naming a recipient: in full, by a partial name without an address, which the
  // address book completes, and as a blind copy.
  set_structures(m, 8, {recipient(cp932("山田 太郎"), "taro@example.jp", 0), recipient("Hanako", "", 1),
                        recipient("Boss", "boss@example.jp", 3)});
  OB_OBJECT* file = make(KV_SYSCLASS_MAILFILEDESCRIPTION);
  set_text(file, 1, attachment);
  // Field 1 is the path the data is read from, field 2 the name the recipient sees; only the
  // second appears in the sent message.
  set_text(file, 2, cp932("見積.bin"));
  set_structures(m, 9, {file});
  ASSERT_EQ(kSuccess, method(fnmailSend, mail_, {object_value(m)}));
  const std::vector<std::string> sent = files_in(outbox_ + "/new");
  ASSERT_EQ(1u, sent.size());
  // The structures hold code page 932 text while this literal is UTF-8, so a match also proves the
  // conversion of headers, body and attachment name.
  EXPECT_EQ("from\t\"Jiro Sato <jiro@example.jp>\"\n"
            "to\t\"山田 太郎 <taro@example.jp>\"\n"
            "cc\t\"Hanako Suzuki <hanako@example.jp>\"\n"
            "bcc\t\"Boss <boss@example.jp>\"\n"
            "subject\t\"見積書の送付\"\n"
            "body\t\"山田様\\r\\n見積書をお送りします。\\r\\n\"\n"
            "attachment\t\"見積.bin\"\t00ff10207363616e0d0a\n",
            mailtest::python_read(sent[0]));
}

TEST_F(MailSessionTest, WithoutANamedFirstRecipientTheSendDialogAsks) {
  ASSERT_EQ(kSuccess, logon());
  OB_OBJECT* none = make(KV_SYSCLASS_MAILMESSAGE);
  set_text(none, 3, "s");
  OB_OBJECT* unnamed = make(KV_SYSCLASS_MAILMESSAGE);
  // An address alone is not enough: with an empty name in the first recipient the dialog is asked
  // for, just as with no recipients at all.
  set_structures(unnamed, 8, {recipient("", "taro@example.jp", 0)});
  for (OB_OBJECT* m : {none, unnamed}) EXPECT_EQ(kUserAbort, method(fnmailSend, mail_, {object_value(m)}));
  EXPECT_EQ(kUserAbort, method(fnmailSend, mail_, {}));
  OB_OBJECT* stranger = make(KV_SYSCLASS_MAILMESSAGE);
  // A named recipient skips the dialog. This one has no address and no entry in the address book,
  // so the send fails with code 13 instead.
  set_structures(stranger, 8, {recipient("Nobody", "", 0)});
  EXPECT_EQ(kUnknownRecipient, method(fnmailSend, mail_, {object_value(stranger)}));
  EXPECT_TRUE(files_in(outbox_ + "/new").empty());
}

TEST_F(MailSessionTest, InboxMessagesFromPythonAreListedAndRead) {
  ASSERT_EQ(kSuccess, logon());
  EXPECT_EQ(kNoMessages, method(fnmailGetMessages, mail_, {}));
  EXPECT_TRUE(message_ids().empty());
  // Each item reads folder and file, sender, recipients, subject and body, then an optional
  // attachment name with its data in hexadecimal. The suffix ":2,S" is the Maildir mark of a
  // message already seen; it is not part of the id.
  ASSERT_EQ("", mailtest::python_write(inbox_, {"new/2001.a|Taro Yamada <taro@example.jp>|jiro@example.jp|一通目|one",
                                                "cur/2002.b:2,S|hanako@example.jp|jiro@example.jp|two|two",
                                                "new/2003.c|Club <club@example.jp>|jiro@example.jp, x@example.jp|"
                                                "three|three|a.txt|414243"}));
  EXPECT_EQ(kSuccess, method(fnmailGetMessages, mail_, {}));
  EXPECT_EQ((std::vector<std::string>{"2001.a", "2002.b", "2003.c"}), message_ids());
  // The argument true asks for unread messages only, which leaves out 2002.b.
  EXPECT_EQ(kSuccess, method(fnmailGetMessages, mail_, {boolean(true)}));
  EXPECT_EQ((std::vector<std::string>{"2001.a", "2003.c"}), message_ids());

  OB_OBJECT* m = make(KV_SYSCLASS_MAILMESSAGE);
  // The last argument, false, reads without marking the message as read; the listing further down
  // relies on it.
  ASSERT_EQ(kSuccess, method(fnmailReadMessage, mail_,
                             {stringv("2003.c"), object_ref(m, KV_SYSCLASS_MAILMESSAGE), enum_value(16437, 0),
                              boolean(false)}));
  EXPECT_EQ("three", text(m, 3));
  EXPECT_EQ("three\n", text(m, 4));
  EXPECT_EQ(1u, word_of(m, 2));
  const std::vector<OB_OBJECT*> people = structures(m, 8);
  // The originator comes first, followed by the two addresses the message was sent to.
  ASSERT_EQ(3u, people.size());
  EXPECT_EQ("Club", text(people[0], 2));
  EXPECT_EQ(2u, word_of(people[0], 1));  // mailoriginator
  EXPECT_EQ("SMTP:club@example.jp", text(people[0], 3));
  EXPECT_EQ(0u, word_of(people[1], 1));  // mailto
  const std::vector<OB_OBJECT*> files = structures(m, 9);
  ASSERT_EQ(1u, files.size());
  EXPECT_EQ("a.txt", text(files[0], 2));
  // Peeked at, it stays unread; read, it no longer is.
  EXPECT_EQ(kSuccess, method(fnmailGetMessages, mail_, {boolean(true)}));
  EXPECT_EQ((std::vector<std::string>{"2001.a", "2003.c"}), message_ids());
  // Reads into the same structure on purpose: the body and the file left by the first read must be
  // gone. The value 1 brings the subject but neither body nor attachments, and the final true
  // marks the message as read.
  ASSERT_EQ(kSuccess, method(fnmailReadMessage, mail_,
                             {stringv("2001.a"), object_ref(m, KV_SYSCLASS_MAILMESSAGE), enum_value(16437, 1),
                              boolean(true)}));
  EXPECT_EQ(cp932("一通目"), text(m, 3));
  EXPECT_EQ("", text(m, 4));
  EXPECT_TRUE(structures(m, 9).empty());
  EXPECT_EQ(kSuccess, method(fnmailGetMessages, mail_, {boolean(true)}));
  EXPECT_EQ((std::vector<std::string>{"2003.c"}), message_ids());
  EXPECT_EQ(kSuccess, method(fnmailDeleteMessage, mail_, {stringv("2002.b")}));
  // The first call removed the message, so the same id no longer leads anywhere.
  EXPECT_EQ(kFailure, method(fnmailDeleteMessage, mail_, {stringv("2002.b")}));
}

TEST_F(MailSessionTest, ASaveWithAnEmptyIdAddsAMessage) {
  ASSERT_EQ(kSuccess, logon());
  OB_OBJECT* m = make(KV_SYSCLASS_MAILMESSAGE);
  set_text(m, 3, "draft");
  set_structures(m, 8, {recipient("Taro", "taro@example.jp", 0)});
  EXPECT_EQ(kSuccess, method(fnmailSaveMessage, mail_, {stringv(""), object_value(m)}));
  // Saving the same structure again must add a second message and not replace the first, hence the
  // count of 2 below.
  EXPECT_EQ(kSuccess, method(fnmailSaveMessage, mail_, {stringv(""), object_value(m)}));
  EXPECT_EQ(kSuccess, method(fnmailGetMessages, mail_, {}));
  EXPECT_EQ(2u, message_ids().size());
  bool null = false;
  // A null id is not an empty one: nothing is saved, and the answer is a failure with the null
  // flag.
  EXPECT_EQ(kFailure, method(fnmailSaveMessage, mail_, {nullv(OT_STRING), object_value(m)}, &null));
  EXPECT_TRUE(null);
}

TEST_F(MailSessionTest, APartialNameResolvesToTheDisplayName) {
  ASSERT_EQ(kSuccess, logon());
  // A string passed by reference: the handler replaces "hana" in the variable with the full
  // display name, whatever the case of the letters.
  vars_.push_back(stringv("hana"));
  OT_REFPAK* pak = ot_build_simple_refpak(ctx_, &vars_.back(), OB_NO_GROUP);
  paks_.push_back(pak);
  EXPECT_EQ(kSuccess, method(fnmailResolveRecipient, mail_, {OT_DATA_NODE{word(pak), 0x0D80, OT_STRING}}));
  EXPECT_STREQ("Hanako Suzuki", at<char>(vars_.back().value));
  OB_OBJECT* r = recipient("taro", "", 0);
  // Given a structure, the method fills in the address as well as the name, with the prefix
  // "SMTP:".
  EXPECT_EQ(kSuccess, method(fnmailResolveRecipient, mail_, {object_ref(r, KV_SYSCLASS_MAILRECIPIENT), boolean(true)}));
  EXPECT_EQ("Taro Yamada", text(r, 2));
  EXPECT_EQ("SMTP:taro@example.jp", text(r, 3));
  OB_OBJECT* unknown = recipient("nobody", "", 0);
  EXPECT_EQ(kFailure, method(fnmailResolveRecipient, mail_, {object_ref(unknown, KV_SYSCLASS_MAILRECIPIENT)}));
  // A name that does not resolve must leave the structure as it was.
  EXPECT_EQ("nobody", text(unknown, 2));
  EXPECT_EQ(kUserAbort, method(fnmailRecipientDetails, mail_, {object_value(r)}));
  EXPECT_EQ(kUserAbort, method(fnmailAddress, mail_, {}));
}

TEST_F(MailSessionTest, TheApplicationsEndLogsOffEverySession) {
  OB_OBJECT* second = make(KV_SYSCLASS_MAILSESSION);
  ASSERT_EQ(kSuccess, logon());
  ASSERT_EQ(kSuccess, logon(second));
  const LHANDLE a = handle_of(mail_), b = handle_of(second);
  // Equal handles would let the checks below pass with only one session really closed.
  ASSERT_NE(a, b);
  ASSERT_NE(rt_.mail_library, nullptr);
  EXPECT_EQ(2u, shlist_get_count(rt_.mail_library->open_sessions));
  fnmailLogoffAll(&rt_);
  EXPECT_EQ(rt_.mail_library, nullptr);
  // Both handles are gone from the provider.
  for (LHANDLE h : {a, b}) EXPECT_EQ((ULONG)MAPI_E_INVALID_SESSION, MAPILogoff(h, 0, 0, 0));
  EXPECT_EQ(1, FN_MailIsAvailable(0));
}

// The send dialog of a file opens for an object of a session with a window
// layer only; without one nothing is sent.
TEST_F(MailSessionTest, AFileIsMailedOnlyFromASessionWithAWindowLayer) {
  struct Asked {
    // Static, so that it can be passed as a plain callback; the vector to fill arrives through the
    // seen pointer. Answering IDCANCEL keeps the dialog from sending anything.
    static int CALLBACK record(LPCSTR, LPCSTR text, UINT, void* seen) {
      static_cast<std::vector<std::string>*>(seen)->push_back(text);
      return IDCANCEL;
    }
  };
  std::vector<std::string> asked;
  kvplat_set_responder(Asked::record, &asked);
  FN_MailWithAttachment(mail_, nullptr, "C:\\reports\\june.txt");
  EXPECT_EQ((std::vector<std::string>{"Send documents"}), asked);
  ctx_->window_context = nullptr;
  FN_MailWithAttachment(mail_, nullptr, "C:\\reports\\june.txt");
  // The window layer is put back first, so that in the next two calls only the null object and
  // then the null file name can be what stops the dialog.
  ctx_->window_context = &rt_;
  FN_MailWithAttachment(nullptr, nullptr, "C:\\reports\\june.txt");
  FN_MailWithAttachment(mail_, nullptr, nullptr);
  // Removed before asked goes out of scope, as the responder holds a pointer to it.
  kvplat_set_responder(nullptr, nullptr);
  // Still the one question from the first call: none of the three later calls asked.
  EXPECT_EQ(1u, asked.size());
}

TEST_F(MailSessionTest, ProtectedSessionsAreRefused) {
  expect_refusals({{fnmailAddress, "mailAddress"},
                   {fnmailDeleteMessage, "mailDeleteMessage"},
                   {fnmailGetMessages, "mailGetMessage"},
                   {fnmailHandle, "mailHandle"},
                   {fnmailLogoff, "mailLogoff"},
                   {fnmailLogon, "mailLogon"},
                   {fnmailReadMessage, "mailReadMessage"},
                   {fnmailRecipientDetails, "mailRecipientDetails"},
                   {fnmailResolveRecipient, "mailResolveRecipient"},
                   {fnmailSend, "mailSend"},
                   {fnmailSaveMessage, "mailSaveMessage"}});
  // The refusals come before the mail library is set up, so no record has been left on the
  // context.
  EXPECT_EQ(nullptr, rt_.mail_library);
}

}  // namespace
