#pragma once
// Scripted and recording stand-ins for the window's dialogs, panel, label and overlay.
#include <cerrno>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "skin/ports.h"

namespace tw::testing {

// Answers with the queued file names; nothing queued (or nullopt) is a cancel.
template <class Dialog>
struct ScriptedPaths : Dialog {
  std::deque<std::optional<std::string>> answers;
  int shown = 0;
  explicit ScriptedPaths(std::deque<std::optional<std::string>> a = {}) : answers(std::move(a)) {}
  std::optional<std::string> Execute() override {
    ++shown;
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
};
using ScriptedOpen = ScriptedPaths<OpenDialog>;

// Behaves as the platform's colour dialog: it opens on the colour last confirmed in it (black at
// first) and records that colour for each showing. A queued nullopt is a cancel.
struct ScriptedColor : ColorDialog {
  std::deque<std::optional<Color>> answers;
  Color current = clBlack;
  std::vector<Color> openedWith;
  void SetCurrent(Color c) override { current = c; }
  std::optional<Color> Execute() override {
    openedWith.push_back(current);
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    if (a) current = *a;
    return a;
  }
};

// Keeps its file name between uses; a queued nullopt (or nothing queued) is a cancel.
struct ScriptedSave : SaveDialog {
  std::deque<std::optional<std::string>> answers;
  std::string name = "MP3_SX1";
  int shown = 0;
  bool Execute() override {
    ++shown;
    std::optional<std::string> a;
    if (!answers.empty()) a = answers.front(), answers.pop_front();
    if (a) name = *a;
    return a.has_value();
  }
  std::string FileName() const override { return name; }
};

// The project's save dialog, answering as ScriptedOpen does; records the folders it was opened in.
struct ScriptedSavePath : ScriptedPaths<SavePathDialog> {
  using ScriptedPaths<SavePathDialog>::ScriptedPaths;
  std::vector<std::string> openedIn;
  std::optional<std::string> ExecuteIn(const std::string& folder) override {
    openedIn.push_back(folder);
    return Execute();
  }
};

// Answers with the queued answers, then "Нет" (and "Позже" to a recovery offer, "Отмена" to a
// replace, as Escape does); records each question.
struct ScriptedQuestion : Question {
  std::deque<Answer> answers;
  std::deque<RecoveryAnswer> recoveryAnswers;
  std::deque<ReplaceFileAnswer> replaceAnswers;
  std::vector<std::string> asked;
  std::vector<std::string> offers;
  std::vector<std::string> replaceAsked;
  Answer Ask(const std::string& text, bool) override {
    asked.push_back(text);
    if (answers.empty()) return Answer::No;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  RecoveryAnswer AskRecovery(const std::string& text) override {
    offers.push_back(text);
    if (recoveryAnswers.empty()) return RecoveryAnswer::Later;
    const RecoveryAnswer a = recoveryAnswers.front();
    recoveryAnswers.pop_front();
    return a;
  }
  ReplaceFileAnswer AskReplaceFile(const std::string& text) override {
    replaceAsked.push_back(text);
    if (replaceAnswers.empty()) return ReplaceFileAnswer::Cancel;
    const ReplaceFileAnswer a = replaceAnswers.front();
    replaceAnswers.pop_front();
    return a;
  }
};

// A clock the test moves by hand, and the timer that it fires.
struct FakeClock : Clock {
  std::int64_t now = 1000;
  std::int64_t wall = 1798106400;  // 2026-12-24 10:00 UTC
  std::int64_t SteadyMs() override { return now; }
  std::int64_t WallSeconds() override { return wall + now / 1000; }
};
struct FakeTimer : Timer {
  std::optional<std::int64_t> due;  // on the FakeClock
  FakeClock* clock = nullptr;
  explicit FakeTimer(FakeClock* c = nullptr) : clock(c) {}
  void Start(std::int64_t delayMs) override { due = (clock ? clock->now : 0) + delayMs; }
  void Stop() override { due.reset(); }
};

struct RecordingErrors : ErrorBox {
  std::vector<std::string> shown;
  void Show(const std::string& text) override { shown.push_back(text); }
};

// Records what it is asked to start; starts nothing.
struct RecordingShell : Shell {
  struct Run {
    std::vector<std::string> argv;
    std::string workDir;
  };
  std::vector<std::string> urls;
  std::vector<Run> runs;
  bool startable = true;
  bool openable = true;  // whether a program to open an address is there
  bool OpenUrl(const std::string& url) override {
    urls.push_back(url);
    return openable;
  }
  bool Start(const std::vector<std::string>& argv, const std::string& dir, const std::string&) override {
    runs.push_back({argv, dir});
    return startable;
  }
  // Stands for a program that cannot be executed.
  process::Child StartWatched(const std::vector<std::string>& argv, const std::string& dir, const std::string&,
                              int* error) override {
    runs.push_back({argv, dir});
    if (error) *error = EACCES;
    return {};
  }
};

struct RecordingPanel : InfoPanel {
  std::vector<std::string> lines;
  int clears = 0;
  void AppendLine(const std::string& line) override { lines.push_back(line); }
  void Clear() override {
    lines.clear();
    ++clears;
  }
};

struct RecordingLabel : TextLabel {
  std::string text = "Label2";
  int sets = 0;
  void SetText(const std::string& t) override {
    text = t;
    ++sets;
  }
};

// Counts the toggles of each rectangle: an even count means it is off the screen again.
struct CountingOverlay : FocusOverlay {
  using Key = std::tuple<int, int, int, int>;
  std::map<Key, int> toggles;
  std::vector<Key> order;
  void ToggleFocusRect(int l, int t, int r, int b) override {
    ++toggles[{l, t, r, b}];
    order.emplace_back(l, t, r, b);
  }
  // The rectangles that are drawn now (toggled an odd number of times).
  std::vector<Key> Shown() const {
    std::vector<Key> on;
    for (const auto& [k, n] : toggles) {
      if (n % 2) on.push_back(k);
    }
    return on;
  }
};

}  // namespace tw::testing
