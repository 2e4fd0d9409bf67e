/*
 * Builds the editor's actions as values: a step name, a merge key and a function that does the
 * work. Building one changes nothing; the work happens when `run` is called. The functions hold
 * the document, panel, dialogs and drag by reference, so these must outlive the command, while
 * pictures, package files and numbers are held by value.
 */
#include "skin/commands.h"

#include "import/player_files.h"
#include "skin/cmd_button_set.h"
#include "skin/cmd_colors.h"
#include "skin/cmd_import_picture.h"
#include "skin/cmd_lighten.h"
#include "skin/compose.h"
#include "skin/history.h"
#include "skin/nudge.h"
#include "skin/skin_value.h"

namespace tw {

// An empty step name is what makes IsStep() false; the merge key stays empty too.
Command NoStep(std::function<void()> run) { return {{}, {}, std::move(run)}; }

Command ComposeCommand(Document& document) {
  return NoStep([&document] { ComposeSkin(document); });
}

// The picture is moved into the function, so the caller need not keep it. `shown` may be empty,
// and is called only after PlaceBackground has returned, so an exception there means it is not
// called.
Command PlaceBackgroundCommand(Document& document, Bitmap picture, InfoPanel& panel, std::function<void(const Bitmap&)> shown) {
  return {step::Picture, {}, [&document, &panel, picture = std::move(picture), shown = std::move(shown)] {
            PlaceBackground(document, picture, panel);
            if (shown) shown(picture);
          }};
}

Command PlaceButtonCommand(Document& document, Bitmap picture, InfoPanel& panel, std::function<void(const Bitmap&)> shown) {
  return {step::Button, {}, [&document, &panel, picture = std::move(picture), shown = std::move(shown)] {
            PlaceButton(document, picture, panel);
            if (shown) shown(picture);
          }};
}

Command ChooseButtonCommand(Document& document, int n) {
  return {step::ButtonChoice, {}, [&document, n] { ChooseButton(document, n); }};
}

Command SameButtonLookCommand(Document& document, bool ticked) {
  return {step::ButtonLook, {}, [&document, ticked] { SetSameButtonLook(document, ticked); }};
}

Command LightenCommand(Document& document, InfoPanel& panel) {
  return {step::Lighten, {}, [&document, &panel] { LightenIcons(document, panel); }};
}

// The step is named before the dialog is opened, so the name says nothing about whether a colour
// gets chosen.
Command TextColourCommand(Document& document, ColorDialog& dialog, InfoPanel& panel) {
  return {step::TextColour, {}, [&document, &dialog, &panel] { ChooseTextColour(document, dialog, panel); }};
}

Command TimerColourCommand(Document& document, ColorDialog& dialog, InfoPanel& panel) {
  return {step::TimerColour, {}, [&document, &dialog, &panel] { ChooseTimerColour(document, dialog, panel); }};
}

Command DropCommand(ObjectDrag& drag, int object, MouseButton button, int x, int y) {
  // Only a release that ends a drag can move anything.
  return {drag.Dragging ? step::Move : std::string_view(), {},
          [&drag, object, button, x, y] { drag.MouseUp(object, button, x, y); }};
}

Command NudgeCommand(Document& document, TextLabel& label, InfoPanel& panel, int object, int dx, int dy) {
  // The object's number is part of the key: two nudges of object 3 share "nudge 3" and merge,
  // while one of object 4 has another key and starts its own step.
  return {step::Move, "nudge " + std::to_string(object), [&document, &label, &panel, object, dx, dy] {
            RequireReady(document.folders);
            NudgeObject(document, label, panel, object, dx, dy);
          }};
}

Command TakeBackEditedPicturesCommand(Document& document) {
  return {step::EditedPicture, {}, [&document] {
            // Readiness is looked at when the command runs. Folders that are not ready make it do
            // nothing, without going through RequireReady as a nudge does.
            if (document.folders.ready) TakeBackEditedPictures(document);
          }};
}

Command WritePlayerFilesCommand(Document& document, PackagePlayerFiles taken, Question& question, InfoPanel& panel) {
  return NoStep([&document, taken = std::move(taken), &question, &panel] {
    RequireReady(document.folders);
    // The question is put from inside WritePlayerFiles, through this callback, so `question` is
    // used only if it asks. Any answer other than Yes or No counts as a cancel.
    const PlayerFilesResult r = WritePlayerFiles(document.folders, taken, [&question](const std::vector<std::string>& names) {
      switch (question.Ask(ReplaceQuestionText(names), true)) {
        case Answer::Yes: return ReplaceAnswer::Replace;
        case Answer::No: return ReplaceAnswer::Keep;
        default: return ReplaceAnswer::Cancel;
      }
    });
    // A cancelled run adds no line to the panel.
    if (!r.cancelled) panel.AppendLine(PlayerFilesReport(r));
  });
}

}  // namespace tw
