/*
 * Runs one session on a document: start-up, undo and redo, opening and saving, and the autosave
 * that a later run can recover. Changes go through Step, Replace, Undo or Redo and on success end
 * in AfterChange, which compares the current document's saved revision with the history's and
 * clears or schedules the autosave. current_ selects an entry of documents_, so undoing an open
 * also brings back the former path and saved mark. StartUp must have succeeded before
 * OfferRecovery or the commands do their work, and End, which the destructor calls if nobody else
 * did, settles what stays on disk.
 */
#include "skin/session.h"
#include "platform/i18n.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/error.h"
#include "raster/bmp.h"
#include "raster/draw.h"
#include "skin/button_column.h"
#include "skin/compose.h"
#include "skin/drag.h"
#include "skin/project_file.h"
#include "skin/skin_import.h"

namespace tw {

namespace {

constexpr const char* kNoWorkFolders = TrNoop("tw", "Рабочие папки ещё не подготовлены");

// The part after the last slash: "/a/b.taliwen" gives "b.taliwen", and a path without a slash
// comes back whole.
std::string FileName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LocalTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm {};
  ::localtime_r(&t, &tm);
  // The format goes through Tr, so a translation may reorder it, but its result must fit 31 bytes
  // and the NUL. The Russian form takes 19: ten for the date, two spaces, two bytes for "в" and
  // five for the time.
  char text[32];
  std::strftime(text, sizeof text, Tr("tw", "%d.%m.%Y в %H:%M").c_str(), &tm);
  return text;
}

std::string ShownElsewhereText(const std::string& path) {
  return Fill(Tr("tw", "Проект \"%1\" открыт в другой копии программы. Открыть его и здесь?"), {FileName(path)});
}

std::string AutosaveFolderText(const std::string& folder) {
  return Fill(Tr("tw", "Проект нельзя сохранить в папку \"%1\": в ней программа хранит свои автосохранения. Выберите "
                      "другую папку (окно сохранения откроется в папке документов)"),
              {folder});
}

// The placeholders differ between the two texts: the time is %1 without a project, but %2 with
// one, where %1 is the project's name.
std::string RecoveryText(std::int64_t writtenAt, const std::string& projectFile) {
  if (projectFile.empty()) {
    return Fill(Tr("tw", "Прошлый запуск программы закончился, не сохранив изменения (записаны %1). Восстановить их?"),
                {LocalTime(writtenAt)});
  }
  return Fill(Tr("tw", "Прошлый запуск программы закончился, не сохранив изменения в проекте %1 (записаны %2). "
                       "Восстановить их?"),
              {FileName(projectFile), LocalTime(writtenAt)});
}

}  // namespace

Session::Session(Document& document, SessionPorts ports, std::string autosaveFolder)
    : document_(document), ports_(ports), autosaveFolder_(std::move(autosaveFolder)) {
  // Current() needs an entry to refer to, so the nameless first document is made before its saved
  // revision is set.
  current_ = NewDocument({});
  Current().savedRevision = history_.Revision();  // the skin of a fresh start is nothing to keep
}

Session::~Session() {
  // Nobody has answered for the changes here, so End(false) autosaves unsaved ones instead of
  // dropping them.
  if (!ended_) End(false);
}

// Ids only count up, so an id kept in the history cannot come to mean another document. The new
// entry has no saved revision and counts as unsaved until MarkSaved.
std::uint64_t Session::NewDocument(std::string path) {
  const std::uint64_t id = nextDocument_++;
  documents_[id] = DocumentFile{std::move(path), std::nullopt};
  return id;
}

void Session::StartUp(const std::string& exeDir, const std::string& documentsDir, TextLabel& label) {
  documentsDir_ = documentsDir;
  // Each run starts with each button its own picture and the import on Stop.
  document_.state.DistinctButtons = 1;
  document_.state.SelectedButton = 1;
  try {
    PrepareWorkFolders(document_.folders, exeDir, documentsDir);
    // The one time the pictures are read: from here on the document holds them.
    ReadPictures(document_);
    const Bitmap picture = document_.LoadAsset(Asset::Picture, false);
    // Drawn at -PictureOffset, the picture's first rows fall above the sheet; drawn at 0 below,
    // the same picture puts them on pictureTop.
    Draw(document_.sheet.Canvas(), 0, -PictureOffset, picture);
    Draw(document_.pictureTop.Canvas(), 0, 0, picture);
    if (ports_.panel) ports_.panel->Clear();
    DrawButtonColumn(document_, true);
    label.SetText(Tr("tw", kCoordinatesAtRest.data()));
    document_.state.SetButtonPictures();
    ComposeSkin(document_);
  } catch (const std::exception& e) {
    // Whatever step failed, the commands refuse to work on what start-up left behind.
    document_.folders.ready = false;
    // A failure already recorded is kept, and the exception's text only fills an empty one. The
    // exception then goes on to the caller.
    if (document_.folders.failure.empty()) document_.folders.failure = e.what();
    throw;
  }
  // Set last, so a start that broke off at any step leaves the commands, recovery and autosave
  // switched off.
  ready_ = true;
}

void Session::RequireReady() const {
  // The qualifier is needed: unqualified, the name would find this method instead of the free
  // function.
  tw::RequireReady(document_.folders);
  if (!ready_) throw Error(Tr("tw", kNoWorkFolders));
}

// Also used for plain notices, such as an opened skin or an autosave that works again. Without an
// error port the text is dropped.
void Session::Report(const std::exception& e) {
  if (ports_.errors) ports_.errors->Show(e.what());
}

// Goes through the autosaves left by earlier runs until one is recovered. Unreadable ones are set
// aside, "Delete" removes the file, and "Later" leaves it and moves on to the next.
void Session::OfferRecovery() {
  if (!ready_) return;
  try {
    slot_ = AutosaveSlot::Open(autosaveFolder_);
  } catch (const Error& e) {
    // Having no slot of its own does not stop the session from recovering what others left;
    // WriteAutosave tries to open one again.
    AutosaveTrouble(e.what());
  }
  std::vector<LeftAutosave> left = ClaimLeftAutosaves(autosaveFolder_);
  for (LeftAutosave& a : left) {
    std::string projectFile, name;
    SkinValue value;
    try {
      value = LoadProjectFile(a.path, &projectFile, &name);
    } catch (const Error& e) {
      // Kept where the user can find it, but never offered again.
      try {
        // The file is moved away before Remove is called; the other way round, Remove would delete
        // the user's only copy.
        const std::string aside = SetAsideAutosave(a.path, ports_.clock->WallSeconds());
        a.Remove();  // only its lock is left at the old name
        ports_.errors->Show(Fill(Tr("tw", "Автосохранение от %1 не прочитано (%2). Файл сохранён как \"%3\""),
                                 {LocalTime(a.writtenAt), e.what(), aside}));
      } catch (const Error& aside) {
        Report(aside);
      }
      continue;
    }
    // A project that only carries an autosave's name (saved there by hand, or by an older
    // version) is the user's file: neither offered nor removed.
    if (name != AutosaveName(a.path)) continue;
    const RecoveryAnswer answer = ports_.question->AskRecovery(RecoveryText(a.writtenAt, projectFile));
    if (answer == RecoveryAnswer::Delete) {
      a.Remove();
      continue;
    }
    if (answer == RecoveryAnswer::Later) continue;
    try {
      // Comes in with the project's path but not as saved, so the title shows the change and Save
      // goes to that project.
      Replace(step::Recover, value, projectFile, false);
    } catch (const std::exception& e) {
      // The skin is as it was; the autosave stays for another try.
      Report(e);
      break;
    }
    if (!projectFile.empty()) {
      const std::string file = CanonicalFile(projectFile);
      // This session has not read the project file, so it has no stamp of it. The autosave's time
      // stands in: ReplaceQuestion treats a project file newer than that as changed by someone
      // else.
      if (!known_.count(file)) recoveredSince_[file] = a.writtenAtNs;
      if (ShownElsewhere(autosaveFolder_, file, mark_)) {
        Report(Fill(Tr("tw", "Проект %1 открыт и в другой копии программы."), {FileName(projectFile)}));
      }
    }
    // The old autosave is held until this session has a copy of its own: WriteAutosave removes it
    // only after its write succeeded. If that fails, the old file stays for a later attempt.
    recovered_ = std::move(a);
    WriteAutosave();
    // One skin at a time: the others wait for the next start.
    break;
  }
}

void Session::Do(const Command& command) {
  // A step enters the undo history and ends in AfterChange; any other command simply runs, with
  // neither.
  if (command.IsStep()) {
    Step(command.step, command.run, command.merge);
  } else {
    command.run();
  }
}

void Session::Step(std::string_view name, const std::function<void()>& command, std::string_view run) {
  const std::uint64_t doc = current_;
  try {
    // The same id stands before and after because an edit stays in its document; Replace passes
    // two different ones.
    RunAsStep(document_, history_, name, command, run, {doc, doc});
  } catch (...) {
    // The title's state and the timer are brought up to date after a failed command too, before
    // the error goes on.
    AfterChange();
    throw;
  }
  AfterChange();
}

void Session::Undo() {
  RequireReady();
  if (!history_.CanUndo()) return;
  // The history gives back the id to return to. If document 1 was replaced by document 2, Undo
  // yields 1 and Redo 2, and the path and saved mark follow. An id no longer in documents_ leaves
  // current_ as it is.
  const std::uint64_t doc = history_.Undo(document_);
  if (documents_.count(doc)) current_ = doc;
  AfterChange();
}

void Session::Redo() {
  RequireReady();
  if (!history_.CanRedo()) return;
  const std::uint64_t doc = history_.Redo(document_);
  if (documents_.count(doc)) current_ = doc;
  AfterChange();
}

// Puts in a whole skin as one undoable step belonging to a new document. The new entry must exist
// first, since the step records its id; if the step fails, the entry is dropped and current_ has
// not moved.
void Session::Replace(std::string_view name, const SkinValue& value, const std::string& path, bool saved) {
  const std::uint64_t before = current_;
  const std::uint64_t doc = NewDocument(path);
  try {
    RunAsStep(document_, history_, name, [&] { PutSkin(document_, value); }, {}, {before, doc});
  } catch (...) {
    documents_.erase(doc);
    throw;
  }
  current_ = doc;
  // After current_ is set, as it marks the current document, and before AfterChange, which would
  // otherwise schedule an autosave for a skin just read from its file.
  if (saved) MarkSaved(path);
  AfterChange();
}

// Device and inode identify the file, time and size its content, so a file replaced by another
// under the same name differs too. Times are in nanoseconds: 2 s and 5 ns make 2000000005. A
// failed stat, whatever the reason, gives nothing.
std::optional<Session::FileStamp> Session::StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino),
                   std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, std::int64_t(st.st_size)};
}

void Session::Remember(const std::string& path, const std::optional<FileStamp>& stamp) {
  const std::string file = CanonicalFile(path);
  // From now on the session has its own knowledge of the file, so the time taken from a recovered
  // autosave no longer counts.
  recoveredSince_.erase(file);
  if (stamp) {
    known_[file] = *stamp;
  } else {
    known_.erase(file);
  }
}

// Gives the question to ask before writing over the file, or "" to save without asking. The best
// knowledge comes first: the stamp from this session's last read or write, then the time of the
// recovered autosave, and only for a file with neither, whether another copy of the program shows
// it.
std::string Session::ReplaceQuestion(const std::string& path) const {
  const std::optional<FileStamp> now = StampOf(path);
  if (!now) return {};  // nothing there to lose
  const std::string file = CanonicalFile(path);
  bool changed = false;
  if (const auto k = known_.find(file); k != known_.end()) {
    changed = !(k->second == *now);
  } else if (const auto r = recoveredSince_.find(file); r != recoveredSince_.end()) {
    // The run that left the autosave wrote it after its own last save of the project.
    changed = now->mtimeNs > r->second;
  } else if (ShownElsewhere(autosaveFolder_, file, mark_)) {
    return path + "\n\n" + Tr("tw", kShownElsewhereQuestion.data());
  }
  return changed ? path + "\n\n" + Tr("tw", kChangedOnDiskQuestion.data()) : std::string();
}

void Session::FollowCurrentFile() {
  const std::string& path = Current().path;
  // Runs after each change, so the mark is taken anew only when the path differs.
  if (path == markedPath_) return;
  markedPath_ = path;
  mark_ = path.empty() ? ProjectMark() : ProjectMark::Take(autosaveFolder_, CanonicalFile(path));
}

// Reads and checks the project before it asks or replaces anything: a bad file throws with the
// document untouched. False means that the user declined.
bool Session::OpenChecked(const std::string& path) {
  // The stamp before the read: a change while it reads is then a change since.
  const std::optional<FileStamp> stamp = StampOf(path);
  const SkinValue value = LoadProjectFile(path);
  if (InsideFolder(path, autosaveFolder_)) {
    // The program's own file: its skin comes in as unsaved changes, so that nothing the program
    // later removes there holds the only copy.
    Replace(step::OpenProject, value, {}, false);
    return true;
  }
  if (ShownElsewhere(autosaveFolder_, CanonicalFile(path), mark_) &&
      ports_.question->Ask(ShownElsewhereText(path), false) != Answer::Yes) {
    return false;
  }
  Replace(step::OpenProject, value, path, true);
  Remember(path, stamp);
  return true;
}

bool Session::NewProject() {
  RequireReady();
  if (!ConfirmDiscard()) return false;
  // Nameless yet marked as saved: the stock skin is nothing to keep, so neither the save question
  // nor an autosave follows.
  Replace(step::NewProject, DefaultSkin(), {}, true);
  return true;
}

bool Session::OpenProject() {
  RequireReady();
  if (!ConfirmDiscard()) return false;
  const std::optional<std::string> path = ports_.openProject->Execute();
  return path && OpenChecked(*path);
}

bool Session::OpenProjectFile(const std::string& path) {
  RequireReady();
  if (!ConfirmDiscard()) return false;
  return OpenChecked(path);
}

bool Session::OpenSkin(OpenDialog& dialog, const SkinReader& read) {
  RequireReady();
  if (!ConfirmDiscard()) return false;
  const std::optional<std::string> path = dialog.Execute();
  return path && ReplaceWithSkin(*path, read);
}

bool Session::OpenSkin(const std::string& path) {
  RequireReady();
  if (!ConfirmDiscard()) return false;
  return ReplaceWithSkin(path);
}

bool Session::ReplaceWithSkin(const std::string& path, const SkinReader& read) {
  // Read and checked whole before anything changes.
  const std::optional<ImportedSkin> taken = read ? read(path) : ReadSkin(path);
  if (!taken) return false;
  const ImportedSkin& skin = *taken;
  // An imported skin has no project path and starts unsaved, so the first Save asks where to put
  // it.
  Replace(step::OpenSkin, skin.value, {}, false);
  Report(Fill(Tr("tw", "Скин открыт: %1"), {FileName(path)}));
  for (const std::string& note : skin.notes) Report(note);
  return true;
}

void Session::MarkSaved(const std::string& path) {
  // Another document of the same file, under whatever name, no longer matches what the file holds.
  const std::string file = CanonicalFile(path);
  for (auto& [id, d] : documents_) {
    // If documents 1 and 2 both belong to p.taliwen and 2 is saved, undoing back to 1 must show it
    // as unsaved, because the file now holds 2. The plain path comparison spares a lookup when the
    // texts already agree.
    if (id != current_ && !d.path.empty() && (d.path == path || CanonicalFile(d.path) == file)) d.savedRevision.reset();
  }
  Current().path = path;
  Current().savedRevision = history_.Revision();
}

std::string Session::SaveProjectTo(const std::string& path) {
  // Writing comes first: if it throws, the stamp and the saved mark still describe the last good
  // save. The stamp is then taken from the file just written, so the next save does not see its
  // own work as a foreign change.
  SaveProjectFile(path, TakeSkin(document_));
  Remember(path, StampOf(path));
  MarkSaved(path);
  AfterChange();
  return path;
}

bool Session::SaveChecked(const std::string& path) {
  const std::string question = ReplaceQuestion(path);
  if (!question.empty()) {
    switch (ports_.question->AskReplaceFile(question)) {
      case ReplaceFileAnswer::Replace: break;
      // SaveAs comes back here with the newly chosen path, so that file is checked as well.
      case ReplaceFileAnswer::SaveAs: return SaveAs();
      case ReplaceFileAnswer::Cancel: return false;
    }
  }
  SaveProjectTo(path);
  return true;
}

bool Session::Save() {
  RequireReady();
  if (ProjectPath().empty()) return SaveAs();
  if (InsideFolder(ProjectPath(), autosaveFolder_)) {
    if (ports_.errors) ports_.errors->Show(AutosaveFolderText(autosaveFolder_));
    // The dialog starts in the documents folder instead of the autosave folder that was just
    // refused.
    return SaveAsFrom(ports_.saveProject->ExecuteIn(documentsDir_));
  }
  return SaveChecked(ProjectPath());
}

bool Session::SaveAs() {
  RequireReady();
  return SaveAsFrom(ports_.saveProject->Execute());
}

bool Session::SaveAsFrom(std::optional<std::string> path) {
  for (;;) {
    if (!path) return false;
    // Only a name without any dot gets the extension: "skin" becomes "skin.taliwen", while
    // "skin.v2" stays. This comes before the folder check, so the path checked is the one written.
    if (FileName(*path).find('.') == std::string::npos) *path += kProjectExtension;
    if (!InsideFolder(*path, autosaveFolder_)) break;
    // The autosaves there are removed by the program: a project among them would be lost.
    if (ports_.errors) ports_.errors->Show(AutosaveFolderText(autosaveFolder_));
    path = ports_.saveProject->ExecuteIn(documentsDir_);
  }
  return SaveChecked(*path);
}

// True means the caller may replace the skin. Answering yes and then cancelling the file dialog,
// or a save that fails, gives false, so the changes stay in the window.
bool Session::ConfirmDiscard() {
  if (!ready_ || !Unsaved()) return true;
  const Answer a = ports_.question->Ask(Tr("tw", kSaveQuestion.data()), true);
  if (a == Answer::Cancel) return false;
  if (a == Answer::No) return true;
  try {
    return Save();
  } catch (const std::exception& e) {
    Report(e);
    return false;
  }
}

// A document without a saved revision compares unequal to any revision and so is unsaved. Undoing
// back to the saved revision makes it saved again.
bool Session::Unsaved() const { return Current().savedRevision != history_.Revision(); }

// A changed project reads "my.taliwen* — " and the program's name; a nameless document without
// changes shows the caption alone.
std::string Session::Title(std::string_view caption, std::string_view program) const {
  std::string name;
  if (!ProjectPath().empty()) {
    name = FileName(ProjectPath());
  } else if (Unsaved()) {
    name = Tr("tw", "без имени");
  }
  // The document first, as desktop programs name their windows; the caption alone with none.
  std::string t = name.empty() ? std::string(caption) : name + (Unsaved() ? "*" : "") + " — " + std::string(program);
  if (!autosaveProblem_.empty()) t += Tr("tw", " (автосохранение не работает)");
  return t;
}

void Session::AfterChange() {
  FollowCurrentFile();
  if (!Unsaved()) {
    // Everything is in a project file: nothing for an autosave to keep.
    pendingSince_.reset();
    dueAt_.reset();
    if (ports_.timer) ports_.timer->Stop();
    // Removes the file only if this session has written one.
    if (autosaved_) slot_.Remove();
    autosaved_.reset();
    if (recovered_) recovered_->Remove(), recovered_.reset();
    return;
  }
  // Undo or redo has led back to exactly what the autosave holds, so there is nothing to write.
  // The document's id is compared too, because the autosave also names the project path.
  if (autosaved_ && *autosaved_ == std::make_pair(history_.Revision(), current_)) {
    pendingSince_.reset();
    dueAt_.reset();
    if (ports_.timer) ports_.timer->Stop();
    return;
  }
  const std::int64_t now = ports_.clock->SteadyMs();
  if (!pendingSince_) pendingSince_ = now;
  // Each change pushes the write back, but not past the ceiling counted from the first change not
  // yet written. With a quiet time of 5 and a ceiling of 30, as an example, a change at 0 is due
  // at 5; if changes keep coming, one at 28 is due at 30, not 33.
  dueAt_ = std::min(now + kAutosaveQuietMs, *pendingSince_ + kAutosaveCeilingMs);
  // A change made after the ceiling has passed gives a negative delay, which becomes 0.
  if (ports_.timer) ports_.timer->Start(std::max<std::int64_t>(0, *dueAt_ - now));
}

void Session::AutosaveDue() {
  if (!dueAt_) return;
  const std::int64_t now = ports_.clock->SteadyMs();
  // A timer that fires early is started again for the time that remains.
  if (now < *dueAt_) {
    if (ports_.timer) ports_.timer->Start(*dueAt_ - now);
    return;
  }
  WriteAutosave();
}

void Session::WriteAutosave() {
  // Cleared before the attempt, so a failed write is not repeated by the timer but waits for the
  // next change, which starts a new count.
  pendingSince_.reset();
  dueAt_.reset();
  if (ports_.timer) ports_.timer->Stop();
  if (!ready_ || !Unsaved()) return;
  try {
    if (!slot_.Valid()) slot_ = AutosaveSlot::Open(autosaveFolder_);
    slot_.Write(TakeSkin(document_), ProjectPath());
  } catch (const std::exception& e) {
    // Once in the panel and in the title; the next change tries again.
    AutosaveTrouble(e.what());
    return;
  }
  // Recorded only after the write succeeded; AfterChange and End compare against it to skip a
  // second write of the same skin.
  autosaved_ = std::make_pair(history_.Revision(), current_);
  if (!autosaveProblem_.empty()) {
    autosaveProblem_.clear();
    Report(Tr("tw", "Автосохранение снова работает."));
  }
  if (recovered_) recovered_->Remove(), recovered_.reset();
}

void Session::AutosaveTrouble(const std::string& why) {
  // Only the first failure is reported; later ones stay silent until a successful write clears the
  // text.
  if (!autosaveProblem_.empty()) return;
  autosaveProblem_ = why;
  Report(Fill(Tr("tw", "Автосохранение не удалось: %1"), {why}));
}

// Closes the session once, however often it is called. If the user has decided, or all is saved,
// the autosaves go, even when changes were discarded; otherwise the newest state is written,
// unless it already is, and left for the next run.
void Session::End(bool userDecided) {
  if (ended_) return;
  ended_ = true;
  if (ports_.timer) ports_.timer->Stop();
  if (userDecided || !Unsaved()) {
    slot_.Remove();
    if (recovered_) recovered_->Remove();
  } else if (!autosaved_ || *autosaved_ != std::make_pair(history_.Revision(), current_)) {
    WriteAutosave();
  }
  recovered_.reset();
  // Slot and mark are let go last, after the file has been removed or written through them.
  slot_ = AutosaveSlot();
  mark_ = ProjectMark();
  markedPath_.clear();
}

Clock& SystemClock() {
  struct Steady : Clock {
    // Counts from an arbitrary start, so only differences mean anything; in return, setting the
    // system time does not move an autosave's due time.
    std::int64_t SteadyMs() override {
      return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
    }
    std::int64_t WallSeconds() override { return std::int64_t(std::time(nullptr)); }
  };
  static Steady clock;
  return clock;
}

}  // namespace tw
