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

Command NoStep(std::function<void()> run) { return {{}, {}, std::move(run)}; }

Command ComposeCommand(Document& e) {
  return NoStep([&e] { ComposeSkin(e); });
}

Command PlaceBackgroundCommand(Document& e, Bitmap picture, InfoPanel& panel, std::function<void(const Bitmap&)> shown) {
  return {step::Picture, {}, [&e, &panel, picture = std::move(picture), shown = std::move(shown)] {
            PlaceBackground(e, picture, panel);
            if (shown) shown(picture);
          }};
}

Command PlaceButtonCommand(Document& e, Bitmap picture, InfoPanel& panel, std::function<void(const Bitmap&)> shown) {
  return {step::Button, {}, [&e, &panel, picture = std::move(picture), shown = std::move(shown)] {
            PlaceButton(e, picture, panel);
            if (shown) shown(picture);
          }};
}

Command ChooseButtonCommand(Document& e, int n) {
  return {step::ButtonChoice, {}, [&e, n] { ChooseButton(e, n); }};
}

Command SameButtonLookCommand(Document& e, bool ticked) {
  return {step::ButtonLook, {}, [&e, ticked] { SetSameButtonLook(e, ticked); }};
}

Command LightenCommand(Document& e, InfoPanel& panel) {
  return {step::Lighten, {}, [&e, &panel] { LightenIcons(e, panel); }};
}

Command TextColourCommand(Document& e, ColorDialog& dialog, InfoPanel& panel) {
  return {step::TextColour, {}, [&e, &dialog, &panel] { ChooseTextColour(e, dialog, panel); }};
}

Command TimerColourCommand(Document& e, ColorDialog& dialog, InfoPanel& panel) {
  return {step::TimerColour, {}, [&e, &dialog, &panel] { ChooseTimerColour(e, dialog, panel); }};
}

Command DropCommand(ObjectDrag& drag, int object, MouseButton button, int x, int y) {
  // Only a release that ends a drag can move anything.
  return {drag.Dragging ? step::Move : std::string_view(), {},
          [&drag, object, button, x, y] { drag.MouseUp(object, button, x, y); }};
}

Command NudgeCommand(Document& e, TextLabel& label, InfoPanel& panel, int object, int dx, int dy) {
  return {step::Move, "nudge " + std::to_string(object), [&e, &label, &panel, object, dx, dy] {
            RequireReady(e.folders);
            NudgeObject(e, label, panel, object, dx, dy);
          }};
}

Command TakeBackEditedPicturesCommand(Document& e) {
  return {step::EditedPicture, {}, [&e] {
            if (e.folders.ready) TakeBackEditedPictures(e);
          }};
}

Command WritePlayerFilesCommand(Document& e, PackagePlayerFiles taken, Question& question, InfoPanel& panel) {
  return NoStep([&e, taken = std::move(taken), &question, &panel] {
    RequireReady(e.folders);
    const PlayerFilesResult r = WritePlayerFiles(e.folders, taken, [&question](const std::vector<std::string>& names) {
      switch (question.Ask(ReplaceQuestionText(names), true)) {
        case Answer::Yes: return ReplaceAnswer::Replace;
        case Answer::No: return ReplaceAnswer::Keep;
        default: return ReplaceAnswer::Cancel;
      }
    });
    if (!r.cancelled) panel.AppendLine(PlayerFilesReport(r));
  });
}

}  // namespace tw
