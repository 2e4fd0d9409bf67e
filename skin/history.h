#pragma once
// Undo and redo: a list of steps, each holding only what it changed (the state before and after,
// and both versions of each picture that differs, shared with the document and the other steps). The information panel is a log, not part of
// the skin: taking a step back adds no line and removes none.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/i18n.h"
#include "skin/document.h"
#include "skin/skin_value.h"

namespace tw {

// Which document the skin belongs to on either side of a step: "Открыть проект", "Новый
// проект" and a recovery start a new one. The session keeps each document's file name and saved
// mark; undoing past an open brings the earlier document back with its skin, so that a save never
// writes one project's skin into another project's file.
struct StepDocuments {
  std::uint64_t before = 0, after = 0;
};

// What the menu says after "Отменить " and "Повторить ".
namespace step {
inline constexpr std::string_view Picture = TrNoop("tw", "загрузку картинки");
inline constexpr std::string_view Button = TrNoop("tw", "загрузку кнопки");
inline constexpr std::string_view ButtonChoice = TrNoop("tw", "выбор кнопки");
inline constexpr std::string_view ButtonLook = TrNoop("tw", "вид кнопок");
inline constexpr std::string_view Move = TrNoop("tw", "перемещение");
inline constexpr std::string_view Lighten = TrNoop("tw", "осветление значков");
inline constexpr std::string_view TextColour = TrNoop("tw", "цвет текста");
inline constexpr std::string_view TimerColour = TrNoop("tw", "цвет таймера");
inline constexpr std::string_view EditedPicture = TrNoop("tw", "правку картинки");
inline constexpr std::string_view OpenProject = TrNoop("tw", "открытие проекта");
inline constexpr std::string_view OpenSkin = TrNoop("tw", "открытие скина");
inline constexpr std::string_view NewProject = TrNoop("tw", "новый проект");
inline constexpr std::string_view Recover = TrNoop("tw", "восстановление проекта");
}  // namespace step

class History {
 public:
  static constexpr std::size_t kDefaultLimit = 200;
  explicit History(std::size_t limit = kDefaultLimit) : limit_(limit) {}

  // Records the change from `before` to `after` as one step; no step when nothing changed. A new
  // step drops the steps that were undone. Steps recorded one after the other with the same
  // non-empty `run` (the nudges of one object) make one step, until EndRun or any other step.
  // A step that changes only the document (an open of a project equal to the skin) is a step too.
  bool Record(std::string_view name, const SkinSnapshot& before, const SkinSnapshot& after, std::string_view run = {},
              const StepDocuments& documents = {});
  void EndRun() { runOpen_ = false; }

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  std::string UndoName() const { return CanUndo() ? undo_.back().name : std::string(); }
  std::string RedoName() const { return CanRedo() ? redo_.back().name : std::string(); }

  // Bring back the skin before (Undo) or after (Redo) the step and recompose; return the document
  // that skin belongs to. Only the pictures the step changed are written through to their files;
  // one that cannot be written throws, and the step then stays where it was.
  std::uint64_t Undo(Document& document);
  std::uint64_t Redo(Document& document);

  // Tells one skin from another along the history: equal revisions, equal skins (the saved mark).
  std::uint64_t Revision() const { return undo_.empty() ? baseRevision_ : undo_.back().revision; }
  std::size_t UndoCount() const { return undo_.size(); }
  std::size_t RedoCount() const { return redo_.size(); }
  // The file bytes of the pictures the steps hold, for the memory's sake: each picture once,
  // however many steps share it (its decoded copy is about as large again).
  std::size_t HeldBytes() const;

 private:
  struct Step {
    std::string name;
    SkinState before, after;
    std::vector<PictureChange> pictures;
    std::uint64_t revision = 0;
    std::string run;
    StepDocuments documents;
  };
  void Apply(Document& document, const Step& s, bool forward);

  std::size_t limit_;
  std::deque<Step> undo_;
  std::vector<Step> redo_;
  std::uint64_t nextRevision_ = 1;
  std::uint64_t baseRevision_ = 0;  // the revision under the oldest step kept
  bool runOpen_ = false;
};

// Runs `command` as one step named `name`: the skin is taken before and after it (the state and
// the pictures held, no file read). A command that fails part-way is taken back whole (pictures,
// their files and the state as before, recomposed) and records nothing;
// only what could not be put back is recorded, so that it can still be undone. The error is then
// thrown on.
void RunAsStep(Document& document, History& history, std::string_view name, const std::function<void()>& command,
               std::string_view run = {}, const StepDocuments& documents = {});

}  // namespace tw
