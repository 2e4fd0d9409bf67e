#pragma once
// What the commands need from the window, as small interfaces: the window implements them with
// Qt, the tests with scripted answers.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"
#include "raster/color.h"

namespace tw {

struct InfoPanel {
  virtual ~InfoPanel() = default;
  virtual void AppendLine(const std::string& line) = 0;
  virtual void Clear() = 0;
};

// A file-open dialog that remembers its own last folder and file between uses.
struct OpenDialog {
  virtual ~OpenDialog() = default;
  // The chosen file, or nothing when the user cancels.
  virtual std::optional<std::string> Execute() = 0;
};

// The save dialog keeps its file name between uses; a cancel leaves it as it was.
struct SaveDialog {
  virtual ~SaveDialog() = default;
  virtual bool Execute() = 0;
  virtual std::string FileName() const = 0;
};

// A save dialog that gives the chosen path, or nothing when the user cancels.
struct SavePathDialog {
  virtual ~SavePathDialog() = default;
  virtual std::optional<std::string> Execute() = 0;
  // The same dialog opened in `folder` (with the file name it would propose), after a folder the
  // project may not go into was chosen; its later showings start there too.
  virtual std::optional<std::string> ExecuteIn(const std::string& folder) = 0;
};

// A question with the answers "Да" and "Нет", and "Отмена" when asked with a cancel.
enum class Answer { Yes, No, Cancel };
// The offer of an autosave a run left: "Восстановить", "Удалить", "Позже". Escape and closing the
// box are "Позже": the file stays for the next start.
enum class RecoveryAnswer { Restore, Delete, Later };
// A save that would replace a file someone else changed since this run read or wrote it:
// "Заменить", "Сохранить как...", "Отмена". Escape and closing the box are "Отмена", and so is the
// default: only a deliberate answer replaces the other work.
enum class ReplaceFileAnswer { Replace, SaveAs, Cancel };
struct Question {
  virtual ~Question() = default;
  virtual Answer Ask(const std::string& text, bool withCancel) = 0;
  virtual RecoveryAnswer AskRecovery(const std::string& text) = 0;
  virtual ReplaceFileAnswer AskReplaceFile(const std::string& text) = 0;
};

// Time for the autosave: a steady clock in milliseconds, and the wall clock (seconds since the
// epoch) for the times shown to the user.
struct Clock {
  virtual ~Clock() = default;
  virtual std::int64_t SteadyMs() = 0;
  virtual std::int64_t WallSeconds() = 0;
};

// A single-shot wake-up: Start replaces any earlier one; when it fires, the window calls the
// session's AutosaveDue.
struct Timer {
  virtual ~Timer() = default;
  virtual void Start(std::int64_t delayMs) = 0;
  virtual void Stop() = 0;
};

// One colour dialog for both colour commands: it opens on the colour last chosen in it. The skin
// keeps that colour too (undo and projects bring it back) and hands it over before each showing.
struct ColorDialog {
  virtual ~ColorDialog() = default;
  virtual void SetCurrent(Color colour) = 0;
  virtual std::optional<Color> Execute() = 0;
};

// Starting outside programs from their argument lists: argv[0] is the program's full path and
// every argument reaches it as it is, with no shell or command line between.
struct Shell {
  virtual ~Shell() = default;
  // Opens an address in the user's browser (a file:// one in the file manager); false when no
  // program to open it could be started.
  virtual bool OpenUrl(const std::string& url) = 0;
  // Starts a program in workDir, its output to logFile, and lets it go; true when it started.
  virtual bool Start(const std::vector<std::string>& argv, const std::string& workDir, const std::string& logFile) = 0;
  // Starts a program in workDir as a child we watch to its end (process::Spawn): the last
  // process::kLogKeptBytes of its output go to logFile. Not started, and *error the errno, when
  // it cannot be started.
  virtual process::Child StartWatched(const std::vector<std::string>& argv, const std::string& workDir,
                                      const std::string& logFile, int* error) = 0;
};

enum class WaitResult { Done, TimedOut, Cancelled };

// Waits for something an outside program does, keeping the window responsive meanwhile.
struct Waiter {
  virtual ~Waiter() = default;
  // Tests `done` now and then until it is true (Done) or the time runs out (TimedOut); the
  // program closing on a termination signal ends the wait (Cancelled).
  virtual WaitResult WaitUntil(const std::function<bool()>& done, int timeoutMs) = 0;
  // Ends a wait under way with Cancelled.
  virtual void Cancel() = 0;
};

// The error box: shows an error a command did not handle itself.
struct ErrorBox {
  virtual ~ErrorBox() = default;
  virtual void Show(const std::string& text) = 0;
};

// A label whose text the commands set (Label2: two lines split at a carriage return).
struct TextLabel {
  virtual ~TextLabel() = default;
  virtual void SetText(const std::string& text) = 0;
};

// Dotted focus rectangles drawn over the sheet and its objects by inverting pixels: drawing the
// same rectangle again removes it. Sheet coordinates (they may reach past the sheet); right and
// bottom exclusive.
struct FocusOverlay {
  virtual ~FocusOverlay() = default;
  virtual void ToggleFocusRect(int left, int top, int right, int bottom) = 0;
};

}  // namespace tw
