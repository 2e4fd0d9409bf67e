#pragma once
// The document's life from start-up to close: the saved mark and the project's file name, new,
// open, save, save as, the unsaved-changes questions, undo, the autosave (when it is written,
// its files, its lock) and the recovery of what an earlier run left. The window only turns its
// menu, its timer and its dialogs into these calls.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/i18n.h"
#include "skin/autosave.h"
#include "skin/commands.h"
#include "skin/document.h"
#include "skin/history.h"
#include "skin/ports.h"
#include "skin/skin_import.h"

namespace tw {

struct SessionPorts {
  Question* question = nullptr;
  OpenDialog* openProject = nullptr;
  SavePathDialog* saveProject = nullptr;
  ErrorBox* errors = nullptr;
  Clock* clock = nullptr;
  Timer* timer = nullptr;
  InfoPanel* panel = nullptr;
};

inline constexpr std::string_view kSaveQuestion = TrNoop("tw", "Сохранить изменения в проекте?");
// Asked (after the file's path) before a save replaces a file that changed on disk since this run
// read or wrote it.
inline constexpr std::string_view kChangedOnDiskQuestion = TrNoop("tw", "Файл изменён другой программой. Заменить его?");
// Asked the same way before a save replaces a file this run never read that another running copy
// shows.
inline constexpr std::string_view kShownElsewhereQuestion = TrNoop("tw", "Файл открыт в другой копии программы. Заменить его?");

class Session {
 public:
  // The autosave is written once changes have paused this long, and never later than the ceiling
  // after the first change it does not hold, however many follow.
  static constexpr std::int64_t kAutosaveQuietMs = 250;
  static constexpr std::int64_t kAutosaveCeilingMs = 1000;

  // `autosaveFolder` is where this run's autosave goes and left ones are looked for
  // (AutosaveFolder() in the program); empty for none.
  Session(Document& document, SessionPorts ports, std::string autosaveFolder);
  // A session that ends without End (the window destroyed, the session's end) keeps its unsaved
  // changes in the autosave, as a kill does.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Start-up from the working folders on: the button settings start over, prepares the folders
  // and reads the pictures from them, draws the background into the sheet and above it, empties
  // the information panel, draws the button column, sets `label` to rest and composes. Throws at the first step that fails; the project commands then refuse.
  void StartUp(const std::string& exeDir, const std::string& documentsDir, TextLabel& label);
  // After start-up: takes this run's autosave and offers those that ended runs left, newest first.
  void OfferRecovery();
  bool Ready() const { return ready_; }
  // Throws unless start-up has run to its end: nothing may write through unprepared folders.
  void RequireReady() const;

  // Runs a command as it declares itself: an undo step (see RunAsStep), merged into the run it
  // names, or no step at all.
  void Do(const Command& command);
  // A command that changes the skin, as one undo step (see RunAsStep).
  void Step(std::string_view name, const std::function<void()>& command, std::string_view run = {});
  // The selection changed: the next nudges are a step of their own.
  void EndRun() { history_.EndRun(); }
  void Undo();
  void Redo();

  // "Новый проект", "Открыть проект...", a project named on the command line or by the file
  // manager: each asks about unsaved changes first, and whether to open a project another running
  // copy shows. False when nothing was opened. A file of the autosave folder comes in as unsaved
  // changes with no project file: that folder is the program's.
  bool NewProject();
  bool OpenProject();
  bool OpenProjectFile(const std::string& path);
  // "Открыть скин...": a skin pair or a package holding one (ReadSkin), asked about like an open;
  // the skin comes in as one step with unsaved changes and no project file, and the information
  // panel gets the notes on what the files could not give. False when nothing was opened.
  bool OpenSkin(const std::string& path);
  // The same from the menu: asks first, then the dialog. `read` reads the chosen file in place of
  // ReadSkin (the window reads on a thread of its own); nothing from it means called off.
  using SkinReader = std::function<std::optional<ImportedSkin>(const std::string& path)>;
  bool OpenSkin(OpenDialog& dialog, const SkinReader& read = {});
  // "Сохранить проект", "Сохранить проект как...": false when the dialog or a question was
  // cancelled. A file that changed on disk since this run read or wrote it, or that another
  // running copy shows while this run never read it, is replaced only after the question
  // ("Заменить", "Сохранить как...", "Отмена"). The autosave folder takes no project: the error box
  // says so and the dialog opens again in the documents folder.
  bool Save();
  bool SaveAs();
  // Asks about unsaved changes as a close does: true when the user has decided (saved or let go),
  // false when it is called off ("Отмена", a cancelled or failed save).
  bool ConfirmDiscard();
  // The run ends. `userDecided`: the window was closed by the user, who answered about unsaved
  // changes, so the autosave goes; otherwise (a termination signal) changes not yet in the autosave
  // are written now and it stays for the next start.
  void End(bool userDecided);

  // The timer fired: writes the autosave when it is due.
  void AutosaveDue();
  // When the autosave is due on the steady clock; nothing when none is pending.
  std::optional<std::int64_t> AutosaveDueAt() const { return dueAt_; }

  bool Unsaved() const;
  const std::string& ProjectPath() const { return Current().path; }
  const History& history() const { return history_; }
  // What the autosave cannot do now; empty while it works.
  const std::string& AutosaveProblem() const { return autosaveProblem_; }
  const std::string& AutosavePath() const { return slot_.Path(); }
  // The window's title: "name* — program", the project's file name (or "без имени" for unsaved
  // changes of none) with "*" for unsaved changes; the caption when there is neither; and a word
  // when the autosave fails.
  std::string Title(std::string_view caption, std::string_view program) const;

 private:
  struct DocumentFile {
    std::string path;
    std::optional<std::uint64_t> savedRevision;
  };
  // What a file on disk was when this run last read or wrote it.
  struct FileStamp {
    std::uint64_t device = 0, inode = 0;
    std::int64_t mtimeNs = 0, size = 0;
    bool operator==(const FileStamp&) const = default;
  };
  static std::optional<FileStamp> StampOf(const std::string& path);
  void Remember(const std::string& path, const std::optional<FileStamp>& stamp);
  // The question to ask before a save replaces `path`; empty when there is nothing to ask.
  std::string ReplaceQuestion(const std::string& path) const;
  bool SaveChecked(const std::string& path);
  bool SaveAsFrom(std::optional<std::string> path);
  bool OpenChecked(const std::string& path);
  // The project mark follows the current document's file.
  void FollowCurrentFile();
  const DocumentFile& Current() const { return documents_.at(current_); }
  DocumentFile& Current() { return documents_.at(current_); }
  std::uint64_t NewDocument(std::string path);
  void MarkSaved(const std::string& path);
  void Report(const std::string& line) {
    if (ports_.panel) ports_.panel->AppendLine(line);
  }
  // Replaces the skin with `value` as one step into a new document named `path`.
  void Replace(std::string_view name, const SkinValue& value, const std::string& path, bool saved);
  // Every change passes here: the autosave is scheduled, or removed when nothing is unsaved.
  void AfterChange();
  void WriteAutosave();
  void AutosaveTrouble(const std::string& why);
  void Report(const std::exception& e);
  std::string SaveProjectTo(const std::string& path);
  bool ReplaceWithSkin(const std::string& path, const SkinReader& read = {});

  Document& document_;
  SessionPorts ports_;
  std::string autosaveFolder_;
  std::string documentsDir_;
  History history_;
  std::map<std::uint64_t, DocumentFile> documents_;
  std::uint64_t current_ = 0;
  std::uint64_t nextDocument_ = 1;
  bool ready_ = false;
  bool ended_ = false;

  AutosaveSlot slot_;
  // What the autosave file holds: the revision and the document, when it holds anything.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> autosaved_;
  std::optional<std::int64_t> pendingSince_, dueAt_;
  std::string autosaveProblem_;
  // A recovered autosave of an ended run, kept until this run's own autosave or a save holds its
  // skin.
  std::optional<LeftAutosave> recovered_;
  // Each project file this run read or wrote (by CanonicalFile), as it was then; for a project
  // that came back with a recovered autosave, when that autosave was written (a later change is
  // someone else's).
  std::map<std::string, FileStamp> known_;
  std::map<std::string, std::int64_t> recoveredSince_;
  ProjectMark mark_;
  std::string markedPath_;
};

// The machine's clocks.
Clock& SystemClock();

}  // namespace tw
