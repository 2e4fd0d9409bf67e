// The readers that can take long run off the window's thread: driven here by readers held at a
// gate until the test lets them go, the window paints and answers while they wait, Escape or
// "Отмена" calls them off with nothing changed, and one let through gives what the handler gave
// when it read in place.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "app/qt_ports.h"
#include "app/test_ports.h"
#include "import/player_files.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "raster/bmp.h"
#include "raster/picture_file.h"
#include "skin/cmd_button_set.h"
#include "skin/cmd_import_picture.h"
#include "skin/history.h"
#include "skin/skin_value.h"

using namespace tw;
using namespace tw::app;

namespace {

// Every entry below a folder, with the bytes of each file.
std::map<std::string, std::string> TreeOf(const std::string& dir) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string path = entry.path().string();
    if (entry.is_regular_file()) {
      const auto bytes = fs::ReadFile(path);
      tree[path] = std::string(bytes.begin(), bytes.end());
    } else {
      tree[path] = "folder";
    }
  }
  return tree;
}

// The readers wait here, checking their token, until the test opens the gate.
struct Gate {
  std::atomic<int> entered{0};
  std::atomic<bool> open{false};
  std::atomic<bool> sawCancel{false};
  std::atomic<bool> onWindowThread{false};  // called where it would freeze the window: not held
  void Wait(const CancelToken& cancel) {
    ++entered;
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
      onWindowThread = true;
      return;
    }
    while (!open.load()) {
      if (cancel.IsCancelled()) {
        sawCancel = true;
        throw Cancelled();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

// Counts the paintings of a widget.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

QAction* MenuItem(TForm1& form, const char* text) {
  for (QAction* a : form.actions()) {
    if (a->text() == QString::fromUtf8(text)) return a;
  }
  return nullptr;
}

Bitmap Gradient(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, Rgb{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y)});
  }
  return b;
}

}  // namespace

class BackgroundTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tw::testing::TempDir> tmp_;
  app::testing::FormTestPorts ports_;
  Gate gate_;

  std::string Root() const { return tmp_->path() + "root/"; }
  std::string Exe() const { return tmp_->path() + "exe/"; }

  FormPorts Ports() {
    FormPorts p = ports_.Ports();
    p.readPicture = [this](const std::string& path, int w, int h, const CancelToken& cancel) {
      gate_.Wait(cancel);
      return LoadPictureScaled(path, w, h, &cancel);
    };
    p.readSkin = [this](const std::string& path, const CancelToken& cancel) {
      gate_.Wait(cancel);
      return ReadSkin(path);
    };
    p.readPlayerFiles = [this](const std::string& path, const CancelToken& cancel) {
      gate_.Wait(cancel);
      return ReadPlayerFiles(path);
    };
    return p;
  }

  void Start(TForm1& form) {
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(form.document().compositionCount >= 1 || !ports_.errors.shown.empty(), 5000);
    QVERIFY(ports_.errors.shown.empty());
  }

  // Runs `during` from inside the window's wait, once a reader is at the gate and the progress bar
  // shows; after it the reader is called off unless `during` let it through.
  void WhileReading(TForm1& form, std::function<void()> during) {
    QTimer::singleShot(0, &form, [this, &form, during] {
      QVERIFY2(!gate_.onWindowThread.load(), "the reader ran on the window's thread");
      struct Guard {
        TForm1& form;
        Gate& gate;
        ~Guard() {
          if (!gate.open.load()) form.CancelBackground();
        }
      } guard{form, gate_};
      QTRY_VERIFY_WITH_TIMEOUT(gate_.entered.load() == 1, 10000);
      QVERIFY(form.busy());
      QTRY_VERIFY_WITH_TIMEOUT(form.findChild<QProgressBar*>("Progress")->isVisible(), 10000);
      during();
    });
  }

 private slots:
  void init() {
    tmp_ = std::make_unique<tw::testing::TempDir>();
    fs::CreateDir(Exe());
    qputenv("TALIWEN_TEMP_ROOT", QByteArray::fromStdString(Root()));
    ports_.errors.shown.clear();
    gate_.entered = 0;
    gate_.open = false;
    gate_.sawCancel = false;
    gate_.onWindowThread = false;
  }
  void cleanup() { tmp_.reset(); }

  // Each slow command, called off by Escape and by "Отмена": meanwhile the window paints, the
  // controls and menu items that change the skin are locked and "Отмена" is not; afterwards the
  // working folders, the history, the title and the panel are as they were, with no error box.
  void aReaderCalledOffChangesNothing() {
    const std::string picture = tmp_->path() + "photo.bmp";
    SaveBmpFile(picture, Gradient(300, 250));
    struct Command {
      const char* name;
      std::function<void(TForm1&)> run;
    };
    const Command commands[] = {
        {"Button2", [&](TForm1& f) {
           ports_.open1.answers = {picture};
           f.findChild<QPushButton*>("Button2")->click();
         }},
        {"Button3", [&](TForm1& f) {
           ports_.open2.answers = {picture};
           f.findChild<QPushButton*>("Button3")->click();
         }},
        {"Открыть скин...", [&](TForm1& f) {
           ports_.openSkin.answers = {tmp_->path() + "siemens_iw.txt"};
           MenuItem(f, "Открыть скин...")->trigger();
         }},
        {"Взять файлы плеера из пакета...", [&](TForm1& f) {
           ports_.openPackage.answers = {tmp_->path() + "player.sis"};
           MenuItem(f, "Взять файлы плеера из пакета...")->trigger();
         }},
    };
    for (const Command& c : commands) {
      for (const bool escape : {true, false}) {
        const QByteArray what = QByteArray(c.name) + (escape ? " by Escape" : " by Отмена");
        gate_.entered = 0;
        gate_.sawCancel = false;
        TForm1 form(Ports(), Exe());
        Start(form);
        // One step already, so that undo has something it could wrongly take back meanwhile.
        form.findChild<QPushButton*>("Button5")->click();
        const auto tree = TreeOf(Root());
        const std::uint64_t revision = form.history().Revision();
        const QString title = form.windowTitle();
        const QString panel = form.findChild<QPlainTextEdit*>("infopanel")->toPlainText();
        PaintCounter counter;
        form.clientArea()->installEventFilter(&counter);
        bool reached = false;
        WhileReading(form, [&] {
          reached = true;
          const int before = counter.paints;
          form.clientArea()->update();
          QTRY_VERIFY2(counter.paints > before, what);
          for (const char* name : {"Button2", "Button3", "Button4", "Button5", "Button8", "CheckBox1", "Image4"}) {
            QVERIFY2(!form.findChild<QWidget*>(name)->isEnabled(), name);
          }
          QVERIFY(!form.menuBar()->isEnabled());
          for (QAction* a : form.actions()) QVERIFY2(!a->isEnabled(), qPrintable(what + " " + a->text()));
          auto* cancel = form.findChild<QPushButton*>("CancelButton");
          QVERIFY(cancel->isVisible() && cancel->isEnabled());
          // The status area stands clear of every other control and picture it shows with.
          auto* bar = form.findChild<QProgressBar*>("Progress");
          for (const QWidget* w : form.clientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w == bar || w == cancel || w == form.overlay() || !w->isVisible()) continue;
            for (const QWidget* status : {static_cast<QWidget*>(bar), static_cast<QWidget*>(cancel)}) {
              QVERIFY2(!w->geometry().intersects(status->geometry()), qPrintable(w->objectName()));
              QVERIFY(form.clientArea()->rect().contains(status->geometry()));
            }
          }
          QVERIFY(!bar->geometry().intersects(cancel->geometry()));
          if (escape) {
            QTest::keyClick(&form, Qt::Key_Escape);
          } else {
            QTest::mouseClick(cancel, Qt::LeftButton);
          }
          QTRY_VERIFY2(gate_.sawCancel.load(), what);  // by the key or the button, not by the guard
        });
        c.run(form);
        QVERIFY2(!gate_.onWindowThread.load(), what);
        QVERIFY2(reached, what);
        QTRY_VERIFY2(gate_.sawCancel.load(), what);  // the reader ends by itself, called off
        QVERIFY2(!form.busy(), what);
        QVERIFY2(ports_.errors.shown.empty(), ports_.errors.shown.empty() ? "" : ports_.errors.shown.front().c_str());
        QVERIFY2(TreeOf(Root()) == tree, what);
        QCOMPARE(form.history().Revision(), revision);
        QCOMPARE(form.history().UndoName(), std::string(step::Lighten));
        QVERIFY(!form.history().CanRedo());
        QCOMPARE(form.windowTitle(), title);
        QCOMPARE(form.findChild<QPlainTextEdit*>("infopanel")->toPlainText(), panel);
        QVERIFY(form.findChild<QPushButton*>("Button2")->isEnabled() && form.menuBar()->isEnabled());
        QVERIFY(form.findChild<QProgressBar*>("Progress")->isHidden());
        QVERIFY(MenuItem(form, (std::string("Отменить ") + std::string(step::Lighten)).c_str())->isEnabled());
      }
    }
  }

  // Let through, the reading gives what the handler gave when it read in place: the same skin,
  // the same undo step, the same staging picture.
  void aReaderLetThroughGivesTheStepOfTheReadInPlace() {
    const std::string picture = tmp_->path() + "photo.bmp";
    SaveBmpFile(picture, Gradient(300, 250));
    for (const bool button : {false, true}) {
      gate_.entered = 0;
      gate_.onWindowThread = false;
      TForm1 form(Ports(), Exe());
      Start(form);
      (button ? ports_.open2 : ports_.open1).answers = {picture};
      WhileReading(form, [&] { gate_.open = true; });
      form.findChild<QPushButton*>(button ? "Button3" : "Button2")->click();
      gate_.open = false;
      QVERIFY(!gate_.onWindowThread.load());
      QVERIFY(ports_.errors.shown.empty());
      QCOMPARE(form.history().UndoName(), std::string(button ? step::Button : step::Picture));
      const SkinValue background = TakeSkin(form.document());
      const QString panel = form.findChild<QPlainTextEdit*>("infopanel")->toPlainText();

      // The same command read in place, as the handler did it.
      tw::testing::TempDir other;
      qputenv("TALIWEN_TEMP_ROOT", QByteArray::fromStdString(other.path() + "root/"));
      app::testing::FormTestPorts plainPorts;
      TForm1 plain(plainPorts.Ports(), Exe());
      plain.show();
      QTRY_VERIFY_WITH_TIMEOUT(plain.document().compositionCount >= 1, 5000);
      tw::testing::ScriptedOpen dialog({picture});
      tw::testing::RecordingPanel lines;
      plain.session().Step(button ? step::Button : step::Picture, [&] {
        if (button) {
          tw::ImportButton(plain.document(), dialog, lines);
        } else {
          tw::ImportBackground(plain.document(), dialog, lines);
        }
      });
      qputenv("TALIWEN_TEMP_ROOT", QByteArray::fromStdString(Root()));
      QVERIFY(TakeSkin(plain.document()) == background);
      QCOMPARE(plain.history().UndoName(), form.history().UndoName());
      QCOMPARE(plain.document().compositionCount, form.document().compositionCount);
      QCOMPARE(panel, QString::fromStdString(lines.lines.back()));
      // Undo takes the one step back whole.
      form.UndoClick();
      QVERIFY(TakeSkin(form.document()) == DefaultSkin());
    }
  }

  // A close asked for while a reader runs calls it off and closes once its handler is done; so
  // does a termination signal.
  void aCloseDuringAReadEndsItAndCloses() {
    const std::string picture = tmp_->path() + "photo.bmp";
    SaveBmpFile(picture, Gradient(300, 250));
    for (const bool signal : {false, true}) {
      gate_.entered = 0;
      gate_.sawCancel = false;
      TForm1 form(Ports(), Exe());
      Start(form);
      ports_.open1.answers = {picture};
      WhileReading(form, [&] {
        if (signal) {
          form.closeOnSignal();
        } else {
          form.close();
        }
        QVERIFY(form.isVisible());  // not before the handler has returned
      });
      form.findChild<QPushButton*>("Button2")->click();
      QVERIFY(!gate_.onWindowThread.load());
      QVERIFY2(ports_.errors.shown.empty(), ports_.errors.shown.empty() ? "" : ports_.errors.shown.front().c_str());
      QTRY_VERIFY(gate_.sawCancel.load());
      QTRY_VERIFY(!form.isVisible());
      QVERIFY(!fs::IsDirectory(form.document().folders.ButtonsDir));
      QVERIFY(ports_.errors.shown.empty());
    }
  }

  // The open dialog's preview reads off the dialog's thread: a newer file calls off the read still
  // under way, the label stays empty meanwhile, and it shows the newer file's picture only.
  void thePreviewReadsAside() {
    // Before the label: its loader waits for the reads, which use these, when it goes.
    Gate first, second;
    std::atomic<int> started{0};
    auto* label = new QLabel;
    std::unique_ptr<QLabel> owner(label);
    label->setFixedSize(180, 180);
    auto* loader = new PreviewLoader(label, [&](const QString& path, const QSize& box, const CancelToken& cancel) {
      Gate& gate = path == "a" ? first : second;
      ++started;
      gate.Wait(cancel);
      QImage image(box.width() / (path == "a" ? 2 : 1), box.height() / 3, QImage::Format_RGB888);
      image.fill(path == "a" ? Qt::red : Qt::blue);
      return image;
    });
    label->setPixmap(QPixmap::fromImage(QImage(4, 4, QImage::Format_RGB888)));
    loader->Show("a");
    QTRY_VERIFY(first.entered.load() == 1);
    QVERIFY(!first.onWindowThread.load());
    QVERIFY(label->pixmap().isNull());  // the earlier file's picture went at once
    loader->Show("b");
    QTRY_VERIFY(first.sawCancel.load());
    QTRY_VERIFY(second.entered.load() == 1);
    QVERIFY(loader->busy() && label->pixmap().isNull());
    second.open = true;
    QTRY_VERIFY(!loader->busy());
    QCOMPARE(label->pixmap().size(), QSize(180, 60));
    QCOMPARE(label->pixmap().toImage().pixelColor(0, 0), QColor(Qt::blue));
    // The same file again reads nothing again.
    loader->Show("b");
    QVERIFY(!loader->busy());
    QCOMPARE(started.load(), 2);
  }
};

QTEST_MAIN(BackgroundTest)
#include "background_test.moc"
