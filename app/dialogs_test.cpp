// The Qt dialogs themselves, driven from inside their own modal loop.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include "app/qt_ports.h"
#include "platform/test_support.h"
#include "raster/bmp.h"

using namespace tw;
using namespace tw::app;

class DialogsTest : public QObject {
  Q_OBJECT

  // Runs `act` on the file dialog once it is open.
  static void WhenOpen(std::function<void(QFileDialog*)> act) {
    QTimer::singleShot(0, [act] {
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
      for (int i = 0; i < 300 && !previewed; ++i) {
        for (QLabel* l : d->findChildren<QLabel*>()) previewed = previewed || !l->pixmap().isNull();
        QTest::qWait(10);
      }
      static_cast<QDialog*>(d)->accept();
    });
    QCOMPARE(dialog.Execute(), std::optional<std::string>(file));
    QVERIFY(previewed);
    QCOMPARE(filters.size(), 4);

    QString reopenedAt;
    WhenOpen([&](QFileDialog* d) {
      reopenedAt = d->selectedFiles().value(0);
      d->reject();
    });
    QCOMPARE(dialog.Execute(), std::nullopt);
    QCOMPARE(reopenedAt, QString::fromStdString(file));
  }

  void saveDialogKeepsItsNameOverACancel() {
    tw::testing::TempDir tmp;
    QtSaveDialog dialog(nullptr);
    QCOMPARE(dialog.FileName(), std::string("MP3_SX1"));
    WhenOpen([&](QFileDialog* d) {
      QVERIFY(d->testOption(QFileDialog::DontConfirmOverwrite));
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
          if (model->flags(item) & Qt::ItemIsEnabled) listed << item.data().toString();
        }
      }
      d->reject();
    });
    QVERIFY(!dialog.Execute());
    QCOMPARE(caption, QStringLiteral("All files (*.sis)"));
    listed.sort();
    QCOMPARE(listed, (QStringList{"README", "old.SIS", "skin.txt"}));
  }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
