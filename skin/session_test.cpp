// The document session driven as a day of work: edits, opens, saves, kills and restarts, with a
// clock and a timer the test moves by hand and scripted answers to every question.
#include "skin/session.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

#include "assets/builtin.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "raster/bmp.h"
#include "skin/commands.h"
#include "skin/compose.h"
#include "skin/project_file.h"
#include "skin/autosave.h"
#include "skin/test_autosave.h"
#include "skin/test_fixture.h"
#include "skin/test_ports.h"
#include "skin/test_zip.h"

namespace tw {
namespace {

using testing::FakeClock;
using testing::FakeTimer;

// Sorted because the tests compare the whole vector, and a directory listing comes in no promised
// order.
std::vector<std::string> Files(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::Entry& e : fs::List(folder)) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

// Full paths of the finished autosaves in name order. The folder must end in a slash, since names
// are simply appended. Temporaries (leading dot), locks (ending in .lock) and files set aside
// (starting with unreadable-) all fail one of the two name checks.
std::vector<std::string> Autosaves(const std::string& folder) {
  std::vector<std::string> found;
  for (const std::string& n : Files(folder)) {
    // The suffix is 8 characters long, so the size check comes before the subtraction, which would
    // wrap round on a shorter name.
    if (n.rfind("autosave", 0) == 0 && n.size() > 8 && n.compare(n.size() - 8, 8, ".taliwen") == 0) {
      found.push_back(folder + n);
    }
  }
  return found;
}

// A skin that differs from the stock one in a way the state shows: TrackName moved by dx.
SkinValue Moved(int dx) {
  // The tests count on the stock value being 10, so Moved(5) stands at 15 and Moved(-5) at 5.
  SkinValue v = DefaultSkin();
  v.state.ObjectLeft[TrackName] += dx;
  return v;
}

// One running copy of the program: its document over its own working folders, its session, and the
// ports a window would give it. All runs of a test share the autosave folder; each keeps its
// working folders in a folder of its own inside the test's, so that one killed leaves nothing
// outside it.
struct Copy {
  std::string work;
  Document document;
  testing::RecordingPanel panel;
  testing::RecordingLabel label;
  testing::ScriptedQuestion question;
  testing::ScriptedOpen open;
  testing::ScriptedSavePath save;
  testing::RecordingErrors errors;
  // A reference: the runs of a test share one time, while each has its own timer. Waiting on one
  // copy can therefore make another's timer overdue.
  FakeClock& clock;
  FakeTimer timer;
  std::unique_ptr<Session> session;

  Copy(FakeClock& c, const std::string& autosaveFolder, std::string folder) : work(std::move(folder)), clock(c), timer(&c) {
    SessionPorts p{&question, &open, &save, &errors, &clock, &timer, &panel};
    session = std::make_unique<Session>(document, p, autosaveFolder);
    fs::CreateFolders(work + "exe");
  }
  std::string Documents() const { return work + "docs/"; }
  void Start(bool offer = true) {
    ::setenv("TALIWEN_TEMP_ROOT", (work + "root/").c_str(), 1);
    session->StartUp(work + "exe/", Documents(), label);
    if (offer) session->OfferRecovery();
  }
  // Moves TrackName by dx as one step, as a nudge does.
  void Move(int dx) {
    session->Step(step::Move, [&] {
      document.state.ObjectLeft[TrackName] += dx;
      ComposeSkin(document);
    });
  }
  int Left() const { return document.state.ObjectLeft[TrackName]; }
  // Lets the fake clock run for ms, firing the timer when it is due.
  void Wait(std::int64_t ms) {
    const std::int64_t end = clock.now + ms;
    while (timer.due && *timer.due <= end) {
      clock.now = std::max(clock.now, *timer.due);
      timer.due.reset();
      session->AutosaveDue();
    }
    clock.now = end;
  }
};

struct SessionTest : ::testing::Test {
  testing::TempDir dir;
  FakeClock clock;
  std::string state = dir.path() + "state/taliwen/";
  std::vector<std::unique_ptr<Copy>> runs;

  Copy& NewRun() {
    // Named by the process too: a forked child's run never shares a folder with the parent's.
    const std::string work = dir.path() + "run-" + std::to_string(::getpid()) + "-" + std::to_string(runs.size()) + "/";
    runs.push_back(std::make_unique<Copy>(clock, state, work));
    return *runs.back();
  }
  Copy& Started(bool offer = true) {
    Copy& r = NewRun();
    r.Start(offer);
    return r;
  }
  // A run that lives in a child process and is killed there: no destructor, no close, its lock
  // freed by the kernel. Everything it made outside the state folder lies in the test's folder.
  void KilledRun(const std::function<void(Copy&)>& work) {
    std::fflush(nullptr);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipe[0]);
      Copy& r = Started();
      work(r);
      const std::string made = r.work + "\n" + r.document.folders.TempRoot + "\n";
      if (::write(pipe[1], made.data(), made.size()) != ssize_t(made.size())) ::_exit(3);
      ::kill(::getpid(), SIGKILL);
    }
    ::close(pipe[1]);
    std::string made;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipe[0], buf, sizeof buf)) > 0;) made.append(buf, std::size_t(n));
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_FALSE(made.empty());
    for (std::size_t at = 0, end; (end = made.find('\n', at)) != std::string::npos; at = end + 1) {
      EXPECT_EQ(made.compare(at, dir.path().size(), dir.path()), 0) << "the killed run left " << made.substr(at, end - at);
    }
  }
  void TearDown() override {
    for (auto& r : runs) {
      if (r->session) r->session->End(true);
    }
  }
};

// --- Open and New ask about unsaved changes ---------------------------------------------------

struct AskCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  enum { Open, OpenFile, New } command;
  Answer answer;
  // When false, the scripted save dialog has no answer to give, and the row OpenYesSaveCancelled
  // counts on that acting as a cancel.
  bool saveDialogConfirms;
  bool replaced;     // the other project (or the stock skin) is now shown
  bool earlierSaved; // the unsaved skin went into its project file
};

class OpenAndNewAsk : public SessionTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(OpenAndNewAsk, AsCloseDoes) {
  const AskCase& c = GetParam();
  Copy& r = Started();
  const std::string other = dir.path() + "b.taliwen";
  // The three skins can be told apart by one number: 5 in the other project, 10 in the stock skin,
  // 15 after the unsaved move.
  SaveProjectFile(other, Moved(-5));
  r.Move(5);
  ASSERT_TRUE(r.session->Unsaved());
  r.question.answers = {c.answer};
  // Given without an extension on purpose: the checks below look for the file with .taliwen added
  // by the save.
  const std::string mine = dir.path() + "a";
  if (c.saveDialogConfirms) r.save.answers = {mine};
  r.open.answers = {other};
  bool done = false;
  switch (c.command) {
    case AskCase::Open: done = r.session->OpenProject(); break;
    case AskCase::OpenFile: done = r.session->OpenProjectFile(other); break;
    case AskCase::New: done = r.session->NewProject(); break;
  }
  // Compares the whole list, so a second question in the same command fails as well as a missing
  // one.
  EXPECT_EQ(r.question.asked, std::vector<std::string>{std::string(kSaveQuestion)});
  EXPECT_EQ(done, c.replaced);
  const int shown = c.command == AskCase::New ? 10 : 5;
  EXPECT_EQ(r.Left(), c.replaced ? shown : 15);
  EXPECT_EQ(fs::IsFile(mine + ".taliwen"), c.earlierSaved);
  if (c.earlierSaved) {
    EXPECT_EQ(LoadProjectFile(mine + ".taliwen").state.ObjectLeft[TrackName], 15);
  }
  // Unsaved changes remain just where the command was called off: a replacing skin starts out
  // saved, whether opened or new.
  EXPECT_EQ(r.session->Unsaved(), !c.replaced && !c.earlierSaved);
  EXPECT_EQ(r.session->ProjectPath(), c.replaced ? (c.command == AskCase::New ? "" : other)
                                                 : (c.earlierSaved ? mine + ".taliwen" : ""));
}

// Cancel and a Yes whose save dialog is cancelled both call the command off. No drops the change
// and goes on; Yes with a confirmed save first writes 15 to the file, then goes on.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenAndNewAsk,
    ::testing::Values(AskCase{"OpenCancel", AskCase::Open, Answer::Cancel, false, false, false},
                      AskCase{"OpenNo", AskCase::Open, Answer::No, false, true, false},
                      AskCase{"OpenYes", AskCase::Open, Answer::Yes, true, true, true},
                      AskCase{"OpenYesSaveCancelled", AskCase::Open, Answer::Yes, false, false, false},
                      AskCase{"FileCancel", AskCase::OpenFile, Answer::Cancel, false, false, false},
                      AskCase{"FileNo", AskCase::OpenFile, Answer::No, false, true, false},
                      AskCase{"FileYes", AskCase::OpenFile, Answer::Yes, true, true, true},
                      AskCase{"NewCancel", AskCase::New, Answer::Cancel, false, false, false},
                      AskCase{"NewNo", AskCase::New, Answer::No, false, true, false},
                      AskCase{"NewYes", AskCase::New, Answer::Yes, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, NothingUnsavedNothingAsked) {
  Copy& r = Started();
  const std::string other = dir.path() + "b.taliwen";
  SaveProjectFile(other, Moved(-5));
  r.open.answers = {other};
  EXPECT_TRUE(r.session->OpenProject());
  // The project just opened counts as saved, so this asks nothing either.
  EXPECT_TRUE(r.session->NewProject());
  EXPECT_TRUE(r.question.asked.empty());
  EXPECT_FALSE(r.session->Unsaved());  // a new project is the skin of a fresh start
}

TEST_F(SessionTest, UndoPastAnOpenNeverSavesOneProjectIntoAnother) {
  Copy& r = Started();
  const std::string a = dir.path() + "a.taliwen", b = dir.path() + "b.taliwen";
  EXPECT_EQ(r.session->Title("T", "P"), "T");  // no project, nothing unsaved: the caption alone
  r.Move(5);
  r.save.answers = {a};
  ASSERT_TRUE(r.session->Save());
  r.Move(5);  // A unsaved at 20
  SaveProjectFile(b, Moved(-5));
  const Bytes bBytes = fs::ReadFile(b);
  r.question.answers = {Answer::No};
  r.open.answers = {b};
  ASSERT_TRUE(r.session->OpenProject());
  EXPECT_EQ(r.session->Title("T", "P"), "b.taliwen — P");

  r.session->Undo();
  EXPECT_EQ(r.Left(), 20);
  EXPECT_EQ(r.session->ProjectPath(), a);
  EXPECT_TRUE(r.session->Unsaved());
  EXPECT_EQ(r.session->Title("T", "P"), "a.taliwen* — P");
  ASSERT_TRUE(r.session->Save());
  EXPECT_EQ(LoadProjectFile(a).state.ObjectLeft[TrackName], 20);
  EXPECT_EQ(fs::ReadFile(b), bBytes);

  // Back to A as it was saved first: the file now holds the later skin, so it is unsaved.
  r.session->Undo();
  EXPECT_EQ(r.Left(), 15);
  EXPECT_TRUE(r.session->Unsaved());
  r.session->Redo();
  EXPECT_FALSE(r.session->Unsaved());
  r.session->Redo();
  EXPECT_EQ(r.session->ProjectPath(), b);
  EXPECT_FALSE(r.session->Unsaved());
  EXPECT_EQ(r.Left(), 5);

  // Save as renames the document, not the steps before it.
  r.save.answers = {dir.path() + "c"};
  ASSERT_TRUE(r.session->SaveAs());
  r.Move(1);
  r.session->Undo();
  EXPECT_EQ(r.session->ProjectPath(), dir.path() + "c.taliwen");
  EXPECT_FALSE(r.session->Unsaved());
}

// Open A, then another document, saved as A: the first document no longer matches its file.
TEST_F(SessionTest, AnotherDocumentSavedAsTheSameFileTakesTheSavedMark) {
  struct Case {
    const char* name;
    bool throughLink;  // the second save names A by a link to it
  };
  for (const Case c : {Case{"same path", false}, Case{"through a link", true}}) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir.path() + c.name + "/";
    fs::CreateDir(folder);
    const std::string a = folder + "a.taliwen", link = folder + "link.taliwen";
    SaveProjectFile(a, Moved(5));
    ASSERT_EQ(::symlink(a.c_str(), link.c_str()), 0);
    Copy& r = Started();
    ASSERT_TRUE(r.session->OpenProjectFile(a));
    EXPECT_FALSE(r.session->Unsaved());
    ASSERT_TRUE(r.session->NewProject());
    r.Move(3);
    r.save.answers = {c.throughLink ? link : a};
    ASSERT_TRUE(r.session->SaveAs());
    EXPECT_TRUE(r.question.replaceAsked.empty());  // this run read the file: nobody else changed it
    EXPECT_EQ(LoadProjectFile(a).state.ObjectLeft[TrackName], 13);
    r.session->Undo();  // the new project's stock skin
    r.session->Undo();  // the first document: A as it was opened, which the file no longer holds
    EXPECT_EQ(r.Left(), 15);
    EXPECT_EQ(r.session->ProjectPath(), a);
    EXPECT_TRUE(r.session->Unsaved());
    EXPECT_EQ(r.session->Title("T", "P"), "a.taliwen* — P");
    r.session->Redo();
    r.session->Redo();
    EXPECT_FALSE(r.session->Unsaved());
    r.session->End(true);
  }
}

// "Да" to the unsaved-changes question with a save that fails: nothing is let go.
TEST_F(SessionTest, ASaveThatFailsInsideTheQuestionKeepsEverything) {
  struct Case {
    const char* name;
    enum { Close, New, Open } command;
    bool readOnlyProject;  // the project file refuses the write; else the dialog names a missing folder
  };
  const std::vector<Case> cases = {{"close, missing folder", Case::Close, false}, {"close, read-only", Case::Close, true},
                                   {"new, missing folder", Case::New, false},     {"new, read-only", Case::New, true},
                                   {"open, missing folder", Case::Open, false},   {"open, read-only", Case::Open, true}};
  const std::string other = dir.path() + "other.taliwen";
  SaveProjectFile(other, Moved(-5));
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Copy& r = Started();
    const std::string project = dir.path() + "p" + std::to_string(n++) + ".taliwen";
    if (c.readOnlyProject) {
      r.save.answers = {project};
      ASSERT_TRUE(r.session->SaveAs());
      ASSERT_EQ(::chmod(project.c_str(), 0444), 0);  // the save refuses it for root too
    }
    r.Move(5);
    r.Wait(2000);
    ASSERT_TRUE(fs::IsFile(r.session->AutosavePath()));
    r.question.answers = {Answer::Yes};
    if (!c.readOnlyProject) r.save.answers = {dir.path() + "missing/p.taliwen"};
    bool done = true;
    switch (c.command) {
      case Case::Close: done = r.session->ConfirmDiscard(); break;
      case Case::New: done = r.session->NewProject(); break;
      case Case::Open: done = r.session->OpenProjectFile(other); break;
    }
    EXPECT_FALSE(done);
    EXPECT_EQ(r.errors.shown.size(), 1u);
    EXPECT_EQ(r.Left(), 15);
    EXPECT_TRUE(r.session->Unsaved());
    ASSERT_TRUE(fs::IsFile(r.session->AutosavePath()));
    EXPECT_EQ(LoadProjectFile(r.session->AutosavePath()).state.ObjectLeft[TrackName], 15);
    EXPECT_FALSE(fs::IsFile(dir.path() + "missing/p.taliwen"));
    if (c.readOnlyProject) {
      EXPECT_EQ(LoadProjectFile(project).state.ObjectLeft[TrackName], 10);
    }
    r.session->End(true);
  }
}

// --- Two copies and one file ------------------------------------------------------------------

// What may happen to the project on disk between this run's open and its save.
struct DiskChangeCase {
  const char* name;
  enum { None, SavedByAnotherCopy, SizeOnly, InodeOnly, TimeOnly, Removed } change;
  bool asked;
};
void PrintTo(const DiskChangeCase& c, std::ostream* os) { *os << c.name; }

class ASaveOverAChangedFile : public SessionTest, public ::testing::WithParamInterface<DiskChangeCase> {};

TEST_P(ASaveOverAChangedFile, Asks) {
  const DiskChangeCase& c = GetParam();
  const std::string p = dir.path() + "P.taliwen";
  SaveProjectFile(p, Moved(5));
  Copy& a = Started();
  Copy& b = Started();
  ASSERT_TRUE(a.session->OpenProjectFile(p));
  b.question.answers = {Answer::Yes};  // open it although the other copy shows it
  ASSERT_TRUE(b.session->OpenProjectFile(p));
  ASSERT_EQ(b.question.asked.size(), 1u);

  struct stat before {};
  ASSERT_EQ(::stat(p.c_str(), &before), 0);
  auto keepTime = [&] {
    const struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
  };
  switch (c.change) {
    case DiskChangeCase::None: break;
    case DiskChangeCase::SavedByAnotherCopy:
      a.Move(2);
      ASSERT_TRUE(a.session->Save());
      EXPECT_TRUE(a.question.replaceAsked.empty());
      break;
    case DiskChangeCase::SizeOnly: {
      // Written in place (the same file) with one byte more, the time put back.
      Bytes bytes = fs::ReadFile(p);
      bytes.push_back(0);
      const int fd = ::open(p.c_str(), O_WRONLY | O_TRUNC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
      ::close(fd);
      keepTime();
      break;
    }
    case DiskChangeCase::InodeOnly: {
      // Replaced by another file of the same size and time.
      const std::string tmp = dir.path() + "other";
      fs::WriteFileReplacing(tmp, fs::ReadFile(p));
      ASSERT_EQ(::rename(tmp.c_str(), p.c_str()), 0);
      keepTime();
      break;
    }
    case DiskChangeCase::TimeOnly: {
      struct timespec later = before.st_mtim;
      if (++later.tv_nsec == 1000000000) later.tv_nsec = 0, ++later.tv_sec;
      const struct timespec times[2] = {{0, UTIME_OMIT}, later};
      ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
      break;
    }
    case DiskChangeCase::Removed: ASSERT_TRUE(fs::RemoveFile(p)); break;
  }
  const Bytes onDisk = fs::IsFile(p) ? fs::ReadFile(p) : Bytes();

  b.Move(7);
  EXPECT_EQ(b.session->Save(), !c.asked);  // "Отмена"
  if (c.asked) {
    EXPECT_EQ(b.question.replaceAsked, std::vector<std::string>{p + "\n\n" + std::string(kChangedOnDiskQuestion)});
    EXPECT_EQ(fs::ReadFile(p), onDisk);
    EXPECT_TRUE(b.session->Unsaved());
  } else {
    EXPECT_TRUE(b.question.replaceAsked.empty());
    EXPECT_EQ(LoadProjectFile(p).state.ObjectLeft[TrackName], 22);
    EXPECT_FALSE(b.session->Unsaved());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ASaveOverAChangedFile,
    ::testing::Values(DiskChangeCase{"Unchanged", DiskChangeCase::None, false},
                      DiskChangeCase{"SavedByAnotherCopy", DiskChangeCase::SavedByAnotherCopy, true},
                      DiskChangeCase{"SizeOnly", DiskChangeCase::SizeOnly, true},
                      DiskChangeCase{"ReplacedSameSizeAndTime", DiskChangeCase::InodeOnly, true},
                      DiskChangeCase{"TimeOnlyByANanosecond", DiskChangeCase::TimeOnly, true},
                      DiskChangeCase{"RemovedMeanwhile", DiskChangeCase::Removed, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, TheAnswersToAChangedFile) {
  struct Case {
    const char* name;
    ReplaceFileAnswer answer;
  };
  int n = 0;
  for (const Case c : {Case{"Заменить", ReplaceFileAnswer::Replace}, Case{"Сохранить как", ReplaceFileAnswer::SaveAs},
                       Case{"Отмена", ReplaceFileAnswer::Cancel}}) {
    SCOPED_TRACE(c.name);
    const std::string p = dir.path() + "P" + std::to_string(n) + ".taliwen";
    const std::string q = dir.path() + "Q" + std::to_string(n++) + ".taliwen";
    SaveProjectFile(p, Moved(5));
    Copy& a = Started();
    Copy& b = Started();
    ASSERT_TRUE(a.session->OpenProjectFile(p));
    b.question.answers = {Answer::Yes};
    ASSERT_TRUE(b.session->OpenProjectFile(p));
    a.Move(2);
    ASSERT_TRUE(a.session->Save());
    b.Move(7);
    b.question.replaceAnswers = {c.answer};
    b.save.answers = {q};
    const bool saved = b.session->Save();
    EXPECT_EQ(b.question.replaceAsked.size(), 1u);
    EXPECT_EQ(saved, c.answer != ReplaceFileAnswer::Cancel);
    EXPECT_EQ(b.save.shown, c.answer == ReplaceFileAnswer::SaveAs ? 1 : 0);
    EXPECT_EQ(LoadProjectFile(p).state.ObjectLeft[TrackName], c.answer == ReplaceFileAnswer::Replace ? 22 : 17);
    EXPECT_EQ(fs::IsFile(q), c.answer == ReplaceFileAnswer::SaveAs);
    if (fs::IsFile(q)) {
      EXPECT_EQ(LoadProjectFile(q).state.ObjectLeft[TrackName], 22);
    }
    EXPECT_EQ(b.session->ProjectPath(), c.answer == ReplaceFileAnswer::SaveAs ? q : p);
    EXPECT_EQ(b.session->Unsaved(), c.answer == ReplaceFileAnswer::Cancel);
    if (c.answer == ReplaceFileAnswer::Replace) {
      // B's own save is no change to B; A is asked in its turn.
      b.Move(1);
      EXPECT_TRUE(b.session->Save());
      EXPECT_EQ(b.question.replaceAsked.size(), 1u);
      a.Move(1);
      EXPECT_FALSE(a.session->Save());
      EXPECT_EQ(a.question.replaceAsked.size(), 1u);
    }
    a.session->End(true);
    b.session->End(true);
  }
}

TEST_F(SessionTest, AProjectAnotherCopyShowsIsToldAtOpenAndAtSaveAs) {
  const std::string p = dir.path() + "P.taliwen", q = dir.path() + "Q.taliwen";
  SaveProjectFile(p, Moved(5));
  SaveProjectFile(q, Moved(-5));
  Copy& a = Started();
  ASSERT_TRUE(a.session->OpenProjectFile(p));
  Copy& b = Started();
  const std::string asked = "Проект \"P.taliwen\" открыт в другой копии программы. Открыть его и здесь?";
  // "Нет": nothing opens; the menu's open asks the same.
  EXPECT_FALSE(b.session->OpenProjectFile(p));
  b.open.answers = {p};
  EXPECT_FALSE(b.session->OpenProject());
  EXPECT_EQ(b.question.asked, (std::vector<std::string>{asked, asked}));
  EXPECT_EQ(b.Left(), 10);
  EXPECT_TRUE(b.session->ProjectPath().empty());
  // A link to it is the same file.
  const std::string link = dir.path() + "link.taliwen";
  ASSERT_EQ(::symlink(p.c_str(), link.c_str()), 0);
  b.question.answers = {Answer::No};
  EXPECT_FALSE(b.session->OpenProjectFile(link));
  EXPECT_EQ(b.question.asked.size(), 3u);

  // Saved as over the file A shows, which B never read: asked, "Отмена" keeps A's file.
  const Bytes aBytes = fs::ReadFile(p);
  b.Move(7);
  b.save.answers = {p};
  EXPECT_FALSE(b.session->SaveAs());
  EXPECT_EQ(b.question.replaceAsked, std::vector<std::string>{p + "\n\n" + std::string(kShownElsewhereQuestion)});
  EXPECT_EQ(fs::ReadFile(p), aBytes);

  // A moves on to another project: P is no longer shown anywhere.
  ASSERT_TRUE(a.session->OpenProjectFile(q));
  b.save.answers = {p};
  EXPECT_TRUE(b.session->SaveAs());
  EXPECT_EQ(b.question.replaceAsked.size(), 1u);
  EXPECT_EQ(LoadProjectFile(p).state.ObjectLeft[TrackName], 17);
  // Now B shows P, and A is told when it opens it.
  a.question.answers = {Answer::Yes};
  EXPECT_TRUE(a.session->OpenProjectFile(p));
  EXPECT_EQ(a.question.asked, std::vector<std::string>{asked});
  // A closed copy shows nothing.
  b.session->End(true);
  Copy& c = Started();
  EXPECT_TRUE(c.session->OpenProjectFile(q));
  a.session->End(true);
  EXPECT_TRUE(c.session->OpenProjectFile(p));
  EXPECT_TRUE(c.question.asked.empty());
}

TEST_F(SessionTest, AKilledCopyNoLongerShowsItsProject) {
  const std::string p = dir.path() + "P.taliwen";
  SaveProjectFile(p, Moved(5));
  KilledRun([&](Copy& r) {
    if (!r.session->OpenProjectFile(p)) ::_exit(4);
  });
  auto marks = [&] {
    int n = 0;
    for (const std::string& f : Files(state)) n += f.rfind("open-", 0) == 0;
    return n;
  };
  EXPECT_EQ(marks(), 1);  // the kill left its file, not its lock
  Copy& r = Started();
  EXPECT_EQ(marks(), 0);  // start-up sweeps it
  EXPECT_TRUE(r.session->OpenProjectFile(p));
  EXPECT_TRUE(r.question.asked.empty());
  EXPECT_EQ(marks(), 1);
  r.session->End(true);
  EXPECT_EQ(marks(), 0);
}

// A project that came back with a recovered autosave: a change after that autosave was written is
// someone else's.
TEST_F(SessionTest, ARecoveredProjectAsksWhenItsFileChangedAfterTheAutosave) {
  for (const bool changedAfter : {false, true}) {
    SCOPED_TRACE(changedAfter ? "changed after" : "older");
    const std::string p = dir.path() + (changedAfter ? "after" : "older") + ".taliwen";
    SaveProjectFile(p, Moved(-5));
    const std::string name = std::string("autosave-1-") + (changedAfter ? "0000000a" : "0000000b") + ".taliwen";
    testing::LeaveAutosave(state, name, testing::AutosaveOf(Moved(5), name, p));
    const struct timespec written[2] = {{0, UTIME_OMIT}, {1800000000, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (state + name).c_str(), written, 0), 0);
    const struct timespec project[2] = {{0, UTIME_OMIT}, {1800000000, changedAfter ? 501 : 499}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), project, 0), 0);
    Copy& r = NewRun();
    r.question.recoveryAnswers = {RecoveryAnswer::Restore};
    r.Start();
    ASSERT_EQ(r.session->ProjectPath(), p);
    EXPECT_EQ(r.session->Save(), !changedAfter);
    EXPECT_EQ(r.question.replaceAsked.size(), changedAfter ? 1u : 0u);
    EXPECT_EQ(LoadProjectFile(p).state.ObjectLeft[TrackName], changedAfter ? 5 : 15);
    r.session->End(true);
  }
}

TEST_F(SessionTest, ARestoredProjectAnotherCopyShowsIsToldInThePanel) {
  const std::string p = dir.path() + "P.taliwen";
  SaveProjectFile(p, Moved(-5));
  const std::string name = "autosave-1-0000000c.taliwen";
  testing::LeaveAutosave(state, name, testing::AutosaveOf(Moved(5), name, p));
  Copy& a = Started();  // "Позже"
  ASSERT_TRUE(a.session->OpenProjectFile(p));
  Copy& r = NewRun();
  r.question.recoveryAnswers = {RecoveryAnswer::Restore};
  r.Start();
  ASSERT_EQ(r.session->ProjectPath(), p);
  EXPECT_NE(std::find(r.panel.lines.begin(), r.panel.lines.end(), "Проект P.taliwen открыт и в другой копии программы."),
            r.panel.lines.end());
}

// --- The autosave folder is the program's -----------------------------------------------------

TEST_F(SessionTest, NoProjectIsSavedIntoTheAutosaveFolder) {
  struct Case {
    const char* name;
    std::function<std::string(Copy&)> target;
  };
  fs::CreateDir(dir.path() + "elsewhere");
  const std::string linkToState = dir.path() + "elsewhere/state-link";
  const std::string oldName = "autosave-1-00000001.taliwen";
  const std::vector<Case> cases = {
      {"this run's own autosave", [](Copy& r) { return r.session->AutosavePath(); }},
      {"an old autosave's name", [&](Copy&) { return state + oldName; }},
      {"a new name there", [&](Copy&) { return state + "mine"; }},
      {"through a link to the folder", [&](Copy&) { return linkToState + "/mine.taliwen"; }},
  };
  testing::LeaveAutosave(state, oldName, testing::AutosaveOf(Moved(1), oldName));
  const Bytes old = fs::ReadFile(state + oldName);
  ASSERT_EQ(::symlink(state.c_str(), linkToState.c_str()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Copy& r = Started();  // the old autosave is offered: "Позже"
    r.Move(5);
    r.Wait(2000);
    const std::string autosave = r.session->AutosavePath();
    const std::string target = c.target(r);
    r.save.answers = {target, std::nullopt};
    EXPECT_FALSE(r.session->SaveAs());  // refused, then the dialog in the documents folder cancelled
    ASSERT_EQ(r.errors.shown.size(), 1u);
    EXPECT_EQ(r.errors.shown[0], "Проект нельзя сохранить в папку \"" + state +
                                     "\": в ней программа хранит свои автосохранения. Выберите другую папку (окно "
                                     "сохранения откроется в папке документов)");
    EXPECT_EQ(r.save.openedIn, std::vector<std::string>{r.Documents()});
    EXPECT_TRUE(r.session->Unsaved());
    EXPECT_EQ(LoadProjectFile(autosave).state.ObjectLeft[TrackName], 15);
    EXPECT_EQ(fs::ReadFile(state + oldName), old);
    EXPECT_FALSE(fs::IsFile(state + "mine.taliwen"));
    // The documents folder takes it; this run's autosave has done its work.
    fs::CreateFolders(r.Documents());
    r.save.answers = {target, r.Documents() + "mine"};
    EXPECT_TRUE(r.session->SaveAs());
    EXPECT_EQ(LoadProjectFile(r.Documents() + "mine.taliwen").state.ObjectLeft[TrackName], 15);
    EXPECT_EQ(r.session->ProjectPath(), r.Documents() + "mine.taliwen");
    EXPECT_FALSE(fs::IsFile(autosave));
    EXPECT_EQ(fs::ReadFile(state + oldName), old);
    r.session->End(true);
  }
}

TEST_F(SessionTest, AFileOfTheAutosaveFolderOpensWithoutItsName) {
  // An autosave opened as a project, and a restored one that names a project in that folder.
  Copy& r = Started();
  const std::string held = state + "autosave-2-00000002.taliwen";
  testing::LeaveAutosave(state, "autosave-2-00000002.taliwen", testing::AutosaveOf(Moved(5), "autosave-2-00000002.taliwen"));
  ASSERT_TRUE(r.session->OpenProjectFile(held));
  EXPECT_EQ(r.Left(), 15);
  EXPECT_TRUE(r.session->ProjectPath().empty());
  EXPECT_TRUE(r.session->Unsaved());
  r.session->End(true);
  EXPECT_TRUE(fs::IsFile(held));

  const std::string name = "autosave-3-00000003.taliwen";
  testing::LeaveAutosave(state, name, testing::AutosaveOf(Moved(4), name, state + "project.taliwen"));
  Copy& next = NewRun();
  next.question.recoveryAnswers = {RecoveryAnswer::Later, RecoveryAnswer::Restore};
  next.Start();
  ASSERT_EQ(next.Left(), 14);
  ASSERT_EQ(next.session->ProjectPath(), state + "project.taliwen");
  fs::CreateFolders(next.Documents());
  next.save.answers = {next.Documents() + "project"};
  EXPECT_TRUE(next.session->Save());
  EXPECT_EQ(next.errors.shown.size(), 1u);
  EXPECT_EQ(next.save.openedIn, std::vector<std::string>{next.Documents()});
  EXPECT_FALSE(fs::IsFile(state + "project.taliwen"));
  EXPECT_EQ(LoadProjectFile(next.Documents() + "project.taliwen").state.ObjectLeft[TrackName], 14);
}

// Recovery takes a file for an ended run's autosave only when its lock file is beside it and its
// content names it; anything else of such a name is the user's, and stays as it is.
TEST_F(SessionTest, RecoveryNeverTouchesAFileItDidNotWriteAsAnAutosave) {
  struct Case {
    const char* name;
    std::string file;
    std::function<void(const std::string& path)> make;
  };
  const std::vector<Case> cases = {
      {"a project under an old autosave's name", "autosave-5-00000005.taliwen",
       [](const std::string& path) {
         SaveProjectFile(path, Moved(5));
         fs::WriteFileReplacing(path + ".lock", std::string());
       }},
      {"another autosave copied to this name", "autosave-6-00000006.taliwen",
       [](const std::string& path) {
         fs::WriteFileReplacing(path, testing::AutosaveOf(Moved(6), "autosave-9-00000009.taliwen"));
         fs::WriteFileReplacing(path + ".lock", std::string());
       }},
      {"an autosave without its lock file", "autosave-7-00000007.taliwen",
       [](const std::string& path) { fs::WriteFileReplacing(path, testing::AutosaveOf(Moved(7), "autosave-7-00000007.taliwen")); }},
      {"the old single autosave's name", "autosave.taliwen",
       [](const std::string& path) {
         SaveProjectFile(path, Moved(8));
         fs::WriteFileReplacing(path + ".lock", std::string());
       }},
  };
  fs::CreateFolders(state, 0700);
  for (const Case& c : cases) c.make(state + c.file);
  std::map<std::string, Bytes> before;
  for (const std::string& f : Files(state)) before[f] = fs::ReadFile(state + f);
  for (int start = 0; start < 2; ++start) {
    Copy& r = NewRun();
    r.question.recoveryAnswers = {RecoveryAnswer::Delete, RecoveryAnswer::Delete, RecoveryAnswer::Delete};
    r.Start();
    EXPECT_TRUE(r.question.offers.empty());
    EXPECT_TRUE(r.errors.shown.empty());
    r.session->End(true);
  }
  std::map<std::string, Bytes> after;
  for (const std::string& f : Files(state)) after[f] = fs::ReadFile(state + f);
  EXPECT_EQ(after, before);
}

TEST_F(SessionTest, ThisRunsAutosaveReplacedByAnotherFileIsNotRemoved) {
  Copy& r = Started();
  r.Move(5);
  r.Wait(2000);
  const std::string autosave = r.session->AutosavePath();
  // Something else puts a file of its own under that name.
  const std::string tmp = dir.path() + "other.taliwen";
  SaveProjectFile(tmp, Moved(9));
  ASSERT_EQ(::rename(tmp.c_str(), autosave.c_str()), 0);
  const Bytes theirs = fs::ReadFile(autosave);
  r.session->Undo();  // nothing unsaved: this run's autosave would go
  r.session->End(true);
  ASSERT_TRUE(fs::IsFile(autosave));
  EXPECT_EQ(fs::ReadFile(autosave), theirs);
}

// --- The autosave -----------------------------------------------------------------------------

TEST_F(SessionTest, SteadyWorkIsAutosavedAtLeastEverySecond) {
  Copy& r = Started();
  const std::int64_t start = clock.now;
  // The time of the first change the autosave does not yet hold, -1 when there is none, and the
  // longest such wait seen.
  std::int64_t oldestUnheld = -1, longest = 0;
  int writes = 0;
  std::string lastBytes;
  // 20 s of nudges, one every 60 ms, each checked against what the autosave holds.
  while (clock.now - start < 20000) {
    // Walks from 10 up to 24, drops to 4 and climbs again, so a position returns after 21 moves.
    // About 17 moves fall between two autosaves, so neighbouring ones differ and the byte
    // comparison below counts each write.
    r.Move(r.Left() < 24 ? 1 : -20);
    if (oldestUnheld < 0) oldestUnheld = clock.now;
    for (int ms = 0; ms < 60; ms += 5) {
      r.Wait(5);
      const auto found = Autosaves(state);
      if (found.empty()) continue;
      const std::string bytes = [&] {
        const Bytes b = fs::ReadFile(found[0]);
        return std::string(b.begin(), b.end());
      }();
      if (bytes == lastBytes) continue;
      lastBytes = bytes;
      ++writes;
      // Moves happen only before the 5 ms polls, so the document has not changed since the write
      // just noticed and must equal the file.
      EXPECT_TRUE(LoadProjectFile(found[0]) == TakeSkin(r.document));
      longest = std::max(longest, clock.now - oldestUnheld);
      oldestUnheld = -1;
    }
  }
  EXPECT_LE(longest, Session::kAutosaveCeilingMs);
  // Moves 60 ms apart never leave a quiet 250 ms, so the ceiling decides. A write comes 1000 ms
  // after the first unheld move and the next move 20 ms later, giving a period of 1020 ms and
  // about 19 writes in 20 s.
  EXPECT_GE(writes, 18);
  // A pause writes sooner than the ceiling.
  r.Wait(2000);
  // The long wait before has flushed what was pending, so this move starts a fresh count and must
  // be in the file after the quiet time alone.
  r.Move(1);
  r.Wait(Session::kAutosaveQuietMs);
  EXPECT_TRUE(LoadProjectFile(Autosaves(state)[0]) == TakeSkin(r.document));
}

TEST_F(SessionTest, TheAutosaveFollowsTheSavedMark) {
  Copy& r = Started();
  EXPECT_TRUE(Autosaves(state).empty());
  r.Move(5);
  r.Wait(2000);
  ASSERT_EQ(Autosaves(state).size(), 1u);
  EXPECT_EQ(Autosaves(state)[0], r.session->AutosavePath());
  r.session->Undo();  // back to the skin of the start: nothing to keep
  // Checked without waiting: the file goes with the undo itself, not when the timer next fires.
  EXPECT_TRUE(Autosaves(state).empty());
  r.session->Redo();
  r.Wait(2000);
  r.save.answers = {dir.path() + "p"};
  ASSERT_TRUE(r.session->Save());
  EXPECT_TRUE(Autosaves(state).empty());
}

TEST_F(SessionTest, AClosedRunLeavesNothingAKilledOneLeavesItsAutosave) {
  {
    Copy& r = Started();
    r.Move(5);
    r.Wait(2000);
    r.session->End(true);  // closed by the user, who answered about the change
    EXPECT_TRUE(Files(state).empty());
  }
  {
    Copy& r = Started();
    r.Move(5);
    r.session->End(false);  // a termination signal before the autosave was due: written now
    ASSERT_EQ(Autosaves(state).size(), 1u);
    const std::string name = Autosaves(state)[0].substr(state.size());
    EXPECT_EQ(Files(state), (std::vector<std::string>{name, name + ".lock"}));  // the pair stays
    EXPECT_EQ(LoadProjectFile(Autosaves(state)[0]).state.ObjectLeft[TrackName], 15);
  }
}

TEST_F(SessionTest, AutosaveTroubleIsToldOnceAndItsEndToo) {
  fs::CreateDir(dir.path() + "state");
  fs::WriteFileReplacing(dir.path() + "state/taliwen", std::string("a file where the folder goes"));
  Copy& r = Started();
  ASSERT_EQ(r.panel.lines.size(), 1u);
  EXPECT_EQ(r.panel.lines[0].rfind("Автосохранение не удалось: ", 0), 0u) << r.panel.lines[0];
  r.Move(5);
  r.Wait(2000);
  r.Move(-3);
  r.Wait(2000);
  EXPECT_EQ(r.panel.lines.size(), 1u);
  EXPECT_EQ(r.session->Title("T", "P"), "без имени* — P (автосохранение не работает)");
  EXPECT_TRUE(r.errors.shown.empty());

  fs::RemoveFile(dir.path() + "state/taliwen");
  r.Move(5);
  r.Wait(2000);
  ASSERT_EQ(r.panel.lines.size(), 2u);
  EXPECT_EQ(r.panel.lines[1], "Автосохранение снова работает.");
  EXPECT_EQ(r.session->Title("T", "P"), "без имени* — P");
  EXPECT_EQ(LoadProjectFile(Autosaves(state)[0]).state.ObjectLeft[TrackName], 17);
}

TEST_F(SessionTest, WithNoHomeAtAllTheAutosaveSaysSo) {
  NewRun();
  Copy& r = *runs.back();
  // Replaces the session NewRun made, which was never started, by one with the same ports and no
  // autosave folder.
  r.session = std::make_unique<Session>(r.document, SessionPorts{&r.question, &r.open, &r.save, &r.errors, &clock, &r.timer, &r.panel},
                                        std::string());
  r.Start();
  ASSERT_EQ(r.panel.lines.size(), 1u);
  EXPECT_EQ(r.panel.lines[0], "Автосохранение не удалось: Автосохранение не ведётся: нет домашней папки");
}

TEST(AutosaveFolder, WithoutHomeTheUserDatabaseKnowsIt) {
  const char* home = std::getenv("HOME");
  const char* state = std::getenv("XDG_STATE_HOME");
  // Copied because the pointers from getenv may no longer be valid once the environment changes;
  // afterwards they only tell whether the variable was set.
  const std::string savedHome = home ? home : "", savedState = state ? state : "";
  ::unsetenv("HOME");
  ::unsetenv("XDG_STATE_HOME");
  const std::string folder = AutosaveFolder();
  struct passwd* pw = ::getpwuid(::geteuid());
  // Put back before the first assertion, since a failing ASSERT leaves the test at once and later
  // tests would run without a home.
  if (home) ::setenv("HOME", savedHome.c_str(), 1);
  if (state) ::setenv("XDG_STATE_HOME", savedState.c_str(), 1);
  ASSERT_TRUE(pw && pw->pw_dir && pw->pw_dir[0] == '/');
  EXPECT_EQ(folder, fs::WithSlash(pw->pw_dir) + ".local/state/taliwen/");
}

// --- Recovery ---------------------------------------------------------------------------------

TEST_F(SessionTest, TwoRunsKeepTwoAutosavesAndBothAreRecovered) {
  // Both alive: each its own autosave, neither offered to a third copy.
  Copy& one = Started();
  Copy& two = Started();
  one.Move(5);
  two.Move(7);
  one.Wait(2000);
  // The first copy's wait moved the shared clock past this copy's due time, so a wait of zero is
  // enough to fire its timer.
  two.Wait(0);
  ASSERT_EQ(Autosaves(state).size(), 2u);
  EXPECT_NE(one.session->AutosavePath(), two.session->AutosavePath());
  Copy& third = Started();
  // Both autosaves are on disk, but their runs are alive and hold the locks, so they are not left
  // ones.
  EXPECT_TRUE(third.question.offers.empty());
  third.session->End(true);
  one.session->End(true);
  two.session->End(true);
  ASSERT_TRUE(Files(state).empty());

  // Both killed.
  KilledRun([](Copy& r) {
    r.Move(5);
    r.Wait(2000);
  });
  KilledRun([](Copy& r) {
    // At its start this run is offered the autosave of the one killed before. No answer is
    // scripted, and the count of two below needs the offer to leave that file in place.
    r.Move(7);
    r.Wait(2000);
  });
  ASSERT_EQ(Autosaves(state).size(), 2u);
  // The names do not tell which run wrote which file, so the position is read back: it is 15 or
  // 17, and the other file holds the other.
  const std::string later = Autosaves(state)[0], earlier = Autosaves(state)[1];
  const int laterLeft = LoadProjectFile(later).state.ObjectLeft[TrackName];
  // The first entry leaves the access time alone; the second sets the modification time to 1000
  // seconds after the start of 1970, which the offer's date shows below.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, earlier.c_str(), times, 0), 0);  // written long ago: offered last

  Copy& next = NewRun();
  next.question.recoveryAnswers = {RecoveryAnswer::Restore};
  next.Start();
  ASSERT_EQ(next.question.offers.size(), 1u);  // one restored, the other waits for another start
  EXPECT_EQ(next.Left(), laterLeft);
  EXPECT_FALSE(fs::IsFile(later));
  EXPECT_TRUE(fs::IsFile(earlier));
  // Starts while the run before is still alive. That run's autosave now holds the restored skin
  // but is locked, so one offer remains.
  Copy& last = NewRun();
  last.question.recoveryAnswers = {RecoveryAnswer::Restore};
  last.Start();
  ASSERT_EQ(last.question.offers.size(), 1u);
  EXPECT_NE(last.question.offers[0].find("(записаны 01.01.1970 в "), std::string::npos) << last.question.offers[0];
  EXPECT_EQ(last.Left(), laterLeft == 15 ? 17 : 15);
  EXPECT_FALSE(fs::IsFile(earlier));
}

TEST_F(SessionTest, ASignalKeepsTheLastChangeAndTheNextStartOffersIt) {
  Copy& r = Started();
  r.Move(5);
  r.Wait(2000);
  r.Move(5);  // not yet due
  r.session->End(false);
  ASSERT_EQ(Autosaves(state).size(), 1u);
  // The lock went with the run; its file stays with the autosave, the mark of a run of ours.
  const std::string name = Autosaves(state)[0].substr(state.size());
  EXPECT_EQ(Files(state), (std::vector<std::string>{name, name + ".lock"}));
  Copy& next = NewRun();
  next.question.recoveryAnswers = {RecoveryAnswer::Restore};
  next.Start();
  EXPECT_EQ(next.Left(), 20);
}

struct RecoveryCase {
  const char* name;
  RecoveryAnswer answer;
  bool keptInPlace;  // the file is still there, under its name
  bool restored;
};

class RecoveryAnswers : public SessionTest, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(RecoveryAnswers, OnlyAnAnswerTakesTheFileAway) {
  const RecoveryCase& c = GetParam();
  const std::string left = state + "autosave-1-0000abcd.taliwen";
  testing::LeaveAutosave(state, "autosave-1-0000abcd.taliwen",
                         testing::AutosaveOf(Moved(5), "autosave-1-0000abcd.taliwen", dir.path() + "mine.taliwen"));
  Copy& r = NewRun();
  r.question.recoveryAnswers = {c.answer};
  r.Start();
  ASSERT_EQ(r.question.offers.size(), 1u);
  EXPECT_NE(r.question.offers[0].find("в проекте mine.taliwen (записаны "), std::string::npos) << r.question.offers[0];
  EXPECT_EQ(fs::IsFile(left), c.keptInPlace);
  EXPECT_EQ(r.Left(), c.restored ? 15 : 10);
  if (c.restored) {
    // The project's file name comes back with it; its skin is now in this run's autosave.
    EXPECT_EQ(r.session->ProjectPath(), dir.path() + "mine.taliwen");
    EXPECT_EQ(r.session->Title("T", "P"), "mine.taliwen* — P");
    std::string project;
    EXPECT_EQ(LoadProjectFile(r.session->AutosavePath(), &project).state.ObjectLeft[TrackName], 15);
    EXPECT_EQ(project, dir.path() + "mine.taliwen");
    ASSERT_TRUE(r.session->Save());
    EXPECT_EQ(LoadProjectFile(dir.path() + "mine.taliwen").state.ObjectLeft[TrackName], 15);
  }
  EXPECT_TRUE(r.errors.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, RecoveryAnswers,
                         ::testing::Values(RecoveryCase{"Restore", RecoveryAnswer::Restore, false, true},
                                           RecoveryCase{"Delete", RecoveryAnswer::Delete, false, false},
                                           RecoveryCase{"LaterAsEscape", RecoveryAnswer::Later, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, AnAutosaveThatCannotBeReadIsSetAside) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {{"garbage", "PK\x03\x04 not really"}, {"empty", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string left = state + "autosave-2-" + c.name + ".taliwen";
    testing::LeaveAutosave(state, left.substr(state.size()), Bytes(c.bytes.begin(), c.bytes.end()));
    Copy& r = Started();
    EXPECT_TRUE(r.question.offers.empty());
    EXPECT_FALSE(fs::IsFile(left));
    ASSERT_EQ(r.errors.shown.size(), 1u);
    const std::string& text = r.errors.shown[0];
    const std::size_t at = text.find("Файл сохранён как \"" + state + "unreadable-autosave-2-" + c.name + "-");
    ASSERT_NE(at, std::string::npos) << text;
    const std::string aside = text.substr(text.find('"', at) + 1, text.rfind('"') - text.find('"', at) - 1);
    EXPECT_EQ(fs::ReadFile(aside), Bytes(c.bytes.begin(), c.bytes.end()));
    r.session->End(true);
    // Never offered again.
    Copy& again = Started();
    EXPECT_TRUE(again.question.offers.empty());
    EXPECT_TRUE(again.errors.shown.empty());
    again.session->End(true);
  }
}

TEST_F(SessionTest, AnAutosaveOfANewerFormatIsKeptAside) {
  const std::string left = state + "autosave-3-00000001.taliwen";
  const Bytes newer = testing::ProjectOfVersion(Moved(5), 2);
  testing::LeaveAutosave(state, "autosave-3-00000001.taliwen", newer);
  Copy& r = Started();
  EXPECT_TRUE(r.question.offers.empty());
  ASSERT_EQ(r.errors.shown.size(), 1u);
  const std::string& text = r.errors.shown[0];
  EXPECT_NE(text.find("версией формата 2"), std::string::npos) << text;
  const std::size_t at = text.find(state + "unreadable-autosave-3-00000001-");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_EQ(fs::ReadFile(text.substr(at, text.rfind('"') - at)), newer);
  EXPECT_FALSE(fs::IsFile(left));
}

TEST_F(SessionTest, ARestoreThatCannotBeWrittenKeepsTheAutosave) {
  const std::string left = state + "autosave-4-00000001.taliwen";
  SkinValue v = Moved(5);
  v.files[std::size_t(std::find(AssetFileNames.begin(), AssetFileNames.end(), "Picture.bmp") - AssetFileNames.begin())] =
      EncodeBmp(Bitmap(176, 200, Rgb{9, 9, 9}));
  testing::LeaveAutosave(state, "autosave-4-00000001.taliwen", testing::AutosaveOf(v, "autosave-4-00000001.taliwen"));
  const Bytes before = fs::ReadFile(left);
  Copy& r = NewRun();
  r.question.recoveryAnswers = {RecoveryAnswer::Restore};
  r.Start(false);
  // The working folder refuses the picture: a folder stands where the file must be written.
  const std::string picture = AssetPath(r.document.folders, Asset::Picture);
  fs::RemoveFile(picture);
  ASSERT_TRUE(fs::CreateDir(picture));
  r.session->OfferRecovery();
  ASSERT_EQ(r.errors.shown.size(), 1u);
  EXPECT_EQ(r.Left(), 10);
  EXPECT_FALSE(r.session->history().CanUndo());
  EXPECT_EQ(fs::ReadFile(left), before);
  r.session->End(true);
  // Offered again at the next start.
  ::rmdir(picture.c_str());
  Copy& next = NewRun();
  next.question.recoveryAnswers = {RecoveryAnswer::Restore};
  next.Start();
  EXPECT_EQ(next.Left(), 15);
}

TEST_F(SessionTest, LeftoversOfEndedRunsAreSweptAndLiveOnesKept) {
  Copy& live = Started();
  const std::string project = dir.path() + "shown.taliwen";
  SaveProjectFile(project, Moved(1));
  ASSERT_TRUE(live.session->OpenProjectFile(project));  // its mark stays
  live.Move(5);
  live.Wait(2000);
  const std::string liveName = live.session->AutosavePath().substr(state.size());
  std::string liveMark;
  for (const std::string& f : Files(state)) {
    if (f.rfind("open-", 0) == 0) liveMark = f;
  }
  ASSERT_FALSE(liveMark.empty());
  const std::vector<std::string> leftovers = {
      "." + std::string("autosave-9-00000009.taliwen") + ".0123456789abcdef.tmp",  // a kill mid-write
      "autosave-8-00000008.taliwen.lock",                                            // a lock with nothing
      ".autosave.taliwen.fedcba9876543210.tmp",                                      // the single autosave of old
      "open-0123456789abcdef-9-00000009.lock",                                       // the mark of a killed run
  };
  for (const std::string& n : leftovers) fs::WriteFileReplacing(state + n, std::string(100000, 'x'));
  const std::string liveTemp = "." + liveName + ".00000000000000aa.tmp";  // the live run is writing
  fs::WriteFileReplacing(state + liveTemp, std::string("x"));
  fs::WriteFileReplacing(state + "notes.txt", std::string("not ours"));
  Copy& next = Started();
  const std::vector<std::string> expected = [&] {
    std::vector<std::string> v = {liveTemp, liveName, liveName + ".lock", next.session->AutosavePath().substr(state.size()) + ".lock",
                                  "notes.txt", liveMark};
    std::sort(v.begin(), v.end());
    return v;
  }();
  EXPECT_EQ(Files(state), expected);
}

// Each command says whether it is an undo step and under which name; the session only runs it,
// and records one step for each that is one, none for the others.
TEST_F(SessionTest, EachCommandDeclaresWhetherItIsAStep) {
  Copy& r = Started();
  Document& d = r.document;
  const Bitmap background(PictureWidth, PictureHeight, Rgb{10, 120, 30}), button(ButtonSize, ButtonSize, Rgb{9, 8, 7});
  testing::ScriptedColor colour;
  colour.answers = {MakeColor(1, 2, 3), MakeColor(4, 5, 6)};
  testing::CountingOverlay overlay;
  ObjectDrag drag(d, overlay, r.label, r.panel);
  int staged = 0;
  const struct {
    const char* what;
    std::function<Command()> make;
    std::string_view step;
  } cases[] = {
      {"compose", [&] { return ComposeCommand(d); }, {}},
      {"place a picture", [&] { return PlaceBackgroundCommand(d, background, r.panel, [&](const Bitmap&) { ++staged; }); }, step::Picture},
      {"place a button", [&] { return PlaceButtonCommand(d, button, r.panel, [&](const Bitmap&) { ++staged; }); }, step::Button},
      {"choose a button", [&] { return ChooseButtonCommand(d, 3); }, step::ButtonChoice},
      {"same look", [&] { return SameButtonLookCommand(d, true); }, step::ButtonLook},
      {"lighten", [&] { return LightenCommand(d, r.panel); }, step::Lighten},
      {"text colour", [&] { return TextColourCommand(d, colour, r.panel); }, step::TextColour},
      {"timer colour", [&] { return TimerColourCommand(d, colour, r.panel); }, step::TimerColour},
      {"nudge", [&] { return NudgeCommand(d, r.label, r.panel, TrackName, 1, 0); }, step::Move},
      {"a release that ends no drag", [&] { return DropCommand(drag, TrackName, MouseButton::Left, 5, 5); }, {}},
      {"a release that ends a drag",
       [&] {
         drag.MouseDown(TrackBar, MouseButton::Left, 5, 5);
         drag.MouseMove(TrackBar, 5, 4);
         return DropCommand(drag, TrackBar, MouseButton::Left, 5, 4);
       },
       step::Move},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t steps = r.session->history().UndoCount();
    const Command command = c.make();
    EXPECT_EQ(command.step, c.step);
    r.session->Do(command);
    // A command that is no step is none even where it ran; one that is, is one.
    EXPECT_EQ(r.session->history().UndoCount(), steps + (c.step.empty() ? 0 : 1));
    if (!c.step.empty()) {
      EXPECT_EQ(r.session->history().UndoName(), c.step);
    }
  }
  EXPECT_EQ(staged, 2);
  EXPECT_EQ(d.state.DistinctButtons, 0);
  EXPECT_EQ(d.state.ObjectTop[TrackBar], kDefaultTop[TrackBar] - 1);
}

// The nudges of one object in a row are one step, until another object is nudged, another step
// comes, or the selection changes.
TEST_F(SessionTest, NudgesOfOneObjectMakeOneStep) {
  Copy& r = Started();
  auto nudge = [&](int object, int dx) { r.session->Do(NudgeCommand(r.document, r.label, r.panel, object, dx, 0)); };
  for (int i = 0; i < 3; ++i) nudge(TrackName, 1);
  EXPECT_EQ(r.session->history().UndoCount(), 1u);
  nudge(TrackBar, 1);
  EXPECT_EQ(r.session->history().UndoCount(), 2u);
  r.session->Do(ChooseButtonCommand(r.document, 2));
  nudge(TrackBar, 1);
  EXPECT_EQ(r.session->history().UndoCount(), 4u);
  r.session->EndRun();
  nudge(TrackBar, 1);
  EXPECT_EQ(r.session->history().UndoCount(), 5u);
  nudge(TrackBar, 1);
  EXPECT_EQ(r.session->history().UndoCount(), 5u);
  while (r.session->history().CanUndo()) r.session->Undo();
  EXPECT_EQ(r.document.state.ObjectLeft, kDefaultLeft);
}

// Each start-up begins with the button settings of a fresh run, whatever the document held.
TEST_F(SessionTest, StartUpStartsTheButtonSettingsOver) {
  Copy& r = NewRun();
  r.document.state.DistinctButtons = 0;
  r.document.state.SelectedButton = 3;
  r.document.state.SkinStyle = {};
  r.Start();
  EXPECT_EQ(r.document.state.DistinctButtons, 1);
  EXPECT_EQ(r.document.state.SelectedButton, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.document.state.ButtonPicture(i), i + 1);
}

}  // namespace
}  // namespace tw
