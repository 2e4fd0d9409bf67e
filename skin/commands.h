#pragma once
// The editor's commands as the history sees them. Each declares whether it is an undo step, under
// which name, and which steps it merges with; the front-end only runs it (Session::Do), so what
// counts as a step is decided here and nowhere else.
#include <functional>
#include <string>
#include <string_view>

#include "import/player_files.h"
#include "skin/document.h"
#include "skin/drag.h"
#include "skin/ports.h"

namespace tw {

struct Command {
  // The undo step's name, as the menu shows it after "Отменить "; empty for a command that is no
  // step (it changes nothing of the skin: a composition, an export, a program started).
  std::string_view step;
  // Steps one after another with the same non-empty key make one step (the nudges of one object),
  // until another step comes or the run ends (Session::EndRun).
  std::string merge;
  std::function<void()> run;

  bool IsStep() const { return !step.empty(); }
};

// A command that changes nothing of the skin.
Command NoStep(std::function<void()> run);

// "Создать": the composition again.
Command ComposeCommand(Document& document);
// "Загрузить картинку" and "Загрузить кнопку" once the chosen picture is read: it becomes the
// background or the selected button's picture, and `shown` is handed it.
Command PlaceBackgroundCommand(Document& document, Bitmap picture, InfoPanel& panel,
                               std::function<void(const Bitmap&)> shown);
Command PlaceButtonCommand(Document& document, Bitmap picture, InfoPanel& panel, std::function<void(const Bitmap&)> shown);
Command ChooseButtonCommand(Document& document, int n);
Command SameButtonLookCommand(Document& document, bool ticked);
Command LightenCommand(Document& document, InfoPanel& panel);
Command TextColourCommand(Document& document, ColorDialog& dialog, InfoPanel& panel);
Command TimerColourCommand(Document& document, ColorDialog& dialog, InfoPanel& panel);
// The release of a press on an object: a step when it ends a drag, nothing otherwise.
Command DropCommand(ObjectDrag& drag, int object, MouseButton button, int x, int y);
// An arrow key on the selected object: the nudges of one object in a row are one step.
Command NudgeCommand(Document& document, TextLabel& label, InfoPanel& panel, int object, int dx, int dy);
// The window is back in front: the pictures handed to the paint program read back, one step when
// any changed.
Command TakeBackEditedPicturesCommand(Document& document);
// "Взять файлы плеера из пакета..." once the package is read: its player files into the player's
// folder; asks before it replaces files that differ, and reports what it did. No step: the
// player's files are no part of the skin.
Command WritePlayerFilesCommand(Document& document, PackagePlayerFiles taken, Question& question, InfoPanel& panel);

}  // namespace tw
