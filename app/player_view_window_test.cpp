// "Как на телефоне" in the window: F5 opens it beside the main window, it shows the core's
// pixels for the panel's state and follows every composition.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include "app/player_view_window.h"
#include "app/tform1.h"
#include "app/test_ports.h"
#include "export/description.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "skin/skin_value.h"
#include "skin/test_player_pair.h"

using namespace tw;
using namespace tw::app;

class PlayerViewWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tw::testing::TempDir> tmp_;
  app::testing::FormTestPorts ports_;
  std::unique_ptr<TForm1> form_;

  Document& E() { return form_->document(); }
  PlayerViewWindow* Open() {
    QTest::keyClick(form_.get(), Qt::Key_F5);
    PlayerViewWindow* v = form_->playerView();
    if (v && !QTest::qWaitForWindowExposed(v)) return nullptr;
    return v;
  }
  // The screen as the widget paints it, and as the core draws it from the document's pair.
  static QImage Painted(PlayerViewWindow* v) {
    return v->view()->grab().toImage().convertToFormat(QImage::Format_RGB888);
  }
  QImage Core(const PlayerState& s, int zoom) {
    const Bitmap b = DrawPlayerView(E().sheet.Picture(), ReadPlayerDescription(SkinDescriptionLines(E().state)), s, zoom);
    return ToQImage(b);
  }
  static int Differences(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    }
    return n;
  }

 private slots:
  void init() {
    tmp_ = std::make_unique<tw::testing::TempDir>();
    fs::CreateDir(tmp_->path() + "exe");
    qputenv("TALIWEN_TEMP_ROOT", QByteArray::fromStdString(tmp_->path() + "root/"));
    form_ = std::make_unique<TForm1>(ports_.Ports(), tmp_->path() + "exe/");
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QTRY_VERIFY_WITH_TIMEOUT(E().compositionCount == 1, 5000);
  }
  void cleanup() {
    form_.reset();
    tmp_.reset();
  }

  void f5OpensTheViewShowingTheCoresPixels() {
    PlayerViewWindow* v = Open();
    QVERIFY(v);
    QVERIFY(v->isVisible());
    QVERIFY(!v->isModal());
    QVERIFY(v->isWindow());
    QCOMPARE(v->windowTitle(), QStringLiteral("Как на телефоне"));
    PlayerState s;
    s.play = 4;
    s.highlight = 1;
    s.shuffle = true;
    s.arrows = true;
    s.text = "Песня";
    s.time = "1:23";
    s.progress = 0.25;
    v->SetState(s);
    QCOMPARE(v->State(), s);
    for (int index : {0, 2}) {
      v->findChild<QComboBox*>("PlayerViewZoom")->setCurrentIndex(index);
      const int zoom = index + 1;
      QCOMPARE(v->Zoom(), zoom);
      const QImage painted = Painted(v);
      QCOMPARE(painted.size(), QSize(176 * zoom, 144 * zoom));
      QCOMPARE(Differences(painted, Core(s, zoom)), 0);
    }
    // Another state, set by the panel's own buttons: Forward highlighted, the resting look of Play.
    v->findChild<QComboBox*>("PlayerViewZoom")->setCurrentIndex(0);
    QList<QRadioButton*> radios = v->findChildren<QRadioButton*>();
    for (QRadioButton* r : radios) {
      if (r->text() == QStringLiteral("Forward (seekright)") || r->text() == QStringLiteral("как в игровом поле")) r->click();
    }
    PlayerState forward = s;
    forward.play.reset();
    forward.highlight = 4;
    QCOMPARE(v->State(), forward);
    QCOMPARE(Differences(Painted(v), Core(forward, 1)), 0);
    QVERIFY(Differences(Painted(v), Core(s, 1)) > 0);
    if (const QByteArray shot = qgetenv("TALIWEN_PLAYER_VIEW_SHOT"); !shot.isEmpty()) {
      QApplication::processEvents();
      v->grab().save(QString::fromUtf8(shot));
    }
  }

  // Every composition reaches the open view: an arrow-key step of the Stop button moves its
  // highlight's line, and the view draws from the new pair.
  void theViewFollowsEachComposition() {
    PlayerViewWindow* v = Open();
    QVERIFY(v);
    PlayerState s;
    s.highlight = 2;  // Stop, at buttonleft
    v->SetState(s);
    const QImage before = Painted(v);
    const int left = E().state.ObjectLeft[StopButton];
    QWidget* stop = form_->findChild<QWidget*>("Image4");
    form_->activateWindow();
    QTest::mouseClick(stop, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(form_.get(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(E().state.ObjectLeft[StopButton], left + 10);
    QCOMPARE(Differences(Painted(v), Core(s, v->Zoom())), 0);
    QVERIFY(Differences(Painted(v), before) > 0);
  }

  // The strip: fourteen pictures; one cut from below the play area is marked, by its caption,
  // its frame and the line under the strip, and a click on it shows that state.
  void theStripMarksTheLowButtonsHighlight() {
    PlayerViewWindow* v = Open();
    QVERIFY(v);
    for (int i = 0; i < kSpriteCount; ++i) QVERIFY(!v->stripButton(i)->text().startsWith(QStringLiteral("⚠")));
    PutSkin(E(), tw::testing::Moved({{BackButton, {5, 115}}, {TrackName, {10, 103}}}));
    form_->PlayerViewClick();
    for (int i = 0; i < kSpriteCount; ++i) {
      const bool marked = v->stripButton(i)->text().startsWith(QStringLiteral("⚠"));
      QCOMPARE(marked, Sprite(i) == Sprite::BackHighlight);
    }
    const QString marks = v->findChild<QLabel*>("PlayerViewMarks")->text();
    QVERIFY2(marks.contains(QStringLiteral("полоса состояний кнопки Play")), qPrintable(marks));
    const QString notes = v->findChild<QLabel*>("PlayerViewNotes")->text();
    QVERIFY2(notes.contains(QStringLiteral("seekleft: 1 102 40 91")), qPrintable(notes));
    v->stripButton(int(Sprite::BackHighlight))->click();
    PlayerState back;
    back.highlight = 3;
    QCOMPARE(v->State(), back);
    QCOMPARE(Differences(Painted(v), Core(back, v->Zoom())), 0);
    if (const QByteArray shot = qgetenv("TALIWEN_PLAYER_VIEW_SHOT_LOW"); !shot.isEmpty()) {
      QApplication::processEvents();
      v->grab().save(QString::fromUtf8(shot));
    }
  }

  // Every control of the panel takes the keyboard's focus by Tab.
  void thePanelIsReachableByKeyboard() {
    PlayerViewWindow* v = Open();
    QVERIFY(v);
    int controls = 0;
    for (QAbstractButton* b : v->findChildren<QAbstractButton*>()) {
      if (qobject_cast<QToolButton*>(b)) continue;
      QVERIFY2(b->focusPolicy() & Qt::TabFocus, qPrintable(b->text()));
      ++controls;
    }
    QCOMPARE(controls, 7 + 5 + 6);
    // Tab walks from the first radio button through the panel.
    QRadioButton* first = v->findChildren<QRadioButton*>().first();
    first->setFocus();
    QSet<QWidget*> reached;
    for (int i = 0; i < 40; ++i) {
      reached.insert(QApplication::focusWidget());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    int checks = 0;
    for (QWidget* w : reached) checks += qobject_cast<QCheckBox*>(w) != nullptr;
    QCOMPARE(checks, 6);
  }
};

QTEST_MAIN(PlayerViewWindowTest)
#include "player_view_window_test.moc"
