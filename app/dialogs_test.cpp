// The Qt dialogs themselves, driven from inside their own modal loop.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "app/dialog_places.h"
#include "app/project_dialogs.h"
#include "app/qt_ports.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "raster/bmp.h"
#include "raster/test_pictures.h"

using namespace tw;
using namespace tw::app;

// Drives the program's dialogs and checks the picture preview. Execute blocks until its dialog
// closes, so a dialog test first queues its steps with WhenOpen and then calls Execute; the steps
// run inside the modal loop, copy what they see into the test's locals and end the dialog. The
// checks on those locals follow once Execute has returned. The preview tests call PicturePreview
// directly on files written under a TempDir.
class DialogsTest : public QObject {
  Q_OBJECT

  // Runs `act` on the file dialog once it is open.
  static void WhenOpen(std::function<void(QFileDialog*)> act) {
    // The timer fires only when an event loop runs, here the one inside Execute, so WhenOpen has
    // to be called before it. The lambda holds its own copy of act, because WhenOpen has returned
    // by then.
    QTimer::singleShot(0, [act] {
      // Looks up to 200 times, 10 ms apart, so for about 2 s; qWait keeps events running in
      // between so that the dialog can appear. If none does, act is not called.
      for (int i = 0; i < 200; ++i) {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) return act(d);
        QTest::qWait(10);
      }
    });
  }

 private slots:
  void openDialogPreviewsAndRemembersItsLastFile() {
    tw::testing::TempDir tmp;
    const std::string file = tmp.path() + "pic.bmp";
    SaveBmpFile(file, Bitmap(40, 20, Rgb{0, 0, 255}));
    QtOpenPictureDialog dialog(nullptr);

    bool previewed = false;
    QStringList filters;
    WhenOpen([&](QFileDialog* d) {
      filters = d->nameFilters();
      d->setDirectory(QString::fromStdString(tmp.path()));
      d->selectFile(QString::fromStdString(file));
      // Waits up to about 3 s for the preview. A label anywhere in the dialog that holds a pixmap
      // counts.
      for (int i = 0; i < 300 && !previewed; ++i) {
        for (QLabel* l : d->findChildren<QLabel*>()) previewed = previewed || !l->pixmap().isNull();
        QTest::qWait(10);
      }
      // QFileDialog makes accept protected, while QDialog has it public. The call is virtual, so
      // it still runs the file dialog's own accept.
      static_cast<QDialog*>(d)->accept();
    });
    QCOMPARE(dialog.Execute(), std::optional<std::string>(file));
    QVERIFY(previewed);
    QCOMPARE(filters, QtNameFilters(QString::fromUtf8(kPictureFilter)));

    QString reopenedAt;
    WhenOpen([&](QFileDialog* d) {
      reopenedAt = d->selectedFiles().value(0);
      d->reject();
    });
    QCOMPARE(dialog.Execute(), std::nullopt);
    QCOMPARE(reopenedAt, QString::fromStdString(file));
  }

  // A photo stored on its side previews the way it imports: upright, turned by its orientation.
  // Stored red on the left, blue on the right, so each turn puts one colour at the top.
  void previewTurnsAPhotoByItsOrientation() {
    tw::testing::TempDir tmp;
    Bitmap stored(64, 32, Rgb{220, 0, 0});
    for (int y = 0; y < 32; ++y) {
      for (int x = 32; x < 64; ++x) stored.SetPixel(x, y, Rgb{0, 0, 220});
    }
    const std::vector<std::uint8_t> plain = tw::testing::EncodeTestJpeg(stored);
    // Orientation 1 keeps red at the left. Orientation 6 is shown after a quarter turn clockwise,
    // which brings the left side to the top, so red; 8 turns the other way and brings up blue.
    const struct {
      int orientation;
      bool portrait, redOnTop;
    } cases[] = {{1, false, true}, {6, true, true}, {8, true, false}};
    for (const auto& c : cases) {
      const std::string path = tmp.path() + "photo" + std::to_string(c.orientation) + ".jpg";
      fs::WriteFileReplacing(path, tw::testing::WithApp1(plain, tw::testing::ExifBlock(c.orientation)));
      const QImage image = PicturePreview(QString::fromStdString(path), QSize(180, 180));
      QVERIFY(!image.isNull());
      QVERIFY(image.width() <= 180 && image.height() <= 180);
      QCOMPARE(image.height() > image.width(), c.portrait);
      // A point an eighth in from the top left corner lies in the first colour for either shape:
      // (8, 4) at 64 by 32 and (4, 8) at 32 by 64. JPEG changes colours slightly, so only red
      // against blue is compared.
      const QColor top = image.pixelColor(image.width() / 8, image.height() / 8);
      QCOMPARE(top.red() > top.blue(), c.redOnTop);
    }
  }

  // A named pipe typed into the dialog, a device or a folder gives no preview, and the preview
  // never opens the pipe to wait for a writer that never comes. It runs in a child, which an
  // alarm ends if it does wait.
  void previewNeverWaitsOnAPipeOrDevice() {
    tw::testing::TempDir tmp;
    const std::string pipe = tmp.path() + "pipe.jpg";
    QCOMPARE(::mkfifo(pipe.c_str(), 0600), 0);
    // One real preview first, so the image plugins are loaded before the fork.
    const std::string real = tmp.path() + "real.jpg";
    fs::WriteFileReplacing(real, tw::testing::EncodeTestJpeg(Bitmap(8, 8)));
    QVERIFY(!PicturePreview(QString::fromStdString(real), QSize(180, 180)).isNull());
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The child reports only through its exit code. It leaves by _exit, which skips the
    // destructors of the locals and the exit handlers copied from the parent by the fork.
    if (child == 0) {
      ::alarm(20);
      bool none = true;
      for (const std::string& path : {pipe, std::string("/dev/null"), tmp.path()}) {
        none = none && PicturePreview(QString::fromStdString(path), QSize(180, 180)).isNull();
      }
      ::_exit(none ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // The alarm's signal ends the child without a normal exit, so WIFEXITED is false after a wait.
    // An exit code of 1 means that some path did give an image.
    QVERIFY2(WIFEXITED(status), "the preview waited on the pipe");
    QCOMPARE(WEXITSTATUS(status), 0);
  }

  // A few hundred bytes claiming a progressive 30000 x 30000 picture: the import refuses it at its
  // header, and so does the preview, without taking the memory the claim asks for. Measured as
  // the rise of the peak resident set (reset through clear_refs) over the call.
  void previewOfAHugeClaimStaysWithinItsBudget() {
    tw::testing::TempDir tmp;
    tw::testing::JpegFormat progressive;
    progressive.progressive = true;
    const Bitmap small(16, 16, Rgb{10, 200, 30});
    const std::string path = tmp.path() + "claim.jpg";
    // The data starts as a real 16 by 16 JPEG, and then its claimed size is raised. Decoding 30000
    // x 30000 at 3 bytes a pixel would need about 2.7 GB.
    fs::WriteFileReplacing(path, tw::testing::WithJpegSize(
                                     tw::testing::CompressTestJpeg(16, 16, progressive, small.Row(0), 90), 30000, 30000));
    QVERIFY(fs::ReadFile(path).size() < 1000);
    // Returns a field of /proc/self/status in KiB, or -1 if the file or the field is not there.
    // From "VmRSS:  5120 kB" it cuts the 6 characters of the name, trims the rest to "5120 kB" and
    // takes 5120.
    const auto kib = [](const char* field) {
      QFile status(QStringLiteral("/proc/self/status"));
      if (!status.open(QIODevice::ReadOnly)) return -1L;
      for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLong();
      }
      return -1L;
    };
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) QSKIP("this kernel cannot reset the peak resident set");
    // Closing flushes the write, so the peak is reset before the baseline is read. Without the
    // reset VmHWM would still hold the highest use of earlier tests.
    clear.close();
    const long before = kib("VmRSS:");
    const QImage image = PicturePreview(QString::fromStdString(path), QSize(180, 180));
    const long peak = kib("VmHWM:");
    QVERIFY(before > 0 && peak > 0);
    QVERIFY2(peak - before < 64 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(peak - before)));
    QVERIFY(image.isNull());
  }

  void saveDialogKeepsItsNameOverACancel() {
    tw::testing::TempDir tmp;
    QtSaveDialog dialog(nullptr);
    QCOMPARE(dialog.FileName(), std::string("MP3_SX1"));
    WhenOpen([&](QFileDialog* d) {
      QVERIFY(d->testOption(QFileDialog::DontConfirmOverwrite));
      // Without a default suffix the dialog adds nothing to a typed name, which is why "Skin" is
      // expected back below with no extension.
      QCOMPARE(d->defaultSuffix(), QString());
      d->selectFile(QString::fromStdString(tmp.path() + "Skin"));
      static_cast<QDialog*>(d)->accept();
    });
    QVERIFY(dialog.Execute());
    QCOMPARE(dialog.FileName(), tmp.path() + "Skin");
    WhenOpen([](QFileDialog* d) { d->reject(); });
    QVERIFY(!dialog.Execute());
    QCOMPARE(dialog.FileName(), tmp.path() + "Skin");
  }

  void saveDialogReadsAllFilesSisAndListsEveryFile() {
    tw::testing::TempDir tmp;
    for (const char* name : {"old.SIS", "skin.txt", "README"}) fs::WriteFileReplacing(tmp.path() + name, std::string("x"));
    QtSaveDialog dialog(nullptr);
    QString caption;
    QStringList listed;
    WhenOpen([&](QFileDialog* d) {
      if (auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) caption = combo->currentText();
      const QString dir = QString::fromStdString(tmp.path()).chopped(1);
      d->setDirectory(dir);
      auto* model = d->findChild<QFileSystemModel*>();
      // The model reads the folder in the background.
      for (int i = 0; model && i < 300 && listed.size() < 3; ++i) {
        QTest::qWait(10);
        listed.clear();
        const QModelIndex root = model->index(dir);
        for (int r = 0; r < model->rowCount(root); ++r) {
          const QModelIndex item = model->index(r, 0, root);
          // QFileSystemModel can show files that fail the name filter as disabled rows, so a row
          // counts only if it is enabled.
          if (model->flags(item) & Qt::ItemIsEnabled) listed << item.data().toString();
        }
      }
      d->reject();
    });
    QVERIFY(!dialog.Execute());
    QCOMPARE(caption, QStringLiteral("Все файлы (*)"));
    listed.sort();
    QCOMPARE(listed, (QStringList{"README", "old.SIS", "skin.txt"}));
  }

  void dialogsStartInTheUsersFoldersAndRememberTheirLast() {
    tw::testing::TempDir tmp;
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    // Puts the environment back even when a failed check returns early from the test; later tests
    // run in the same process.
    auto restore = qScopeGuard([&] {
      qputenv("HOME", home);
      qputenv("XDG_CONFIG_HOME", config);
    });
    qputenv("HOME", QByteArray::fromStdString(tmp.path() + "home"));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(tmp.path() + "config"));
    for (const char* d : {"home", "home/Bilder", "home/Dokumente", "home/Dokumente/Taliwen", "config", "elsewhere"}) {
      fs::CreateDir(tmp.path() + d);
    }
    fs::WriteFileReplacing(tmp.path() + "config/user-dirs.dirs",
                           std::string("XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));
    const std::string picture = tmp.path() + "elsewhere/pic.bmp";
    SaveBmpFile(picture, Bitmap(4, 4, kWhite));

    QString opened;
    // Notes the folder the dialog opened in, then chooses the file, or cancels when choose is
    // empty.
    auto openAndChoose = [&](OpenDialog& dialog, const std::string& choose) {
      WhenOpen([&](QFileDialog* d) {
        opened = d->directory().absolutePath();
        if (choose.empty()) return d->reject();
        d->selectFile(QString::fromStdString(choose));
        static_cast<QDialog*>(d)->accept();
      });
      return dialog.Execute();
    };
    {
      QtOpenPictureDialog background(nullptr, "background");
      QCOMPARE(openAndChoose(background, picture), std::optional<std::string>(picture));
      QCOMPARE(opened, QString::fromStdString(tmp.path() + "home/Bilder"));
      // Another dialog keeps its own place.
      QtOpenPictureDialog button(nullptr, "button");
      openAndChoose(button, {});
      QCOMPARE(opened, QString::fromStdString(tmp.path() + "home/Bilder"));
      QtOpenProjectDialog project(nullptr);
      openAndChoose(project, {});
      QCOMPARE(opened, QString::fromStdString(tmp.path() + "home/Dokumente/Taliwen"));
    }
    // As in a later run: the background dialog opens where its last file was.
    QtOpenPictureDialog again(nullptr, "background");
    // This object is new and shares only the key with the first one, so the folder must come from
    // what was remembered under "background".
    openAndChoose(again, {});
    QCOMPARE(opened, QString::fromStdString(tmp.path() + "elsewhere"));
  }

  void aDialogShowsTheOrdinaryPointerAndTheCommandTheBusyOne() {
    const BusyCursor busy;
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QtOpenPictureDialog dialog(nullptr, "pointer");
    bool ordinary = false;
    WhenOpen([&](QFileDialog* d) {
      ordinary = QApplication::overrideCursor() == nullptr;
      d->reject();
    });
    dialog.Execute();
    QVERIFY(ordinary);
    // busy is still in scope here, so the wait pointer has to be back once the dialog has closed.
    QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
  }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
