// A drag in the window at 100 % and at 400 %: one step of the mouse with the repaint it causes
// (the guides redrawn over the zoomed sheet), and the drop with its repaint (the sheet composed
// again, every picture of the phone painted at the zoom). The window runs on the offscreen
// platform and paints into its backing store as on a screen; each case ends when the painting is
// done.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>

#include <memory>

#include "app/image_control.h"
#include "app/phone_view.h"
#include "app/tform1.h"
#include "app/window_view.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "skin/test_ports.h"

namespace {

using tw::app::ImageControl;
using tw::app::TForm1;

QApplication& App() {
  static int argc = 1;
  static char name[] = "window_drag_bench";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The settings and the autosaves of the runs stay out of the user's own.
  static tw::testing::TempDir home;
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.path() + "config"));
  qputenv("XDG_STATE_HOME", QByteArray::fromStdString(home.path() + "state"));
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("TaliwenBench"));
    return a;
  }();
  return *app;
}

// The window started up at a zoom, the Stop button shown in the view.
struct Window {
  tw::testing::TempDir tmp;
  tw::testing::RecordingErrors errors;
  tw::testing::RecordingShell shell;
  tw::testing::ScriptedQuestion question;  // no autosave of an earlier case is taken up
  std::unique_ptr<TForm1> form;
  ImageControl* stop = nullptr;

  explicit Window(int zoom) {
    App();
    tw::fs::CreateDir(tmp.path() + "exe");
    qputenv("TALIWEN_TEMP_ROOT", QByteArray::fromStdString(tmp.path() + "root/"));
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(tmp.path() + "state"));
    QSettings().setValue(QStringLiteral("view/zoom"), zoom);
    tw::app::FormPorts ports;
    ports.errors = &errors;
    ports.shell = &shell;
    ports.question = &question;
    form = std::make_unique<TForm1>(ports, tmp.path() + "exe/");
    form->show();
    for (int i = 0; i < 500 && form->document().compositionCount < 1; ++i) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    stop = form->findChild<ImageControl*>(QStringLiteral("Image4"));
    // The sheet's top-left corner at the view's.
    tw::app::PhoneView* view = form->phoneView();
    const QPoint sheet = (tw::app::kSheetPlace - tw::app::kPhoneRect.topLeft()) * zoom;
    view->horizontalScrollBar()->setValue(sheet.x());
    view->verticalScrollBar()->setValue(sheet.y());
    Paint();
  }
  ~Window() { QSettings().remove(QStringLiteral("view/zoom")); }

  bool Ready() const { return form->document().compositionCount >= 1 && errors.shown.empty() && form->zoom() >= 1; }

  void Send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), stop->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(stop, &e);
  }
  // What the events asked to repaint, painted now.
  static void Paint() { QApplication::processEvents(); }
};

// One step of the mouse by a sheet pixel (the zoom's pixels), right and back, during a drag.
void BM_WindowDragStep(benchmark::State& state) {
  const int zoom = int(state.range(0));
  Window w(zoom);
  if (!w.Ready()) {
    state.SkipWithError("the window did not start");
    return;
  }
  const QPoint press(5 * zoom, 5 * zoom);
  w.Send(QEvent::MouseButtonPress, press, Qt::LeftButton);
  Window::Paint();
  int dx = zoom;
  for (auto _ : state) {
    w.Send(QEvent::MouseMove, press + QPoint(dx, 0), Qt::LeftButton);
    Window::Paint();
    dx = dx ? 0 : zoom;
  }
  if (!w.form->drag().Dragging) state.SkipWithError("no drag");
  w.Send(QEvent::MouseButtonRelease, press, Qt::NoButton);
}
BENCHMARK(BM_WindowDragStep)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The drop of a one-pixel drag: stored, composed, the phone repainted. The press and the step
// before it are set-up.
void BM_WindowDrop(benchmark::State& state) {
  const int zoom = int(state.range(0));
  Window w(zoom);
  if (!w.Ready()) {
    state.SkipWithError("the window did not start");
    return;
  }
  int dx = zoom;
  for (auto _ : state) {
    state.PauseTiming();
    const int before = w.form->document().state.ObjectLeft[tw::StopButton];
    const QPoint press(5 * zoom, 5 * zoom);
    w.Send(QEvent::MouseButtonPress, press, Qt::LeftButton);
    w.Send(QEvent::MouseMove, press + QPoint(dx, 0), Qt::LeftButton);
    Window::Paint();
    state.ResumeTiming();
    w.Send(QEvent::MouseButtonRelease, press + QPoint(dx, 0), Qt::NoButton);
    Window::Paint();
    state.PauseTiming();
    if (w.form->document().state.ObjectLeft[tw::StopButton] != before + dx / zoom) {
      state.SkipWithError("the drop was not accepted");
      break;
    }
    dx = -dx;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowDrop)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
