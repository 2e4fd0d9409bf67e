// The project dialogs and the questions, driven from inside their own modal loop.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "app/project_dialogs.h"
#include "platform/fs.h"
#include "platform/test_support.h"

using namespace tw;
using namespace tw::app;

// Execute and Ask block until their dialog closes, so each test queues its script with WhenOpen
// first and checks the returned value afterwards.
class ProjectDialogsTest : public QObject {
  Q_OBJECT

  template <class Dialog>
  static void WhenOpen(std::function<void(Dialog*)> act) {
    // The zero timer fires once an event loop runs, which is the dialog's own. It then looks for a
    // modal window of the wanted type up to 300 times, 10 ms apart, about 3 seconds; qWait keeps
    // events flowing meanwhile.
    QTimer::singleShot(0, [act] {
      for (int i = 0; i < 300; ++i) {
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
    // An empty click text stands for the Escape key.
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
    // The locals are captured by reference, which holds because the script runs inside Ask, before
    // they go out of scope.
    WhenOpen<QMessageBox>([&](QMessageBox* box) {
      title = box->windowTitle();
      text = box->text();
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
      if (click.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Escape);
        return;
      }
      for (QAbstractButton* b : box->buttons()) {
        // The click ends the modal loop, but the box lives on Ask's stack until this script
        // returns, so the loop may go on.
        if (b->text() == click) b->click();
      }
    });
    QCOMPARE(int(question.Ask("Сохранить изменения в проекте?", withCancel)), answer);
    QCOMPARE(title, QStringLiteral("Taliwen"));
    QCOMPARE(text, QStringLiteral("Сохранить изменения в проекте?"));
    // The order of the buttons depends on the desktop's style, so only the set is compared.
    buttons.sort();
    const QStringList want = withCancel ? QStringList{"Да", "Нет", "Отмена"} : QStringList{"Да", "Нет"};
    QCOMPARE(buttons, want);
  }

  void saveAndOpenDialogsGiveTheChosenFile() {
    tw::testing::TempDir tmp;
    QtSaveProjectDialog save(nullptr);
    WhenOpen<QFileDialog>([&](QFileDialog* d) {
      QCOMPARE(d->nameFilters(), QStringList{"Проект Taliwen (*.taliwen)"});
      QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
      d->selectFile(QString::fromStdString(tmp.path() + "skin.taliwen"));
      // QFileDialog makes accept() protected; through QDialog it is public and still reaches the
      // override.
      static_cast<QDialog*>(d)->accept();
    });
    QCOMPARE(save.Execute(), std::optional<std::string>(tmp.path() + "skin.taliwen"));
    // The same object is used again: a rejected run must not give back the earlier file.
    WhenOpen<QFileDialog>([](QFileDialog* d) { d->reject(); });
    QCOMPARE(save.Execute(), std::nullopt);

    // The open dialog takes existing files only, so there must be one.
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

QTEST_MAIN(ProjectDialogsTest)
#include "project_dialogs_test.moc"
