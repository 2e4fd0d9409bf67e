// The page's way into the core: one WebApp holds the document and its session, as the window
// does, and each command of the page calls the same core command as the window's button. The
// ports the core asks for are answered by the page: files the page wrote into Emscripten's memory
// file system, a colour the page's colour input gave, questions through a synchronous call to the
// page. Pictures come back as RGBA for the page's canvas.
#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <ctime>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "assets/data_folder.h"
#include "export/commands.h"
#include "export/skin_export.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "raster/bmp.h"
#include "raster/draw.h"
#include "skin/autosave.h"
#include "skin/cmd_import_picture.h"
#include "skin/commands.h"
#include "skin/compose.h"
#include "skin/document.h"
#include "skin/drag.h"
#include "skin/history.h"
#include "skin/project_file.h"
#include "skin/session.h"

using emscripten::val;

namespace tw::web {

namespace {

// The program's folder in the memory file system: "Files/" beside it takes what "Сохранить"
// writes, as for a copy run from its build folder.
constexpr const char* kExeDir = "/taliwen/";
constexpr const char* kDocumentsDir = "/home/web_user/Documents/";

// The page's answer to a question the core asks in the middle of a command: the page's own
// synchronous function (Module.ask), or the default answer when it has none.
int AskPage(const char* kind, const std::string& text, bool withCancel, int fallback) {
  val module = val::module_property("ask");
  if (module.isUndefined() || module.isNull()) return fallback;
  val answer = module(std::string(kind), text, withCancel);
  return answer.isNumber() ? answer.as<int>() : fallback;
}

struct PagePorts : InfoPanel, TextLabel, ErrorBox, FocusOverlay, Question, Clock, Timer, OpenDialog {
  std::vector<std::string> panelLines;
  std::string label;
  std::vector<std::string> errors;
  std::vector<std::array<int, 4>> focusRects;
  std::optional<std::int64_t> timerAt;
  std::optional<std::string> chosenFile;
  std::optional<std::string> savePath;
  std::optional<Color> chosenColour;
  Color current = 0;

  void AppendLine(const std::string& line) override { panelLines.push_back(line); }
  void Clear() override { panelLines.clear(); }
  void SetText(const std::string& text) override { label = text; }
  void Show(const std::string& text) override { errors.push_back(text); }
  // The guides are drawn by inverting: the same rectangle twice is none.
  void ToggleFocusRect(int left, int top, int right, int bottom) override {
    const std::array<int, 4> r{left, top, right, bottom};
    for (auto it = focusRects.begin(); it != focusRects.end(); ++it) {
      if (*it == r) {
        focusRects.erase(it);
        return;
      }
    }
    focusRects.push_back(r);
  }
  Answer Ask(const std::string& text, bool withCancel) override {
    return Answer(AskPage("yesno", text, withCancel, int(withCancel ? Answer::Cancel : Answer::No)));
  }
  RecoveryAnswer AskRecovery(const std::string& text) override {
    return RecoveryAnswer(AskPage("recovery", text, true, int(RecoveryAnswer::Later)));
  }
  ReplaceFileAnswer AskReplaceFile(const std::string& text) override {
    return ReplaceFileAnswer(AskPage("replace", text, true, int(ReplaceFileAnswer::Cancel)));
  }
  std::int64_t SteadyMs() override { return std::int64_t(emscripten_get_now()); }
  std::int64_t WallSeconds() override { return std::int64_t(std::time(nullptr)); }
  void Start(std::int64_t delayMs) override { timerAt = SteadyMs() + delayMs; }
  void Stop() override { timerAt.reset(); }
  // The file the page put into the memory file system for this command; taken once.
  std::optional<std::string> Execute() override { return std::exchange(chosenFile, std::nullopt); }
};

// The colour dialog's Execute, apart from the open dialog's.
struct ColourPort : ColorDialog {
  PagePorts& ports;
  explicit ColourPort(PagePorts& p) : ports(p) {}
  void SetCurrent(Color colour) override { ports.current = colour; }
  std::optional<Color> Execute() override { return std::exchange(ports.chosenColour, std::nullopt); }
};

struct SavePort : SavePathDialog {
  PagePorts& ports;
  explicit SavePort(PagePorts& p) : ports(p) {}
  std::optional<std::string> Execute() override { return std::exchange(ports.savePath, std::nullopt); }
  std::optional<std::string> ExecuteIn(const std::string&) override { return std::exchange(ports.savePath, std::nullopt); }
};

// RGBA rows of a picture for the canvas: a transparent picture leaves out its bottom-left colour.
val Rgba(const Bitmap& b) {
  val out = val::object();
  out.set("width", b.Width());
  out.set("height", b.Height());
  std::vector<std::uint8_t> bytes(std::size_t(b.Width()) * std::size_t(b.Height()) * 4);
  const bool clear = b.transparent && !b.Empty();
  const Rgb key = clear ? b.Pixel(0, b.Height() - 1) : Rgb{};
  std::size_t i = 0;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      const Rgb c = b.Pixel(x, y);
      bytes[i++] = c.r;
      bytes[i++] = c.g;
      bytes[i++] = c.b;
      bytes[i++] = clear && c.r == key.r && c.g == key.g && c.b == key.b ? 0 : 255;
    }
  }
  out.set("rgba", val::global("Uint8ClampedArray").new_(emscripten::typed_memory_view(bytes.size(), bytes.data())));
  return out;
}

}  // namespace

class WebApp {
 public:
  WebApp() : colour_(ports_), save_(ports_), drag_(document_, ports_, ports_, ports_) {
    SessionPorts sp;
    sp.question = &ports_;
    sp.openProject = &ports_;
    sp.saveProject = &save_;
    sp.errors = &ports_;
    sp.clock = &ports_;
    sp.timer = &ports_;
    sp.panel = &ports_;
    session_ = std::make_unique<Session>(document_, sp, AutosaveFolder());
  }

  // Start-up as the window's first showing does it: the button settings start over, then the
  // working folders, the background, the panel, the column, Label2 and the first sheet.
  bool StartUp() {
    return Run([&] {
      document_.state.DistinctButtons = 1;
      document_.state.SelectedButton = 1;
      // The program's folder and the documents are there before a program runs.
      for (const char* folder : {kExeDir, kDocumentsDir}) fs::CreateFolders(folder, 0755);
      session_->StartUp(kExeDir, kDocumentsDir, ports_);
    });
  }
  bool OfferRecovery() {
    return Run([&] { session_->OfferRecovery(); });
  }

  // "Сохранить": the pair into Files/; the page reads the two files from there and the browser
  // saves them where it saves downloads.
  bool Export() {
    return Run([&] {
      session_->Do(ExportCommand(document_));
      ports_.AppendLine("Сохранено: siemens_iw.png и siemens_iw.txt");
    });
  }
  std::string FilesFolder() const { return document_.folders.ExeDir + "Files/"; }

  // "Загрузить картинку" and "Загрузить кнопку" from a file the page wrote at `path`: read and
  // scaled first, then placed as one step.
  bool ImportPicture(const std::string& path) {
    return Run([&] {
      RequireReady(document_.folders);
      ports_.chosenFile = path;
      const std::optional<Bitmap> staged = ChoosePicture(ports_, PictureWidth, PictureHeight);
      if (!staged) return;
      session_->Do(PlaceBackgroundCommand(document_, *staged, ports_, [](const Bitmap&) {}));
    });
  }
  bool ImportButton(const std::string& path) {
    return Run([&] {
      RequireReady(document_.folders);
      ports_.chosenFile = path;
      const std::optional<Bitmap> staged = ChoosePicture(ports_, ButtonSize, ButtonSize);
      if (!staged) return;
      session_->Do(PlaceButtonCommand(document_, *staged, ports_, [](const Bitmap&) {}));
    });
  }
  bool ChooseButton(int n) {
    return Run([&] { session_->Do(ChooseButtonCommand(document_, n)); });
  }
  bool SameButtonLook(bool ticked) {
    return Run([&] { session_->Do(SameButtonLookCommand(document_, ticked)); });
  }
  bool Lighten() {
    return Run([&] { session_->Do(LightenCommand(document_, ports_)); });
  }
  // The colours as the colour dialog gives them: 0x00BBGGRR.
  bool TextColour(unsigned colour) {
    return Run([&] {
      ports_.chosenColour = Color(colour);
      session_->Do(TextColourCommand(document_, colour_, ports_));
    });
  }
  bool TimerColour(unsigned colour) {
    return Run([&] {
      ports_.chosenColour = Color(colour);
      session_->Do(TimerColourCommand(document_, colour_, ports_));
    });
  }
  unsigned CurrentColour() const { return ports_.current; }

  // The mouse on an object's control, in that control's own coordinates; button 0 left, 1 right.
  bool MouseDown(int object, int button, int x, int y) {
    return Run([&] { drag_.MouseDown(object, ToButton(button), x, y); });
  }
  bool MouseMove(int object, int x, int y) {
    return Run([&] { drag_.MouseMove(object, x, y); });
  }
  bool MouseUp(int object, int button, int x, int y) {
    return Run([&] {
      session_->Do(DropCommand(drag_, object, ToButton(button), x, y));
      ports_.focusRects.clear();
    });
  }
  // The arrow keys on the selected object: the presses on one object in a row are one step.
  bool Nudge(int object, int dx, int dy) {
    return Run([&] { session_->Do(NudgeCommand(document_, ports_, ports_, object, dx, dy)); });
  }
  void EndRun() { session_->EndRun(); }

  // A paint program in the browser is the user's own: a double click on a mark or a list arrow
  // hands its picture out as the desktop's paint start does, and the page downloads it from the
  // path returned. An edited file written back over it is taken as the desktop takes it when the
  // window comes to the front: one step when it changed.
  std::string HandOutMark(int object) {
    std::string path;
    Run([&] {
      if (object < ShuffleMark || object > ListDownArrow) return;
      RequireReady(document_.folders);
      const Asset file = MarkFile(object);
      HandOutPicture(document_, file);
      path = AssetPath(document_.folders, file);
    });
    return path;
  }
  bool TakeBackEdited() {
    return Run([&] { session_->Do(TakeBackEditedPicturesCommand(document_)); });
  }
  bool Undo() {
    return Run([&] { session_->Undo(); });
  }
  bool Redo() {
    return Run([&] { session_->Redo(); });
  }

  // Projects: "Сохранить проект как..." into `path`; "Открыть проект..." of a file the page wrote.
  bool SaveProjectAs(const std::string& path) {
    return Run([&] {
      ports_.savePath = path;
      session_->SaveAs();
    });
  }
  bool Save() {
    return Run([&] { session_->Save(); });
  }
  bool OpenProjectFile(const std::string& path) {
    bool opened = false;
    Run([&] { opened = session_->OpenProjectFile(path); });
    return opened;
  }
  bool NewProject() {
    bool made = false;
    Run([&] { made = session_->NewProject(); });
    return made;
  }
  bool OpenSkin(const std::string& path) {
    bool opened = false;
    Run([&] { opened = session_->OpenSkin(path); });
    return opened;
  }

  // The autosave: when it is due on the steady clock (-1 for none), and the page's timer firing.
  double AutosaveDueAt() const { return ports_.timerAt ? double(*ports_.timerAt) : -1.0; }
  void AutosaveDue() {
    Run([&] {
      ports_.timerAt.reset();
      session_->AutosaveDue();
    });
  }
  std::string AutosavePath() const { return session_->AutosavePath(); }
  std::string ProjectPath() const { return session_->ProjectPath(); }
  // A line of the page's own (the site's storage refused the autosave).
  void AppendPanelLine(const std::string& line) { ports_.AppendLine(line); }
  std::string AutosaveFolderPath() const { return AutosaveFolder(); }
  std::string AutosaveProblem() const { return session_->AutosaveProblem(); }
  // The page is closing: the user answered nothing, so the changes stay in the autosave.
  void End() {
    Run([&] { session_->End(false); });
  }

  // What the page shows.
  val View(const std::string& caption) {
    val v = val::object();
    v.set("title", session_->Title(caption, "Taliwen"));
    v.set("label", ports_.label);
    val panel = val::array();
    for (const std::string& line : ports_.panelLines) panel.call<void>("push", line);
    v.set("panel", panel);
    val errors = val::array();
    for (const std::string& e : ports_.errors) errors.call<void>("push", e);
    ports_.errors.clear();
    v.set("errors", errors);
    val rects = val::array();
    for (const auto& r : ports_.focusRects) {
      val a = val::array();
      for (int n : r) a.call<void>("push", n);
      rects.call<void>("push", a);
    }
    v.set("guides", rects);
    const History& h = session_->history();
    v.set("revision", double(h.Revision()));
    v.set("canUndo", h.CanUndo());
    v.set("canRedo", h.CanRedo());
    v.set("undoName", h.CanUndo() ? h.UndoName() : std::string());
    v.set("redoName", h.CanRedo() ? h.RedoName() : std::string());
    v.set("unsaved", session_->Unsaved());
    v.set("ready", session_->Ready());
    v.set("sameLook", document_.state.DistinctButtons == 0);
    v.set("selectedButton", int(document_.state.SelectedButton));
    v.set("dragging", drag_.Dragging);
    val places = val::array();
    for (int i = 0; i < kObjectCount; ++i) {
      const auto& place = document_.previews[std::size_t(i)].place;
      if (place) {
        val p = val::array();
        p.call<void>("push", place->x);
        p.call<void>("push", place->y);
        places.call<void>("push", p);
      } else {
        places.call<void>("push", val::null());
      }
    }
    v.set("places", places);
    return v;
  }
  // A picture of the document by the name of the window's control that shows it.
  val Picture(const std::string& name) {
    const Surface* s = nullptr;
    if (name == "Image2") s = &document_.sheet;
    if (name == "Image3") s = &document_.pictureTop;
    if (name == "Image1") s = &document_.column;
    if (name.rfind("Image", 0) == 0 && !s) {
      const int n = std::atoi(name.c_str() + 5);
      if (n >= 4 && n <= 15) s = &document_.previews[std::size_t(n - 4)].picture;
    }
    if (!s || !s->HasPicture()) return val::null();
    return Rgba(s->Picture());
  }

 private:
  static MouseButton ToButton(int b) { return b == 0 ? MouseButton::Left : b == 2 ? MouseButton::Right : MouseButton::Middle; }
  // A command's refusal goes to the error box, as the window's Run does.
  bool Run(const std::function<void()>& handler) {
    try {
      handler();
      return true;
    } catch (const std::bad_alloc&) {
      ports_.Show("Out of memory");
    } catch (const std::exception& e) {
      ports_.Show(e.what());
    }
    return false;
  }

  Document document_;
  PagePorts ports_;
  ColourPort colour_;
  SavePort save_;
  ObjectDrag drag_;
  std::unique_ptr<Session> session_;
};

// A frame picture of the phone's body from its BMP, its white surround in the face colour from
// each start point, as the window's start-up paints it.
val FramePicture(const val& file, const val& points) {
  try {
    const std::vector<std::uint8_t> bmp = emscripten::convertJSArrayToNumberVector<std::uint8_t>(file);
    const std::vector<int> fillPoints = emscripten::convertJSArrayToNumberVector<int>(points);
    Bitmap b = DecodeBmp(bmp);
    for (std::size_t i = 0; i + 1 < fillPoints.size(); i += 2) {
      const int x = fillPoints[i], y = fillPoints[i + 1];
      if (b.Contains(x, y)) FloodFill(b, x, y, b.Pixel(x, y), Resolve(clBtnFace));
    }
    return Rgba(b);
  } catch (const std::exception&) {
    return val::null();
  }
}

std::string FaceColour() {
  const Rgb c = Resolve(clBtnFace);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

}  // namespace tw::web

EMSCRIPTEN_BINDINGS(taliwen) {
  using namespace emscripten;
  using tw::web::WebApp;
  class_<WebApp>("WebApp")
      .constructor<>()
      .function("startUp", &WebApp::StartUp)
      .function("offerRecovery", &WebApp::OfferRecovery)
      .function("exportSkin", &WebApp::Export)
      .function("filesFolder", &WebApp::FilesFolder)
      .function("importPicture", &WebApp::ImportPicture)
      .function("importButton", &WebApp::ImportButton)
      .function("chooseButton", &WebApp::ChooseButton)
      .function("sameButtonLook", &WebApp::SameButtonLook)
      .function("lighten", &WebApp::Lighten)
      .function("textColour", &WebApp::TextColour)
      .function("timerColour", &WebApp::TimerColour)
      .function("currentColour", &WebApp::CurrentColour)
      .function("mouseDown", &WebApp::MouseDown)
      .function("mouseMove", &WebApp::MouseMove)
      .function("mouseUp", &WebApp::MouseUp)
      .function("nudge", &WebApp::Nudge)
      .function("endRun", &WebApp::EndRun)
      .function("handOutMark", &WebApp::HandOutMark)
      .function("takeBackEdited", &WebApp::TakeBackEdited)
      .function("undo", &WebApp::Undo)
      .function("redo", &WebApp::Redo)
      .function("saveProjectAs", &WebApp::SaveProjectAs)
      .function("save", &WebApp::Save)
      .function("openProjectFile", &WebApp::OpenProjectFile)
      .function("newProject", &WebApp::NewProject)
      .function("openSkin", &WebApp::OpenSkin)
      .function("autosaveDueAt", &WebApp::AutosaveDueAt)
      .function("autosaveDue", &WebApp::AutosaveDue)
      .function("autosavePath", &WebApp::AutosavePath)
      .function("projectPath", &WebApp::ProjectPath)
      .function("appendPanelLine", &WebApp::AppendPanelLine)
      .function("autosaveFolder", &WebApp::AutosaveFolderPath)
      .function("autosaveProblem", &WebApp::AutosaveProblem)
      .function("end", &WebApp::End)
      .function("view", &WebApp::View)
      .function("picture", &WebApp::Picture);
  function("framePicture", &tw::web::FramePicture);
  function("faceColour", &tw::web::FaceColour);
}
