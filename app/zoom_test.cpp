// The phone view's zoom: the keys and the wheel, the pictures enlarged pixel for pixel, drags and
// nudges counted in sheet pixels at every zoom, the window growing with the view, the zoom kept
// for the next window. Real mouse events through the window system, so the view's scrolling and
// the zoomed geometry decide which control a press reaches.
#define QTEST_QPA_MOUSE_HANDLING
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QtTest>

#include "app/image_control.h"
#include "app/phone_view.h"
#include "app/tform1.h"
#include "app/test_ports.h"
#include "app/window_view.h"
#include "platform/fs.h"
#include "platform/test_support.h"

using namespace tw;
using namespace tw::app;

namespace {

// One press, a few moves through the given mouse points, the release at the last: in the pressed
// control's coordinates, as the window system reports them.
struct MouseDrag {
  const char* control;
  QPoint press;
  std::vector<QPoint> moves;
};

// What a drag leaves behind and what it showed on the way.
struct DragSeen {
  std::vector<std::string> labels;  // Label2 after each move
  std::vector<std::vector<QRect>> guides;  // the overlay's rectangles after each move
  int left = 0, top = 0;  // the object's stored place after the release
  QRect layoutPlace;      // its control at 1:1 after the release
  QString lastLine;
};

}  // namespace

class ZoomTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tw::testing::TempDir> tmp_;
  app::testing::FormTestPorts ports_;

  std::unique_ptr<TForm1> NewForm() {
    auto form = std::make_unique<TForm1>(ports_.Ports(), tmp_->path() + "exe/");
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
    if (!QTest::qWaitFor([&] { return form->document().compositionCount >= 1; }, 5000)) return nullptr;
    return form;
  }

  // Scrolls the view so that the control's top-left corner shows a little inside the view's.
  static void ShowInView(TForm1& form, const QWidget* control) {
    PhoneView* view = form.phoneView();
    const QPoint at = control->mapTo(view->phone(), QPoint(0, 0)) - kPhoneRect.topLeft() * form.zoom();
    view->horizontalScrollBar()->setValue(at.x() - 40);
    view->verticalScrollBar()->setValue(at.y() - 40);
    QApplication::processEvents();
    QVERIFY(view->viewport()->rect().contains(control->mapTo(view->viewport(), QPoint(0, 0))));
  }

  DragSeen RunDrag(TForm1& form, const MouseDrag& d) {
    auto* c = form.findChild<ImageControl*>(d.control);
    ShowInView(form, c);
    DragSeen seen;
    QTest::mousePress(c, Qt::LeftButton, {}, d.press);
    for (const QPoint& p : d.moves) {
      QTest::mouseMove(c, p);
      seen.labels.push_back(form.label2Text());
      seen.guides.push_back(form.overlay()->shown());
    }
    QTest::mouseRelease(c, Qt::LeftButton, {}, d.moves.empty() ? d.press : d.moves.back());
    seen.left = form.document().state.ObjectLeft[std::size_t(c->tag())];
    seen.top = form.document().state.ObjectTop[std::size_t(c->tag())];
    seen.layoutPlace = c->layoutGeometry();
    const QStringList lines = form.findChild<QPlainTextEdit*>("infopanel")->toPlainText().split('\n');
    seen.lastLine = lines.back();
    return seen;
  }

  // The phone as the view draws it, the whole of it whatever the view scrolls to.
  static QImage PhoneShot(TForm1& form) {
    QApplication::processEvents();
    const int z = form.zoom();
    return form.phoneView()->phone()->grab(QRect(kPhoneRect.topLeft() * z, kPhoneRect.size() * z)).toImage().convertToFormat(QImage::Format_RGB32);
  }

  // Pictures to look at, where TALIWEN_ZOOM_SHOTS names a folder.
  // At 100 % the window is as it always was: the whole phone in its place at 1:1, no scroll bar
  // over it.
  static bool AsAlways(TForm1& form) {
    QApplication::processEvents();
    PhoneView* view = form.phoneView();
    if (view->geometry() != kPhoneRect || view->viewport()->geometry() != QRect(QPoint(0, 0), kPhoneRect.size())) return false;
    if (view->horizontalScrollBar()->isVisible() || view->verticalScrollBar()->isVisible()) return false;
    const QImage shown = form.clientArea()->grab(kPhoneRect).toImage().convertToFormat(QImage::Format_RGB32);
    return shown == PhoneShot(form);
  }

  static void Shot(const QImage& image, const QString& name) {
    if (const QByteArray dir = qgetenv("TALIWEN_ZOOM_SHOTS"); !dir.isEmpty()) {
      image.save(QString::fromUtf8(dir) + QLatin1Char('/') + name);
    }
  }
  static void Shot(QWidget& w, const QString& name) {
    QApplication::processEvents();
    Shot(w.grab().toImage(), name);
  }

 private slots:
  void init() {
    tmp_ = std::make_unique<tw::testing::TempDir>();
    fs::CreateDir(tmp_->path() + "exe");
    qputenv("TALIWEN_TEMP_ROOT", QByteArray::fromStdString(tmp_->path() + "root/"));
    QSettings().remove(QStringLiteral("view/zoom"));
    ports_.errors.shown.clear();
  }
  void cleanup() {
    QSettings().remove(QStringLiteral("view/zoom"));
    tmp_.reset();
  }

  // Ctrl+plus (and Ctrl+=, where the plus is), Ctrl+minus, Ctrl+0 and the wheel with Ctrl step
  // the zoom from 100 % to 400 % and back, never past the ends; every picture of the phone stands
  // and draws at the zoom times its place and size, the commands move by what the view grew, and
  // the window grows with the view.
  void theKeysAndTheWheelStepTheZoom() {
    auto form = NewForm();
    QVERIFY(form);
    QCOMPARE(form->zoom(), 1);
    QVERIFY(AsAlways(*form));
    const QSize smallest = form->size();
    const QPoint label2 = form->findChild<QWidget*>("Label2")->pos();
    const QPoint credit = form->findChild<QWidget*>("Label1")->pos();
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
      QWidget* sheet = form->findChild<QWidget*>("Image2");
      QWheelEvent e(QPointF(5, 5), sheet->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                    Qt::NoScrollPhase, false);
      QApplication::sendEvent(sheet, &e);
    };
    struct Step {
      const char* what;
      std::function<void()> act;
      int zoom;
    };
    const Step steps[] = {
        {"Ctrl++", [&] { QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier); }, 2},
        {"Ctrl+=", [&] { QTest::keyClick(form.get(), Qt::Key_Equal, Qt::ControlModifier); }, 3},
        {"wheel up with Ctrl", [&] { wheel(120, Qt::ControlModifier); }, 4},
        {"Ctrl++ at the top", [&] { QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier); }, 4},
        {"wheel without Ctrl", [&] { wheel(-120, Qt::NoModifier); }, 4},
        {"Ctrl+-", [&] { QTest::keyClick(form.get(), Qt::Key_Minus, Qt::ControlModifier); }, 3},
        {"half a wheel step down", [&] { wheel(-60, Qt::ControlModifier); }, 3},
        {"the other half", [&] { wheel(-60, Qt::ControlModifier); }, 2},
        {"Ctrl+0", [&] { QTest::keyClick(form.get(), Qt::Key_0, Qt::ControlModifier); }, 1},
        {"Ctrl+- at the bottom", [&] { QTest::keyClick(form.get(), Qt::Key_Minus, Qt::ControlModifier); }, 1},
        {"two wheel steps up at once", [&] { wheel(240, Qt::ControlModifier); }, 3},
    };
    for (const Step& s : steps) {
      s.act();
      QVERIFY2(form->zoom() == s.zoom, s.what);
      for (ImageControl* c : form->phoneView()->phone()->findChildren<ImageControl*>()) {
        const QRect at = c->layoutGeometry();
        QVERIFY2(c->geometry() == QRect(at.topLeft() * s.zoom, at.size() * s.zoom), qPrintable(c->objectName() + " " + s.what));
      }
      QVERIFY2(form->overlay()->geometry() == form->phoneView()->phone()->rect(), s.what);
      const QSize view = form->phoneView()->size();
      const QPoint grown(view.width() - kPhoneRect.width(), view.height() - kPhoneRect.height());
      QVERIFY2(form->findChild<QWidget*>("Label2")->pos() == label2 + QPoint(grown.x(), 0), s.what);
      QVERIFY2(form->findChild<QWidget*>("Label1")->pos() == credit + QPoint(0, grown.y()), s.what);
      QVERIFY2(form->size() == smallest + QSize(grown.x(), grown.y()), s.what);
      // The view takes what the zoomed phone needs, or the screen's room: bigger at each step
      // until the screen is full.
      if (s.zoom == 1) {
        QVERIFY2(AsAlways(*form), s.what);
      } else {
        QVERIFY2(view.width() > kPhoneRect.width() && view.height() > kPhoneRect.height(), s.what);
        QVERIFY2(form->frameGeometry().bottom() <= form->screen()->availableGeometry().bottom(), s.what);
      }
    }
    QVERIFY(ports_.errors.shown.empty());
  }

  // A drag at 300 % with the mouse going three times as far lands where the drag at 100 % lands,
  // through the same coordinates and guides; a drop refused at 100 % is refused at 300 %; the
  // mouse's distance is counted in whole blocks of the zoomed sheet.
  void aDragAtEveryZoomLandsInSheetPixels() {
    const MouseDrag drags[] = {
        {"Image12", {5, 5}, {{10, 5}, {15, 9}, {12, 20}}},          // TrackName, right and down
        {"Image12", {5, 5}, {{19, 5}, {300, 5}, {17, 6}}},          // past the edge: refused, back
        {"Image4", {10, 10}, {{30, -14}}},                          // Stop onto FileInfo: refused
        {"Image8", {3, 3}, {{3, 40}, {-1, 40}}},                    // the shuffle mark
    };
    std::vector<DragSeen> at100;
    {
      auto form = NewForm();
      QVERIFY(form);
      for (const MouseDrag& d : drags) at100.push_back(RunDrag(*form, d));
    }
    QCOMPARE(at100[0].left, 10 + 7);  // the drags did move things
    QCOMPARE(at100[0].top, 114 + 15);
    QCOMPARE(at100[2].lastLine, QStringLiteral("Нельзя так близко друг к другу!"));
    QSettings().setValue(QStringLiteral("view/zoom"), 3);
    auto form = NewForm();
    QVERIFY(form);
    QCOMPARE(form->zoom(), 3);
    for (std::size_t i = 0; i < std::size(drags); ++i) {
      MouseDrag far = drags[i];
      // The press anywhere in the pressed pixel's block; each mouse point three times as far.
      far.press = far.press * 3 + QPoint(1, 2);
      for (QPoint& p : far.moves) p = p * 3 + QPoint(int(i % 3), 1);
      const DragSeen seen = RunDrag(*form, far);
      QCOMPARE(seen.labels, at100[i].labels);
      QCOMPARE(seen.guides, at100[i].guides);
      QCOMPARE(seen.left, at100[i].left);
      QCOMPARE(seen.top, at100[i].top);
      QCOMPARE(seen.layoutPlace, at100[i].layoutPlace);
      QCOMPARE(seen.lastLine, at100[i].lastLine);
    }
    // Two mouse pixels at 300 % stay in one block: the object does not move; the third moves it.
    auto* name = form->findChild<ImageControl*>("Image12");
    const int left = form->document().state.ObjectLeft[TrackName];
    RunDrag(*form, {"Image12", {3, 3}, {{5, 3}}});
    QCOMPARE(form->document().state.ObjectLeft[TrackName], left);
    RunDrag(*form, {"Image12", {3, 3}, {{6, 3}}});
    QCOMPARE(form->document().state.ObjectLeft[TrackName], left + 1);
    QCOMPARE(name->geometry().topLeft(), (kSheetPlace + QPoint(left + 1, form->document().state.ObjectTop[TrackName])) * 3);
    QVERIFY(ports_.errors.shown.empty());
  }

  // The arrow keys move the selected object by sheet pixels at any zoom; its dotted frame follows
  // it, in the layout's pixels.
  void nudgingAtAZoomStepsBySheetPixels() {
    QSettings().setValue(QStringLiteral("view/zoom"), 4);
    auto form = NewForm();
    QVERIFY(form);
    auto* name = form->findChild<ImageControl*>("Image12");
    ShowInView(*form, name);
    QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(6, 6));
    QCOMPARE(form->selectedObject(), int(TrackName));
    QTest::keyClick(form.get(), Qt::Key_Right);
    QTest::keyClick(form.get(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(form->document().state.ObjectLeft[TrackName], 10 + 1);
    QCOMPARE(form->document().state.ObjectTop[TrackName], 114 + 10);
    const QRect at = name->layoutGeometry();
    QCOMPARE(at.topLeft(), kSheetPlace + QPoint(11, 124));
    QCOMPARE(name->geometry(), QRect(at.topLeft() * 4, at.size() * 4));
    QCOMPARE(form->overlay()->selection(), at.adjusted(-1, -1, 1, 1));
    QCOMPARE(form->label2Text(), std::string("Координаты     X = 11\rобъекта            Y = 124"));
  }

  // The view at 200 % is the view at 100 % with every pixel a block of 2 x 2: the body, the
  // sheet, the objects, the guides and the selection's dotted frame alike. At 300 % and 400 % too.
  void theZoomedViewIsTheViewEnlargedPixelForPixel() {
    auto form = NewForm();
    QVERIFY(form);
    // A selection's frame and a press's guides, to see the dotted lines enlarged too.
    auto* name = form->findChild<ImageControl*>("Image12");
    QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mousePress(form->findChild<QWidget*>("Image8"), Qt::RightButton, {}, QPoint(3, 3));
    QCOMPARE(int(form->overlay()->shown().size()), 13);
    const QImage small = PhoneShot(*form);
    QCOMPARE(small.size(), kPhoneRect.size());
    Shot(*form, QStringLiteral("window-100.png"));
    for (int z = 2; z <= 4; ++z) {
      form->SetZoom(z);
      QCOMPARE(form->zoom(), z);
      const QImage big = PhoneShot(*form);
      QCOMPARE(big.size(), small.size() * z);
      int differ = 0;
      for (int y = 0; y < big.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(big.constScanLine(y));
        const QRgb* from = reinterpret_cast<const QRgb*>(small.constScanLine(y / z));
        for (int x = 0; x < big.width(); ++x) differ += row[x] != from[x / z];
      }
      QVERIFY2(differ == 0, qPrintable(QStringLiteral("%1 pixels differ at %2 %").arg(differ).arg(z * 100)));
      Shot(*form, QStringLiteral("window-%1.png").arg(z * 100));
      Shot(big, QStringLiteral("phone-%1.png").arg(z * 100));
    }
    QTest::mouseRelease(form->findChild<QWidget*>("Image8"), Qt::RightButton, {}, QPoint(3, 3));
  }

  // A phone shown whole zooms on its screen; a scrolled one keeps what the user scrolled to in
  // the middle of the view, through the zoom and back.
  void theMiddleOfTheViewStaysThroughAZoom() {
    auto form = NewForm();
    QVERIFY(form);
    PhoneView* view = form->phoneView();
    // The point of the phone, at 1:1, in the middle of the view.
    auto middle = [&] {
      const QPoint at = view->viewport()->rect().center();
      return QPointF(view->phone()->mapFrom(view->viewport(), at)) / form->zoom();
    };
    auto near = [](QPointF a, QPointF b) { return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1; };
    form->SetZoom(3);
    QVERIFY2(near(middle(), kScreenMiddle), qPrintable(QStringLiteral("%1,%2").arg(middle().x()).arg(middle().y())));
    QVERIFY(view->viewport()->rect().contains(form->findChild<QWidget*>("Image12")->mapTo(view->viewport(), QPoint(0, 0))));
    // Down to the buttons under the screen: a point every zoom can bring to the middle.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 300);
    const QPointF scrolled = middle();
    QVERIFY(!near(scrolled, kScreenMiddle));
    for (int z : {4, 2, 3}) {
      form->SetZoom(z);
      QVERIFY2(near(middle(), scrolled), qPrintable(QStringLiteral("at %1 %: %2,%3").arg(z * 100).arg(middle().x()).arg(middle().y())));
    }
  }

  // The zoom chosen is the next window's; a value from elsewhere is taken within the steps.
  void theZoomIsRemembered() {
    {
      auto form = NewForm();
      QVERIFY(form);
      QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
      QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
      QCOMPARE(form->zoom(), 3);
    }
    {
      auto form = NewForm();
      QVERIFY(form);
      QCOMPARE(form->zoom(), 3);
      QCOMPARE(form->findChild<QWidget*>("Image2")->geometry(), QRect(kSheetPlace * 3, QSize(176, 229) * 3));
      QVERIFY(form->phoneView()->width() > kPhoneRect.width());
      QTest::keyClick(form.get(), Qt::Key_0, Qt::ControlModifier);
    }
    {
      auto form = NewForm();
      QVERIFY(form);
      QCOMPARE(form->zoom(), 1);
    }
    QSettings().setValue(QStringLiteral("view/zoom"), 9);
    auto form = NewForm();
    QVERIFY(form);
    QCOMPARE(form->zoom(), 4);
  }
};

QTEST_MAIN(ZoomTest)
#include "zoom_test.moc"
