// The project dialogs and the questions, driven from inside their own modal loop.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "app/project_dialogs.h"
#include "platform/fs.h"
#include "platform/test_support.h"

using namespace tw;
using namespace tw::app;

// Each test queues an action with WhenOpen and then makes the blocking call. The action works the
// dialog while that call waits, and the checks on what it saw follow once the call has returned.
class ProjectDialogsTest : public QObject {
  Q_OBJECT

  template <class Dialog>
  static void WhenOpen(std::function<void(Dialog*)> act) {
    // The zero timer fires only when an event loop runs, which here is the dialog's own exec(). So
    // WhenOpen must come before the call that opens the dialog, and lambdas may capture the test's
    // locals by reference because that call blocks.
    QTimer::singleShot(0, [act] {
      // Up to 300 waits of 10 ms, about three seconds; qWait keeps events running so the dialog
      // can appear.
      for (int i = 0; i < 300; ++i) {
        // The cast gives null when no dialog is up or it is of another type, and the wait goes on.
        // Returning here makes the action run once.
        if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) return act(d);
        QTest::qWait(10);
      }
    });
  }

 private slots:
  void questionsAnswerYesNoCancel_data() {
    QTest::addColumn<bool>("withCancel");
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("answer");
    QTest::newRow("Да") << true << "Да" << int(Answer::Yes);
    QTest::newRow("Нет") << true << "Нет" << int(Answer::No);
    QTest::newRow("Отмена") << true << "Отмена" << int(Answer::Cancel);
    QTest::newRow("Escape with a cancel") << true << "" << int(Answer::Cancel);
    QTest::newRow("Escape without one") << false << "" << int(Answer::No);
  }
  void questionsAnswerYesNoCancel() {
    QFETCH(bool, withCancel);
    QFETCH(QString, click);
    QFETCH(int, answer);
    QtQuestion question(nullptr);
    QStringList buttons;
    QString title, text;
    // Title, text and captions are copied out because the box is a local of Ask() and is gone when
    // it returns.
    WhenOpen<QMessageBox>([&](QMessageBox* box) {
      title = box->windowTitle();
      text = box->text();
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
      // A row that names no button presses Escape, which shows whether the escape button follows
      // withCancel.
      if (click.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Escape);
        return;
      }
      for (QAbstractButton* b : box->buttons()) {
        // The click only ends the modal loop; the box lives until Ask() returns, so going on
        // through the buttons is valid.
        if (b->text() == click) b->click();
      }
    });
    QCOMPARE(int(question.Ask("Сохранить изменения в проекте?", withCancel)), answer);
    QCOMPARE(title, QStringLiteral("Taliwen"));
    QCOMPARE(text, QStringLiteral("Сохранить изменения в проекте?"));
    // The order of buttons() can depend on the platform's layout, so the captions are compared
    // sorted: Д, Н, О by character code.
    buttons.sort();
    const QStringList want = withCancel ? QStringList{"Да", "Нет", "Отмена"} : QStringList{"Да", "Нет"};
    QCOMPARE(buttons, want);
  }

  void aChangedFileQuestionReplacesOnlyOnItsButton_data() {
    QTest::addColumn<QString>("press");  // a button's text, or a key
    QTest::addColumn<int>("answer");
    QTest::newRow("Заменить") << "Заменить" << int(ReplaceFileAnswer::Replace);
    QTest::newRow("Сохранить как...") << "Сохранить как..." << int(ReplaceFileAnswer::SaveAs);
    QTest::newRow("Отмена") << "Отмена" << int(ReplaceFileAnswer::Cancel);
    QTest::newRow("Escape") << "Escape" << int(ReplaceFileAnswer::Cancel);
    // Enter presses the default button, which AskReplaceFile sets to the choice at index 2, the
    // same one as for Escape.
    QTest::newRow("Enter") << "Enter" << int(ReplaceFileAnswer::Cancel);
  }
  void aChangedFileQuestionReplacesOnlyOnItsButton() {
    QFETCH(QString, press);
    QFETCH(int, answer);
    QtQuestion question(nullptr);
    QStringList buttons;
    QString title, text;
    WhenOpen<QMessageBox>([&](QMessageBox* box) {
      title = box->windowTitle();
      text = box->text();
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
      if (press == "Escape" || press == "Enter") {
        QTest::keyClick(box, press == "Escape" ? Qt::Key_Escape : Qt::Key_Return);
        return;
      }
      for (QAbstractButton* b : box->buttons()) {
        if (b->text() == press) b->click();
      }
    });
    // The path, the blank line and the Cyrillic text must reach the box unchanged through the
    // conversion from UTF-8.
    const std::string asked = "/home/u/P.taliwen\n\nФайл изменён другой программой. Заменить его?";
    QCOMPARE(int(question.AskReplaceFile(asked)), answer);
    QCOMPARE(title, QStringLiteral("Taliwen"));
    QCOMPARE(text, QString::fromStdString(asked));
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Заменить", "Отмена", "Сохранить как..."}));
  }

  void theSaveDialogOpensAgainInTheFolderItIsGiven() {
    tw::testing::TempDir tmp;
    // The first path ends in a slash so that a file name can be appended; the second has none
    // because it is compared with absolutePath(), which gives none.
    const std::string refused = tmp.path() + "state/", documents = tmp.path() + "docs";
    fs::CreateDir(refused);
    fs::CreateDir(documents);
    QtSaveProjectDialog save(nullptr);
    WhenOpen<QFileDialog>([&](QFileDialog* d) {
      d->selectFile(QString::fromStdString(refused + "mine.taliwen"));
      // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
      // file dialog's own version still runs, with its checks on the chosen name.
      static_cast<QDialog*>(d)->accept();
    });
    // This accepted save makes the refused folder the remembered place, which the next steps must
    // replace.
    QCOMPARE(save.Execute(), std::optional<std::string>(refused + "mine.taliwen"));
    // Opened in the documents folder with the name chosen before; cancelled there, the next
    // showing still starts there, not in the refused folder.
    QString folder, name;
    WhenOpen<QFileDialog>([&](QFileDialog* d) {
      folder = d->directory().absolutePath();
      // value(0) gives an empty string when nothing is selected, where front() would be undefined.
      name = QFileInfo(d->selectedFiles().value(0)).fileName();
      d->reject();
    });
    // The result is empty, yet ExecuteIn stored the documents folder before showing the dialog, so
    // the cancel does not undo it.
    QCOMPARE(save.ExecuteIn(documents), std::nullopt);
    QCOMPARE(folder, QString::fromStdString(documents));
    QCOMPARE(name, QStringLiteral("mine.taliwen"));
    WhenOpen<QFileDialog>([&](QFileDialog* d) {
      folder = d->directory().absolutePath();
      d->reject();
    });
    QCOMPARE(save.Execute(), std::nullopt);
    QCOMPARE(folder, QString::fromStdString(documents));
  }

  void saveAndOpenDialogsGiveTheChosenFile() {
    tw::testing::TempDir tmp;
    QtSaveProjectDialog save(nullptr);
    WhenOpen<QFileDialog>([&](QFileDialog* d) {
      QCOMPARE(d->nameFilters(), QStringList{"Проект Taliwen (*.taliwen)"});
      QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
      d->selectFile(QString::fromStdString(tmp.path() + "skin.taliwen"));
      static_cast<QDialog*>(d)->accept();
    });
    QCOMPARE(save.Execute(), std::optional<std::string>(tmp.path() + "skin.taliwen"));
    WhenOpen<QFileDialog>([](QFileDialog* d) { d->reject(); });
    QCOMPARE(save.Execute(), std::nullopt);

    // The open dialog accepts only a file that exists, so one is written first; the save dialog
    // above needed none.
    fs::WriteFileReplacing(tmp.path() + "old.taliwen", std::string("x"));
    QtOpenProjectDialog open(nullptr);
    WhenOpen<QFileDialog>([&](QFileDialog* d) {
      d->setDirectory(QString::fromStdString(tmp.path()));
      d->selectFile(QString::fromStdString(tmp.path() + "old.taliwen"));
      static_cast<QDialog*>(d)->accept();
    });
    QCOMPARE(open.Execute(), std::optional<std::string>(tmp.path() + "old.taliwen"));
  }
};

// Makes the QApplication that widgets need and runs the private slots as tests. The moc file is
// included below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(ProjectDialogsTest)
#include "project_dialogs_test.moc"
