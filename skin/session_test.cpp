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

std::vector<std::string> Files(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::Entry& e : fs::List(folder)) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Autosaves(const std::string& folder) {
  std::vector<std::string> found;
  for (const std::string& n : Files(folder)) {
    if (n.rfind("autosave", 0) == 0 && n.size() > 8 && n.compare(n.size() - 8, 8, ".taliwen") == 0) {
      found.push_back(folder + n);
    }
  }
  return found;
}

// A skin that differs from the stock one in a way the state shows: TrackName moved by dx.
SkinValue Moved(int dx) {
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
  const char* name;
  enum { Open, OpenFile, New } command;
  Answer answer;
  bool saveDialogConfirms;
  bool replaced;     // the other project (or the stock skin) is now shown
  bool earlierSaved; // the unsaved skin went into its project file
};

class OpenAndNewAsk : public SessionTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(OpenAndNewAsk, AsCloseDoes) {
  const AskCase& c = GetParam();
  Copy& r = Started();
  const std::string other = dir.path() + "b.taliwen";
  SaveProjectFile(other, Moved(-5));
  r.Move(5);
  ASSERT_TRUE(r.session->Unsaved());
  r.question.answers = {c.answer};
  const std::string mine = dir.path() + "a";
  if (c.saveDialogConfirms) r.save.answers = {mine};
  r.open.answers = {other};
  bool done = false;
  switch (c.command) {
    case AskCase::Open: done = r.session->OpenProject(); break;
    case AskCase::OpenFile: done = r.session->OpenProjectFile(other); break;
    case AskCase::New: done = r.session->NewProject(); break;
  }
  EXPECT_EQ(r.question.asked, std::vector<std::string>{std::string(kSaveQuestion)});
  EXPECT_EQ(done, c.replaced);
  const int shown = c.command == AskCase::New ? 10 : 5;
  EXPECT_EQ(r.Left(), c.replaced ? shown : 15);
  EXPECT_EQ(fs::IsFile(mine + ".taliwen"), c.earlierSaved);
  if (c.earlierSaved) {
    EXPECT_EQ(LoadProjectFile(mine + ".taliwen").state.ObjectLeft[TrackName], 15);
  }
  EXPECT_EQ(r.session->Unsaved(), !c.replaced && !c.earlierSaved);
  EXPECT_EQ(r.session->ProjectPath(), c.replaced ? (c.command == AskCase::New ? "" : other)
                                                 : (c.earlierSaved ? mine + ".taliwen" : ""));
}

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
  EXPECT_TRUE(r.session->NewProject());
  EXPECT_TRUE(r.question.asked.empty());
  EXPECT_FALSE(r.session->Unsaved());  // a new project is the skin of a fresh start
}

TEST_F(SessionTest, UndoPastAnOpenNeverSavesOneProjectIntoAnother) {
  Copy& r = Started();
  const std::string a = dir.path() + "a.taliwen", b = dir.path() + "b.taliwen";
  r.Move(5);
  r.save.answers = {a};
  ASSERT_TRUE(r.session->Save());
  r.Move(5);  // A unsaved at 20
  SaveProjectFile(b, Moved(-5));
  const Bytes bBytes = fs::ReadFile(b);
  r.question.answers = {Answer::No};
  r.open.answers = {b};
  ASSERT_TRUE(r.session->OpenProject());
  EXPECT_EQ(r.session->Title("T"), "T - b.taliwen");

  r.session->Undo();
  EXPECT_EQ(r.Left(), 20);
  EXPECT_EQ(r.session->ProjectPath(), a);
  EXPECT_TRUE(r.session->Unsaved());
  EXPECT_EQ(r.session->Title("T"), "T - a.taliwen*");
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

// --- The autosave -----------------------------------------------------------------------------

TEST_F(SessionTest, SteadyWorkIsAutosavedAtLeastEverySecond) {
  Copy& r = Started();
  const std::int64_t start = clock.now;
  std::int64_t oldestUnheld = -1, longest = 0;
  int writes = 0;
  std::string lastBytes;
  // 20 s of nudges, one every 60 ms, each checked against what the autosave holds.
  while (clock.now - start < 20000) {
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
      EXPECT_TRUE(LoadProjectFile(found[0]) == TakeSkin(r.document));
      longest = std::max(longest, clock.now - oldestUnheld);
      oldestUnheld = -1;
    }
  }
  EXPECT_LE(longest, Session::kAutosaveCeilingMs);
  EXPECT_GE(writes, 18);
  // A pause writes sooner than the ceiling.
  r.Wait(2000);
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
  EXPECT_EQ(r.session->Title("T"), "T - без имени* (автосохранение не работает)");
  EXPECT_TRUE(r.errors.shown.empty());

  fs::RemoveFile(dir.path() + "state/taliwen");
  r.Move(5);
  r.Wait(2000);
  ASSERT_EQ(r.panel.lines.size(), 2u);
  EXPECT_EQ(r.panel.lines[1], "Автосохранение снова работает.");
  EXPECT_EQ(r.session->Title("T"), "T - без имени*");
  EXPECT_EQ(LoadProjectFile(Autosaves(state)[0]).state.ObjectLeft[TrackName], 17);
}

TEST_F(SessionTest, WithNoHomeAtAllTheAutosaveSaysSo) {
  NewRun();
  Copy& r = *runs.back();
  r.session = std::make_unique<Session>(r.document, SessionPorts{&r.question, &r.open, &r.save, &r.errors, &clock, &r.timer, &r.panel},
                                        std::string());
  r.Start();
  ASSERT_EQ(r.panel.lines.size(), 1u);
  EXPECT_EQ(r.panel.lines[0], "Автосохранение не удалось: Автосохранение не ведётся: нет домашней папки");
}

TEST(AutosaveFolder, WithoutHomeTheUserDatabaseKnowsIt) {
  const char* home = std::getenv("HOME");
  const char* state = std::getenv("XDG_STATE_HOME");
  const std::string savedHome = home ? home : "", savedState = state ? state : "";
  ::unsetenv("HOME");
  ::unsetenv("XDG_STATE_HOME");
  const std::string folder = AutosaveFolder();
  struct passwd* pw = ::getpwuid(::geteuid());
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
  two.Wait(0);
  ASSERT_EQ(Autosaves(state).size(), 2u);
  EXPECT_NE(one.session->AutosavePath(), two.session->AutosavePath());
  Copy& third = Started();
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
    r.Move(7);
    r.Wait(2000);
  });
  ASSERT_EQ(Autosaves(state).size(), 2u);
  const std::string later = Autosaves(state)[0], earlier = Autosaves(state)[1];
  const int laterLeft = LoadProjectFile(later).state.ObjectLeft[TrackName];
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, earlier.c_str(), times, 0), 0);  // written long ago: offered last

  Copy& next = NewRun();
  next.question.recoveryAnswers = {RecoveryAnswer::Restore};
  next.Start();
  ASSERT_EQ(next.question.offers.size(), 1u);  // one restored, the other waits for another start
  EXPECT_EQ(next.Left(), laterLeft);
  EXPECT_FALSE(fs::IsFile(later));
  EXPECT_TRUE(fs::IsFile(earlier));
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
    EXPECT_EQ(r.session->Title("T"), "T - mine.taliwen*");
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
  live.Move(5);
  live.Wait(2000);
  const std::string liveName = live.session->AutosavePath().substr(state.size());
  const std::vector<std::string> leftovers = {
      "." + std::string("autosave-9-00000009.taliwen") + ".0123456789abcdef.tmp",  // a kill mid-write
      "autosave-8-00000008.taliwen.lock",                                            // a lock with nothing
      ".autosave.taliwen.fedcba9876543210.tmp",                                      // the single autosave of old
  };
  for (const std::string& n : leftovers) fs::WriteFileReplacing(state + n, std::string(100000, 'x'));
  const std::string liveTemp = "." + liveName + ".00000000000000aa.tmp";  // the live run is writing
  fs::WriteFileReplacing(state + liveTemp, std::string("x"));
  fs::WriteFileReplacing(state + "notes.txt", std::string("not ours"));
  Copy& next = Started();
  const std::vector<std::string> expected = [&] {
    std::vector<std::string> v = {liveTemp, liveName, liveName + ".lock", next.session->AutosavePath().substr(state.size()) + ".lock",
                                  "notes.txt"};
    std::sort(v.begin(), v.end());
    return v;
  }();
  EXPECT_EQ(Files(state), expected);
}

}  // namespace
}  // namespace tw
