// The mail provider over the folders of a profile: logons and the ownership
// check, messages sent into the outbox as Python's email package reads
// them, inbox messages written by Python found, read and marked, saving,
// deleting, names resolved through the address book, and the dialogs the
// responder answers.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kvplat_base.h"
#include "kvplat_responder.h"
#include "mail_folders.h"
#include "mapi.h"
#include "textcodec.h"
#include "winuser.h"

namespace fs = std::filesystem;

namespace {

// Each MailTest case gets its own temporary root with a profile, an address book, an inbox and an
// outbox, so the cases share nothing on disk. They call the exported functions with CP932 strings
// and check the outcome from the other side, where Python reads what was sent and writes what is
// to be found. The fixture keeps the session that logon opens, because ids walks the inbox with it
// and TearDown closes it. The test at the end needs no session and hands raw message text straight
// to parse and compose.
std::string cp932(const std::string& utf8) { return kvplat::text::utf8_to_cp932(utf8); }

// Answers each dialog with OK. Without a responder the send dialog takes its default button,
// Cancel.
int CALLBACK answer_ok(LPCSTR, LPCSTR, UINT, void*) { return IDOK; }

class MailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name into its argument, so this has to be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/kvmapiXXXXXX";
    root_ = mkdtemp(pattern);
    setenv("KVROOT", root_.c_str(), 1);
    // Has to follow the change of KVROOT, so that settings from the root of an earlier test are
    // not used for this one.
    kvplat_reset_settings();
    // The address book has one name and address per line, split by a tab. Two names start with
    // "Hana", which the ambiguous cases below depend on, and there is no Jiro in it.
    folders_ = std::make_unique<mailtest::Folders>(
        root_, "Taro Yamada\ttaro@example.jp\nHanako Suzuki\thanako@example.jp\nHanabi Club\tclub@example.jp\n");
    inbox_ = folders_->inbox;
    outbox_ = folders_->outbox;
  }
  // The logoff comes before the folders go, as it has files of its own to delete. A test that logs
  // off by itself must set session_ back to 0, or the session is closed twice.
  void TearDown() override {
    kvplat_set_responder(nullptr, nullptr);
    if (session_) MAPILogoff(session_, 0, 0, 0);
    folders_.reset();
    fs::remove_all(root_);
    kvplat_reset_settings();
  }
  // A failed logon is recorded but does not stop the test, which then goes on with a handle of 0.
  LHANDLE logon() {
    LHANDLE h = 0;
    EXPECT_EQ((ULONG)SUCCESS_SUCCESS, MAPILogon(0, (LPSTR) "", (LPSTR) "", MAPI_LOGON_UI, 0, &h));
    session_ = h;
    return h;
  }
  // Sorted, because a directory is listed in no particular order.
  std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> out = folders_->files_in(dir);
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string python_read(const std::string& file) { return mailtest::python_read(file); }
  // The ASSERT leaves just this helper; the calling test runs on with the failure recorded.
  void python_write(const std::vector<std::string>& entries) { ASSERT_EQ("", mailtest::python_write(inbox_, entries)); }
  // Walks the inbox as a mail program does, passing each id found as the seed of the next call,
  // and insists that the walk ends with MAPI_E_NO_MESSAGES and not with another error. The order
  // is left as MAPIFindNext gives it, so callers can check that too.
  std::vector<std::string> ids(FLAGS flags = 0, const char* type = "") {
    std::vector<std::string> out;
    char id[64] = "";
    std::string seed;
    ULONG answer;
    while ((answer = MAPIFindNext(session_, 0, (LPSTR)type, (LPSTR)seed.c_str(), flags, 0, id)) == SUCCESS_SUCCESS) {
      out.push_back(id);
      seed = id;
    }
    EXPECT_EQ((ULONG)MAPI_E_NO_MESSAGES, answer);
    return out;
  }
  std::string root_, inbox_, outbox_;
  std::unique_ptr<mailtest::Folders> folders_;
  LHANDLE session_ = 0;
};

TEST_F(MailTest, ALogonNeedsAProfile) {
  // A value no logon has set; finding it again at the end shows that failed logons leave the
  // caller's handle alone.
  LHANDLE h = 77;
  EXPECT_EQ((ULONG)MAPI_E_LOGIN_FAILURE, MAPILogon(0, (LPSTR) "home", (LPSTR) "", 0, 0, &h));
  // Without the settings file there is no default profile either, and allowing a dialog doesn't
  // help.
  fs::remove(root_ + "/mail.ini");
  EXPECT_EQ((ULONG)MAPI_E_LOGIN_FAILURE, MAPILogon(0, (LPSTR) "", (LPSTR) "", MAPI_LOGON_UI, 0, &h));
  EXPECT_EQ(77u, h);
}

TEST_F(MailTest, ALogonRefusesFoldersSomeoneElseCanWriteTo) {
  // Write permission for the group (0720) or for others (0702) is enough to refuse the logon, and
  // the cur folder inside the inbox counts as well. Permission to read, as in 0755, is accepted.
  struct Case {
    std::string path;
    mode_t mode;
    ULONG answer;
  } cases[] = {
      {inbox_, 0777, MAPI_E_LOGIN_FAILURE}, {inbox_, 0720, MAPI_E_LOGIN_FAILURE},
      {outbox_, 0702, MAPI_E_LOGIN_FAILURE}, {inbox_ + "/cur", 0777, MAPI_E_LOGIN_FAILURE},
      {inbox_, 0755, SUCCESS_SUCCESS},      {inbox_, 0700, SUCCESS_SUCCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.mode));
    chmod(c.path.c_str(), c.mode);
    LHANDLE h = 0;
    EXPECT_EQ(c.answer, MAPILogon(0, (LPSTR) "work", (LPSTR) "secret", 0, 0, &h));
    if (h) {
      EXPECT_EQ((ULONG)SUCCESS_SUCCESS, MAPILogoff(h, 0, 0, 0));
    }
    // Put back after each case, so that the next one is judged by its own folder alone.
    chmod(c.path.c_str(), 0700);
  }
  // Giving a folder to another user takes root, so an ordinary run leaves this part out. The mode
  // is still 0700 here, which makes the owner the sole reason for the refusal.
  if (geteuid() == 0) {
    ASSERT_EQ(0, chown(inbox_.c_str(), 4242, 4242));
    LHANDLE h = 0;
    EXPECT_EQ((ULONG)MAPI_E_LOGIN_FAILURE, MAPILogon(0, (LPSTR) "work", (LPSTR) "", 0, 0, &h));
    ASSERT_EQ(0, chown(inbox_.c_str(), 0, 0));
  }
  EXPECT_EQ((ULONG)MAPI_E_INVALID_SESSION, MAPILogoff(999999, 0, 0, 0));
}

TEST_F(MailTest, ASentMessageReadsTheSameInPython) {
  const LHANDLE h = logon();
  const std::string attachment_path = root_ + "/report.bin";
  // The length is given because the data starts with a NUL, which would otherwise end the string
  // at once. The CR LF and the bytes above 0x7F would show any text conversion on the way.
  const std::string bytes("\x00\x01\xFF\r\n\x80 binary", 13);
  std::ofstream(attachment_path, std::ios::binary) << bytes;
  // These are 35 characters of three UTF-8 bytes each, 105 bytes or 140 in Base64. An encoded word
  // may have 75 characters, so the subject has to be split, and a split inside a character would
  // spoil what Python reads.
  std::string subject = cp932("会議の議事録について（第２回）長い件名が複数の符号化語に分かれるように");
  std::string body = cp932("山田様\r\nお世話になっております。\r\n");
  std::string name_to = cp932("山田 太郎"), file_name = cp932("議事録.bin");
  // Each recipient takes a different way through: an address with the SMTP: prefix, a name alone
  // that the address book completes, a name with quotes to be escaped, and a name equal to its
  // address, which Python then sees as having no name.
  MapiRecipDesc recips[] = {
      {0, MAPI_TO, (LPSTR)name_to.c_str(), (LPSTR) "SMTP:taro@example.jp", 0, nullptr},
      {0, MAPI_TO, (LPSTR) "Hanako", (LPSTR) "", 0, nullptr},
      {0, MAPI_CC, (LPSTR) "Club \"H\"", (LPSTR) "club@example.jp", 0, nullptr},
      {0, MAPI_BCC, (LPSTR) "boss@example.jp", (LPSTR) "boss@example.jp", 0, nullptr},
  };
  MapiFileDesc file{0, 0, (ULONG)-1, (LPSTR)attachment_path.c_str(), (LPSTR)file_name.c_str(), nullptr};
  MapiMessage m{0, (LPSTR)subject.c_str(), (LPSTR)body.c_str(), nullptr, nullptr, nullptr, 0, nullptr, 4, recips, 1,
                &file};
  ASSERT_EQ((ULONG)SUCCESS_SUCCESS, MAPISendMail(h, 0, &m, 0, 0));
  const std::vector<std::string> sent = files_in(outbox_ + "/new");
  ASSERT_EQ(1u, sent.size());
  EXPECT_TRUE(files_in(outbox_ + "/tmp").empty());
  std::ostringstream hex;
  // The reader prints attachments as hex digits, so the expected bytes are spelled the same way.
  // The unsigned type matters: a signed 0xFF would shift to a negative index.
  for (unsigned char c : bytes) hex << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
  EXPECT_EQ("from\t\"Jiro Sato <jiro@example.jp>\"\n"
            "to\t\"山田 太郎 <taro@example.jp>\"\n"
            "to\t\"Hanako Suzuki <hanako@example.jp>\"\n"
            "cc\t\"Club \\\"H\\\" <club@example.jp>\"\n"
            "bcc\t\" <boss@example.jp>\"\n"
            "subject\t\"会議の議事録について（第２回）長い件名が複数の符号化語に分かれるように\"\n"
            "body\t\"山田様\\r\\nお世話になっております。\\r\\n\"\n"
            "attachment\t\"議事録.bin\"\t" +
                hex.str() + "\n",
            python_read(sent[0]));
}

TEST_F(MailTest, SendingWithoutARecipientOrAnAttachmentFails) {
  const LHANDLE h = logon();
  // Neither in the address book nor given with an address, so there is nothing to send to.
  MapiRecipDesc nobody{0, MAPI_TO, (LPSTR) "Nobody", (LPSTR) "", 0, nullptr};
  MapiRecipDesc someone{0, MAPI_TO, (LPSTR) "x", (LPSTR) "x@example.jp", 0, nullptr};
  const std::string missing_path = root_ + "/none.bin";
  MapiFileDesc missing{0, 0, 0, (LPSTR)missing_path.c_str(), nullptr, nullptr};
  // The last case is used again after the loop by its index, 3, so new cases belong behind it.
  struct Case {
    MapiMessage m;
    FLAGS flags;
    ULONG answer;
  } cases[] = {
      {{0, (LPSTR) "s", (LPSTR) "b", nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr}, 0,
       MAPI_E_UNKNOWN_RECIPIENT},
      {{0, (LPSTR) "s", (LPSTR) "b", nullptr, nullptr, nullptr, 0, nullptr, 1, &nobody, 0, nullptr}, 0,
       MAPI_E_UNKNOWN_RECIPIENT},
      {{0, (LPSTR) "s", (LPSTR) "b", nullptr, nullptr, nullptr, 0, nullptr, 1, &someone, 1, &missing}, 0,
       MAPI_E_ATTACHMENT_NOT_FOUND},
      // The send dialog, answered with its default button (Cancel).
      {{0, (LPSTR) "s", (LPSTR) "b", nullptr, nullptr, nullptr, 0, nullptr, 1, &someone, 0, nullptr}, MAPI_DIALOG,
       MAPI_USER_ABORT},
  };
  for (Case& c : cases) EXPECT_EQ(c.answer, MAPISendMail(h, 0, &c.m, c.flags, 0));
  EXPECT_TRUE(files_in(outbox_ + "/new").empty());
  EXPECT_EQ((ULONG)MAPI_USER_ABORT, MAPISendDocuments(0, (LPSTR) ";", (LPSTR) "", (LPSTR) "", 0));
  // Set after the loop, as the dialog case there needs the default answer. The message that was
  // cancelled before now goes out, which shows that the dialog alone had stopped it.
  kvplat_set_responder(answer_ok, nullptr);
  EXPECT_EQ((ULONG)SUCCESS_SUCCESS, MAPISendMail(h, 0, &cases[3].m, MAPI_DIALOG, 0));
  EXPECT_EQ(1u, files_in(outbox_ + "/new").size());
}

TEST_F(MailTest, InboxMessagesWrittenByPythonAreFoundReadAndMarked) {
  const LHANDLE h = logon();
  // The fields between the bars are file, sender, recipients, subject and body, then optionally
  // the name and the hex bytes of an attachment. The first and third messages lie in new and are
  // unread; the S in the second one's file name marks it as seen.
  python_write({"new/1001.a|Taro Yamada <taro@example.jp>|jiro@example.jp|最初|one",
                "cur/1002.b:2,S|hanako@example.jp|jiro@example.jp|second|two",
                "new/1003.c|\"Club\" <club@example.jp>|Jiro <jiro@example.jp>, x@example.jp|添付|three|図.png|"
                "89504e470d0a1a0a00ff"});
  // The messages come in the order of their ids, although the middle one lies in another folder
  // than its neighbours.
  EXPECT_EQ((std::vector<std::string>{"1001.a", "1002.b", "1003.c"}), ids());
  EXPECT_EQ((std::vector<std::string>{"1001.a", "1003.c"}), ids(MAPI_UNREAD_ONLY));

  MapiMessage* m = nullptr;
  ASSERT_EQ((ULONG)SUCCESS_SUCCESS, MAPIReadMail(h, 0, (LPSTR) "1003.c", MAPI_PEEK, 0, &m));
  EXPECT_EQ(cp932("添付"), m->lpszSubject);
  // The body was given as "three"; Python's email package ends the text with a newline.
  EXPECT_EQ("three\n", std::string(m->lpszNoteText));
  EXPECT_EQ("2026/12/01 09:30", std::string(m->lpszDateReceived));
  EXPECT_EQ((FLAGS)MAPI_UNREAD, m->flFlags);
  ASSERT_NE(m->lpOriginator, nullptr);
  EXPECT_EQ((ULONG)MAPI_ORIG, m->lpOriginator->ulRecipClass);
  EXPECT_STREQ("Club", m->lpOriginator->lpszName);
  EXPECT_STREQ("SMTP:club@example.jp", m->lpOriginator->lpszAddress);
  ASSERT_EQ(2u, m->nRecipCount);
  EXPECT_STREQ("Jiro", m->lpRecips[0].lpszName);
  // A recipient written without a name gets the address as its name, here without the SMTP:
  // prefix.
  EXPECT_STREQ("x@example.jp", m->lpRecips[1].lpszName);
  ASSERT_EQ(1u, m->nFileCount);
  EXPECT_EQ(cp932("図.png"), m->lpFiles[0].lpszFileName);
  std::string folder;
  {
    const std::string path = m->lpFiles[0].lpszPathName;
    // The record holds the path in CP932, so it is turned back into UTF-8 before the host opens
    // it.
    std::ifstream in(kvplat::text::cp932_to_utf8(path), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    // Ten bytes, counted out because one of them is a NUL; they are the hex digits given to
    // python_write above.
    EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n\x00\xff", 10), all.str());
    folder = fs::path(kvplat::text::cp932_to_utf8(path)).parent_path().string();
    struct stat st{};
    ASSERT_EQ(0, stat(folder.c_str(), &st));
    // The attachments are private to the user: the folder gives the group and others no access.
    EXPECT_EQ(0700u, st.st_mode & 0777);
  }
  EXPECT_EQ((ULONG)SUCCESS_SUCCESS, MAPIFreeBuffer(m));
  // MAPI_PEEK left 1003.c unread, so the list is the same as before the read.
  EXPECT_EQ((std::vector<std::string>{"1001.a", "1003.c"}), ids(MAPI_UNREAD_ONLY));

  // Reading the envelope without MAPI_PEEK is enough to mark the message. Its file then moves from
  // new to cur and gets the suffix ":2,S", while its id stays 1001.a.
  ASSERT_EQ((ULONG)SUCCESS_SUCCESS, MAPIReadMail(h, 0, (LPSTR) "1001.a", MAPI_ENVELOPE_ONLY, 0, &m));
  EXPECT_EQ(cp932("最初"), m->lpszSubject);
  EXPECT_STREQ("", m->lpszNoteText);
  EXPECT_STREQ("Taro Yamada", m->lpOriginator->lpszName);
  MAPIFreeBuffer(m);
  EXPECT_EQ((std::vector<std::string>{"1003.c"}), ids(MAPI_UNREAD_ONLY));
  EXPECT_TRUE(fs::exists(inbox_ + "/cur/1001.a:2,S"));

  EXPECT_EQ((ULONG)MAPI_E_INVALID_MESSAGE, MAPIReadMail(h, 0, (LPSTR) "nothing", 0, 0, &m));
  EXPECT_EQ((ULONG)SUCCESS_SUCCESS, MAPIDeleteMail(h, 0, (LPSTR) "1002.b", 0, 0));
  // The first delete removed the file, so the same id is now unknown.
  EXPECT_EQ((ULONG)MAPI_E_INVALID_MESSAGE, MAPIDeleteMail(h, 0, (LPSTR) "1002.b", 0, 0));
  EXPECT_EQ((std::vector<std::string>{"1001.a", "1003.c"}), ids());
  // The logoff takes the read attachments with it.
  EXPECT_EQ((ULONG)SUCCESS_SUCCESS, MAPILogoff(h, 0, 0, 0));
  // Keeps TearDown from logging off a second time.
  session_ = 0;
  EXPECT_FALSE(fs::exists(folder));
}

// Read as a file, the text is the first attachment, before the message's
// own unless they are suppressed; the envelope alone has neither.
TEST_F(MailTest, TheTextReadAsAFileIsTheFirstAttachment) {
  const LHANDLE h = logon();
  python_write({"new/1003.c|club@example.jp|jiro@example.jp|s|three|a.png|89504e47"});
  struct Case {
    FLAGS flags;
    std::vector<std::string> contents;  // of the files, in order
  } cases[] = {
      {MAPI_BODY_AS_FILE, {"three\n", "\x89PNG"}},
      {MAPI_BODY_AS_FILE | MAPI_SUPPRESS_ATTACH, {"three\n"}},
      {MAPI_BODY_AS_FILE | MAPI_ENVELOPE_ONLY, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    MapiMessage* m = nullptr;
    // MAPI_PEEK is added so that no case changes the message for the next one.
    ASSERT_EQ((ULONG)SUCCESS_SUCCESS, MAPIReadMail(h, 0, (LPSTR) "1003.c", c.flags | MAPI_PEEK, 0, &m));
    EXPECT_STREQ("", m->lpszNoteText);
    std::vector<std::string> contents;
    for (ULONG i = 0; i < m->nFileCount; ++i) {
      std::ifstream in(kvplat::text::cp932_to_utf8(m->lpFiles[i].lpszPathName), std::ios::binary);
      std::ostringstream all;
      all << in.rdbuf();
      contents.push_back(all.str());
    }
    EXPECT_EQ(c.contents, contents);
    // Two files come from the first case alone. The second is the message's own, and its file name
    // is the original one, without the number that the path on disk carries.
    if (m->nFileCount == 2) {
      EXPECT_STREQ("a.png", m->lpFiles[1].lpszFileName);
    }
    MAPIFreeBuffer(m);
  }
}

TEST_F(MailTest, AnEmptyInboxHasNoMessagesAndASavedOneAddsAFile) {
  const LHANDLE h = logon();
  // The empty id asks MAPISaveMail for a new message; the call fills it in, and the later calls
  // use it.
  char id[64] = "";
  EXPECT_EQ((ULONG)MAPI_E_NO_MESSAGES, MAPIFindNext(h, 0, (LPSTR) "", (LPSTR) "", 0, 0, id));
  MapiRecipDesc to{0, MAPI_TO, (LPSTR) "Taro", (LPSTR) "taro@example.jp", 0, nullptr};
  std::string subject = cp932("下書き");
  MapiMessage m{0, (LPSTR)subject.c_str(), (LPSTR) "draft", (LPSTR) "IPM.Draft", nullptr, nullptr,
                MAPI_RECEIPT_REQUESTED, nullptr, 1, &to, 0, nullptr};
  ASSERT_EQ((ULONG)SUCCESS_SUCCESS, MAPISaveMail(h, 0, &m, 0, 0, id));
  const std::vector<std::string> found = ids();
  ASSERT_EQ(1u, found.size());
  EXPECT_EQ(found[0], id);
  EXPECT_LE(strlen(id), 63u);
  EXPECT_TRUE(ids(0, "IPM.Note").empty());
  // Types are compared without regard to case, and the type asked for must match in full.
  EXPECT_EQ(found, ids(0, "ipm.draft"));
  m.lpszNoteText = (LPSTR) "second draft";
  // With the id filled in, the save replaces the message, so the list still holds that single id.
  ASSERT_EQ((ULONG)SUCCESS_SUCCESS, MAPISaveMail(h, 0, &m, 0, 0, id));
  EXPECT_EQ(found, ids());
  MapiMessage* read = nullptr;
  ASSERT_EQ((ULONG)SUCCESS_SUCCESS, MAPIReadMail(h, 0, id, 0, 0, &read));
  EXPECT_STREQ("second draft", read->lpszNoteText);
  EXPECT_EQ(subject, read->lpszSubject);
  EXPECT_STREQ("IPM.Draft", read->lpszMessageType);
  // The comparison is exact, so it also shows that a saved message does not count as unread.
  EXPECT_EQ((FLAGS)MAPI_RECEIPT_REQUESTED, read->flFlags);
  MAPIFreeBuffer(read);
  // A block can be freed once; the same pointer is refused the second time.
  EXPECT_EQ((ULONG)MAPI_E_FAILURE, MAPIFreeBuffer(read));
}

TEST_F(MailTest, NamesResolveThroughTheAddressBook) {
  const LHANDLE h = logon();
  // A null name marks a case that must fail. An address matches in any case, and the start of a
  // name is enough while it fits one entry: "hanak" is Hanako, but "Hana" also fits Hanabi Club.
  // Jiro is the profile's own user and not in the address book.
  struct Case {
    const char* text;
    FLAGS flags;
    ULONG answer;
    const char* name;
  } cases[] = {
      {"taro@example.jp", 0, SUCCESS_SUCCESS, "Taro Yamada"},
      {"TARO@EXAMPLE.JP", 0, SUCCESS_SUCCESS, "Taro Yamada"},
      {"hanak", MAPI_DIALOG, SUCCESS_SUCCESS, "Hanako Suzuki"},
      {"taro y", 0, SUCCESS_SUCCESS, "Taro Yamada"},
      {"Jiro", 0, MAPI_E_UNKNOWN_RECIPIENT, nullptr},
      {"", 0, MAPI_E_UNKNOWN_RECIPIENT, nullptr},
      {"Hana", 0, MAPI_E_AMBIGUOUS_RECIPIENT, nullptr},
      {"Hana", MAPI_DIALOG, MAPI_USER_ABORT, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MapiRecipDesc* r = nullptr;
    ASSERT_EQ(c.answer, MAPIResolveName(h, 0, (LPSTR)c.text, c.flags, 0, &r));
    // After a failure there is no record to look at or to free.
    if (!c.name) continue;
    EXPECT_STREQ(c.name, r->lpszName);
    EXPECT_EQ((ULONG)MAPI_TO, r->ulRecipClass);
    // The entry id is bytes with a length, so it is compared by ulEIDSize and not as a terminated
    // string.
    EXPECT_EQ(std::string(r->lpszAddress), std::string((const char*)r->lpEntryID, r->ulEIDSize));
    MAPIFreeBuffer(r);
  }
  ULONG n = 9;
  MapiRecipDesc* picked = nullptr;
  // No responder is set, so the address and details dialogs both end as if cancelled.
  EXPECT_EQ((ULONG)MAPI_USER_ABORT, MAPIAddress(h, 0, nullptr, 2, nullptr, 0, nullptr, 0, 0, &n, &picked));
  MapiRecipDesc taro{0, MAPI_TO, (LPSTR) "Taro", (LPSTR) "taro@example.jp", 0, nullptr};
  EXPECT_EQ((ULONG)MAPI_USER_ABORT, MAPIDetails(h, 0, &taro, MAPI_AB_NOMODIFY, 0));
  EXPECT_EQ((ULONG)MAPI_E_FAILURE, MAPIDetails(h, 0, nullptr, 0, 0));
}

}  // namespace

#include "mapi_local.h"

namespace {

// Files written by other mail programs: nested parts, quoted-printable in
// Shift_JIS, the extended file-name form, Q-encoded words in Latin-1 next to
// B-encoded UTF-8, quoted commas in address lists, dates.
TEST(MailFileTest, FilesOfOtherWritersRead) {
  // The second character of the text is half escaped and half plain, since its second Shift_JIS
  // byte is "{". The "=" at the end of that line is a soft break, which joins the x to it. The
  // HTML alternative must not get into the body.
  const std::string nested =
      "From: a@x.jp\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b1\"\n\n--b1\n"
      "Content-Type: multipart/alternative; boundary=b2\n\n--b2\n"
      "Content-Type: text/plain; charset=shift_jis\nContent-Transfer-Encoding: quoted-printable\n\n=93=FA=96{=\n"
      "x\n--b2\nContent-Type: text/html\n\n<p>no</p>\n--b2--\n\n--b1\n"
      "Content-Type: application/octet-stream; name=\"a.bin\"\n"
      "Content-Disposition: attachment; filename*=utf-8''%E5%9B%B3.bin\nContent-Transfer-Encoding: base64\n\n"
      "AAEC/w==\n--b1--\n";
  const kvmapi::Message m = kvmapi::parse(nested);
  EXPECT_EQ("日本x", m.body);
  ASSERT_EQ(1u, m.attachments.size());
  // The extended filename* form wins over the plain name "a.bin" in the content type.
  EXPECT_EQ("図.bin", m.attachments[0].file_name);
  EXPECT_EQ(std::string("\x00\x01\x02\xff", 4), m.attachments[0].bytes);

  const kvmapi::Message h = kvmapi::parse(
      "Subject: =?UTF-8?B?5Lya6K2w?=\r\n =?ISO-8859-1?Q?caf=E9_au_lait?= (=?x-unknown?B?AAAA?=)\r\n"
      "To: \"Sato, Jiro\" <jiro@x.jp>, plain@x.jp,\r\n =?UTF-8?B?5bGx55Sw?= <yamada@x.jp>\r\n"
      "Date: 1 Feb 2027 7:05:59 -0500\r\n\r\nline\r\n");
  // The line break and space between two encoded words are dropped, so nothing separates the kanji
  // from "café", while the underscores within a word become spaces. A word in an unknown charset
  // stays as written.
  EXPECT_EQ("会議café au lait (=?x-unknown?B?AAAA?=)", h.subject);
  ASSERT_EQ(3u, h.to.size());
  // The comma inside the quotes belongs to the name and doesn't split the list, which therefore
  // has three entries.
  EXPECT_EQ("Sato, Jiro", h.to[0].name);
  EXPECT_EQ("jiro@x.jp", h.to[0].address);
  EXPECT_EQ("plain@x.jp", h.to[1].name);
  EXPECT_EQ("山田", h.to[2].name);
  // The hour is padded to two digits and the seconds are dropped. The clock time is kept as the
  // sender wrote it: the -0500 is not applied.
  EXPECT_EQ("2027/02/01 07:05", h.date);
  EXPECT_EQ("line\r\n", h.body);
  for (const char* bad : {"", "Thu, 32 Jan 2026 10:00", "Mon, 01 Foo 2026 10:00", "garbage"})
    EXPECT_EQ("", kvmapi::received_date(bad)) << bad;
  // A text that looks like an encoded word is itself encoded when written.
  kvmapi::Message odd;
  odd.subject = "=?UTF-8?B?YQ==?=";
  odd.body = "b\n";
  // Written as it stands, the subject would be decoded on reading and come back as other text, so
  // the round trip proves that compose encoded it.
  EXPECT_EQ(odd.subject, kvmapi::parse(kvmapi::compose(odd)).subject);
}

}  // namespace
