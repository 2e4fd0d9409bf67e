#pragma once
// Scripted dialogs and a recording shell and error box, so the window runs in a test without a
// person.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "skin/ports.h"

namespace tw::app::testing {

struct ScriptedOpen : OpenDialog {
  std::deque<std::optional<std::string>> answers;
  int shown = 0;
  std::optional<std::string> Execute() override {
    ++shown;
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
};

struct ScriptedSave : SaveDialog {
  std::deque<std::optional<std::string>> answers;
  std::string name = "MP3_SX1";
  bool Execute() override {
    if (answers.empty() || !answers.front()) {
      if (!answers.empty()) answers.pop_front();
      return false;
    }
    name = *answers.front();
    answers.pop_front();
    return true;
  }
  std::string FileName() const override { return name; }
};

struct ScriptedColor : ColorDialog {
  std::deque<std::optional<Color>> answers;
  std::optional<Color> Execute() override {
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
};

struct RecordingErrors : ErrorBox {
  std::vector<std::string> shown;
  void Show(const std::string& text) override { shown.push_back(text); }
};

struct RecordingShell : Shell {
  std::vector<std::string> urls;
  std::vector<std::pair<std::string, std::string>> batches;
  bool startable = true;
  void OpenUrl(const std::string& url) override { urls.push_back(url); }
  bool RunBatch(const std::string& file, const std::string& dir) override {
    batches.emplace_back(file, dir);
    return startable;
  }
};

}  // namespace tw::app::testing
