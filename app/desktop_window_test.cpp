// The window as a desktop user meets it: what start-up shows while it asks, the information
// panel, the window's size, the menus' keys, the outputs' words and the title.
#define QTEST_QPA_MOUSE_HANDLING
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QtTest>

#include <functional>
#include <map>

#include "app/recent_projects.h"
#include "app/tform1.h"
#include "app/test_ports.h"
#include "app/window_view.h"
#include "export/test_ports.h"
#include "import/player_files.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "skin/autosave.h"
#include "skin/test_autosave.h"

using namespace tw;
using namespace tw::app;

namespace {

// A question that looks at the window while the recovery question is up.
struct WatchingQuestion : tw::testing::ScriptedQuestion {
  std::function<void()> onRecovery;
  RecoveryAnswer AskRecovery(const std::string& text) override {
    if (onRecovery) onRecovery();
    return ScriptedQuestion::AskRecovery(text);
  }
};

}  // namespace

class DesktopWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tw::testing::TempDir> tmp_;
  std::unique_ptr<app::testing::FormTestPorts> ports_;
  WatchingQuestion question_;

  std::string Exe() const { return tmp_->path() + "exe/"; }
  std::string StateFolder() const { return tmp_->path() + "state/taliwen/"; }
  FormPorts Ports() {
    FormPorts p = ports_->Ports();
    p.question = &question_;
    return p;
  }
  void Start(TForm1& form) {
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY_WITH_TIMEOUT(form.startedUp() && form.document().compositionCount >= 1, 5000);
  }

 private slots:
  void init() {
    tmp_ = std::make_unique<tw::testing::TempDir>();
    fs::CreateDir(Exe());
    qputenv("TALIWEN_TEMP_ROOT", QByteArray::fromStdString(tmp_->path() + "root/"));
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(tmp_->path() + "state"));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(tmp_->path() + "data"));
    ports_ = std::make_unique<app::testing::FormTestPorts>();
    question_ = {};
  }
  void cleanup() { tmp_.reset(); }

  // No object stands at its home beside the phone: before start-up none is shown, and while the
  // recovery question is up every one is already over the composed sheet.
  void theRecoveryQuestionComesOverTheComposedSkin() {
    SkinValue left = DefaultSkin();
    left.state.ObjectLeft[TrackName] += 5;
    const std::string name = "autosave-999999-00000000000000ab.taliwen";
    tw::testing::LeaveAutosave(StateFolder(), name, tw::testing::AutosaveOf(left, name));

    TForm1 form(Ports(), Exe());
    for (int tag = 0; tag < kObjectCount; ++tag) QVERIFY2(!form.objectControl(tag)->isVisibleTo(&form), qPrintable(QString::number(tag)));
    QStringList seen;
    int sheetPixelsShown = -1;
    question_.onRecovery = [&] {
      QCOMPARE(form.document().compositionCount, 1);
      for (int tag = 0; tag < kObjectCount; ++tag) {
        const ImageControl* c = form.objectControl(tag);
        if (!c->isVisibleTo(&form)) seen << QStringLiteral("%1 hidden").arg(tag);
        if (c->pos() != ObjectControlPlace(form.document(), tag)) {
          seen << QStringLiteral("%1 at %2,%3").arg(tag).arg(c->pos().x()).arg(c->pos().y());
        }
      }
      // What the window would show now: the sheet's play area in the phone's screen.
      const QImage shot = form.clientArea()->grab().toImage();
      const Bitmap& sheet = form.document().sheet.Picture();
      sheetPixelsShown = 0;
      for (int x = 0; x < SheetWidth; ++x) {
        const QColor c = shot.pixelColor(kSheetPlace + QPoint(x, 0));
        const Rgb want = sheet.Pixel(x, 0);
        sheetPixelsShown += c.red() == want.r && c.green() == want.g && c.blue() == want.b;
      }
    };
    question_.recoveryAnswers = {RecoveryAnswer::Later};
    Start(form);
    QCOMPARE(int(question_.offers.size()), 1);
    QVERIFY2(seen.isEmpty(), qPrintable(seen.join(", ")));
    QCOMPARE(sheetPixelsShown, SheetWidth);
  }

  // The panel is the program's: keys that would edit it change nothing, its text can be selected
  // and copied, and after every line, however it was scrolled, its newest line is in sight.
  void theInformationPanelIsReadOnlyAndShowsItsNewestLine() {
    TForm1 form(Ports(), Exe());
    Start(form);
    auto* panel = form.findChild<QPlainTextEdit*>("infopanel");
    QScrollBar* bar = panel->verticalScrollBar();
    auto newestInSight = [&] {
      QTextCursor end(panel->document());
      end.movePosition(QTextCursor::End);
      return panel->viewport()->rect().contains(panel->cursorRect(end));
    };
    auto* lighten = form.findChild<QPushButton*>("Button5");
    for (int i = 0; i < 12; ++i) {
      bar->setValue(0);  // the user reads an earlier line
      QTest::mouseClick(lighten, Qt::LeftButton);
      QCOMPARE(panel->document()->blockCount(), i + 1);
      QTRY_VERIFY2(newestInSight(), qPrintable(QString::number(i)));
    }
    QVERIFY(bar->isVisible());
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());

    const QString notes = panel->toPlainText();
    panel->setFocus();
    QTest::keyClicks(panel, QStringLiteral("typed"));
    for (const auto& [key, mods] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_Backspace, {}}, {Qt::Key_Delete, {}}, {Qt::Key_Return, {}}, {Qt::Key_X, Qt::ControlModifier}}) {
      QTest::keyClick(panel, key, mods);
    }
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(panel, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(panel->toPlainText(), notes);

    QTest::keyClick(panel, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(panel, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), notes);
  }

  // The window keeps the size its layout is drawn for (the window manager is told so: its least
  // and its largest size are that size): asked for more or less, it stays as it is.
  void theWindowKeepsItsSize() {
    TForm1 form(Ports(), Exe());
    Start(form);
    const QSize size(473, 563 + form.menuBar()->height());
    QCOMPARE(form.size(), size);
    QCOMPARE(form.minimumSize(), size);
    QCOMPARE(form.maximumSize(), size);
    form.resize(900, 800);
    QCOMPARE(form.size(), size);
    form.setGeometry(QRect(form.pos(), QSize(300, 300)));
    QCOMPARE(form.size(), size);
    QCOMPARE(form.clientArea()->geometry(), QRect(0, form.menuBar()->height(), 473, 563));
  }

  // The menus are reached from the keyboard: F10 opens the first one, Alt with a title's
  // underlined letter opens that menu, and the two outputs have keys of their own in "Файл".
  void theMenusOpenFromTheKeyboard() {
    TForm1 form(Ports(), Exe());
    Start(form);
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QList<QAction*> menus = form.menuBar()->actions();
    QStringList titles;
    for (QAction* m : menus) titles << m->text();
    QCOMPARE(titles.mid(0, 2), (QStringList{"&Файл", "&Правка"}));
    QCOMPARE(titles.back(), QStringLiteral("&Справка"));
    auto opened = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };

    QTest::keyClick(&form, Qt::Key_F10);
    QTRY_VERIFY(opened() == menus[0]->menu());
    QTest::keyClick(opened(), Qt::Key_Escape);
    QTRY_VERIFY(!opened());

    // Each title's letter, as Qt reads it from the title, opens its own menu.
    for (QAction* m : menus) {
      const QKeySequence mnemonic = QKeySequence::mnemonic(m->text());
      QVERIFY2(!mnemonic.isEmpty(), qPrintable(m->text()));
      QCOMPARE(mnemonic[0].keyboardModifiers(), Qt::AltModifier);
      // A Cyrillic key: the event carries its letter, which QTest cannot work out itself.
      QWidget* focus = form.clientArea()->findChild<QWidget*>("Button2");
      const QString letter = QString(QChar(char16_t(mnemonic[0].key()))).toLower();
      QTest::sendKeyEvent(QTest::Press, focus, mnemonic[0].key(), letter, Qt::AltModifier);
      QTest::sendKeyEvent(QTest::Release, focus, mnemonic[0].key(), letter, Qt::AltModifier);
      QTRY_VERIFY2(opened() == m->menu(), qPrintable(m->text()));
      QTest::keyClick(opened(), Qt::Key_Escape);
      QTRY_VERIFY(!opened());
    }

    // Ctrl+E is "Сохранить", Ctrl+Shift+E "Сохранить sis" (here it says what it lacks).
    QStringList file;
    for (QAction* a : menus[0]->menu()->actions()) file << a->text() + " " + a->shortcut().toString();
    QVERIFY(file.contains(QStringLiteral("Сохранить скин Ctrl+E")));
    QVERIFY(file.contains(QStringLiteral("Сохранить пакет sis... Ctrl+Shift+E")));
    QTest::keyClick(&form, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(fs::IsFile(Exe() + "Files/siemens_iw.png") && fs::IsFile(Exe() + "Files/siemens_iw.txt"));
    QVERIFY(ports_->errors.shown.empty());
    QTest::keyClick(&form, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(int(ports_->errors.shown.size()), 1);
    QVERIFY2(ports_->errors.shown[0].rfind("Пакет не собрать: нет файлов плеера", 0) == 0, ports_->errors.shown[0].c_str());
  }

  // "Недавние проекты": the projects saved and opened, newest first, each opening its project;
  // one that has gone is no longer offered. Both lists live in the test's own XDG folders.
  void theRecentProjectsOfTheFileMenu() {
    QSettings().remove(QStringLiteral("RecentProjects"));
    TForm1 form(Ports(), Exe());
    Start(form);
    auto* recent = form.findChild<QMenu*>("RecentProjects");
    QVERIFY(recent);
    QVERIFY(form.menuBar()->actions()[0]->menu()->actions().contains(recent->menuAction()));
    QVERIFY(!recent->menuAction()->isEnabled());
    auto entries = [&] {
      emit recent->aboutToShow();
      QStringList texts;
      for (QAction* a : recent->actions()) texts << a->text();
      return texts;
    };
    auto action = [&](const QString& text) {
      for (QAction* a : form.actions()) {
        if (a->text() == text) return a;
      }
      return static_cast<QAction*>(nullptr);
    };
    const QString p1 = QString::fromStdString(tmp_->path()) + "first & one.taliwen";
    const QString p2 = QString::fromStdString(tmp_->path()) + "second.taliwen";
    ports_->saveProject.answers = {p1.toStdString()};
    action(QStringLiteral("Сохранить проект как..."))->trigger();
    QCOMPARE(form.projectPath(), p1.toStdString());
    QVERIFY(recent->menuAction()->isEnabled());
    QCOMPARE(entries(), QStringList{"&1 " + QString(p1).replace("&", "&&")});
    QTest::mouseClick(form.findChild<QPushButton*>("Button5"), Qt::LeftButton);
    ports_->saveProject.answers = {p2.toStdString()};
    action(QStringLiteral("Сохранить проект как..."))->trigger();
    QCOMPARE(entries(), (QStringList{"&1 " + p2, "&2 " + QString(p1).replace("&", "&&")}));

    // The second entry opens the first project again, and it comes first.
    recent->actions()[1]->trigger();
    QCOMPARE(form.projectPath(), p1.toStdString());
    QVERIFY(ports_->errors.shown.empty());
    QCOMPARE(recent->actions()[0]->data().toString(), p1);
    QCOMPARE(recent->actions()[1]->data().toString(), p2);
    // The desktop's list has both, as this program's.
    QStringList listed;
    for (const RecentEntry& e : ReadRecentlyUsed(RecentlyUsedFile())) listed << e.path;
    QCOMPARE(listed, (QStringList{p1, p2}));
    QCOMPARE(RecentlyUsedFile(), QString::fromStdString(tmp_->path()) + "data/recently-used.xbel");

    fs::RemoveFile(p2.toStdString());
    QCOMPARE(entries(), QStringList{"&1 " + QString(p1).replace("&", "&&")});
  }

  // "Сохранить" says once where the pair went, and "Открыть папку скина" shows that folder; a
  // word in the panel when the folder is not there yet or nothing can open it.
  void theSkinSaysWhereItWent() {
    TForm1 form(Ports(), Exe());
    Start(form);
    auto* panel = form.findChild<QPlainTextEdit*>("infopanel");
    auto lines = [&] { return panel->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); };
    auto openFolder = [&] {
      for (QAction* a : form.actions()) {
        if (a->text() == QStringLiteral("Открыть папку скина")) a->trigger();
      }
    };
    const QString files = QString::fromStdString(Exe()) + "Files/";

    openFolder();
    QVERIFY(ports_->shell.urls.empty());
    QCOMPARE(lines(), QStringList{"Папки скина ещё нет: её создаёт «Сохранить» (" + files + ")"});

    QTest::mouseClick(form.findChild<QPushButton*>("Button8"), Qt::LeftButton);
    QVERIFY(fs::IsFile(Exe() + "Files/siemens_iw.png"));
    QCOMPARE(lines().size(), 2);
    QCOMPARE(lines().back(), "Сохранено: " + files + "siemens_iw.png и siemens_iw.txt");

    openFolder();
    QCOMPARE(ports_->shell.urls, std::vector<std::string>{QUrl::fromLocalFile(files).toString().toStdString()});
    QCOMPARE(lines().size(), 2);
    ports_->shell.openable = false;
    openFolder();
    QCOMPARE(lines().back(), "Папка " + files + " не открылась: нет программы xdg-open (пакет xdg-utils)");
    QVERIFY(ports_->errors.shown.empty());
  }

  // The footer's link opens the portal's page; when no browser can be started the panel says so
  // and gives the address.
  void theFooterLinkSaysWhenNoBrowserOpens() {
    TForm1 form(Ports(), Exe());
    Start(form);
    auto* panel = form.findChild<QPlainTextEdit*>("infopanel");
    for (const char* label : {"Label1", "Label3"}) {
      ports_->shell.openable = true;
      QTest::mouseClick(form.findChild<QWidget*>(label), Qt::LeftButton, {}, QPoint(60, 5));
      QCOMPARE(panel->toPlainText(), QString());
      ports_->shell.openable = false;
      QTest::mouseClick(form.findChild<QWidget*>(label), Qt::LeftButton, {}, QPoint(60, 5));
      QCOMPARE(panel->toPlainText(), QStringLiteral("Браузер не открылся: нет программы xdg-open (пакет xdg-utils). "
                                                    "Адрес страницы: ") + QString::fromLatin1(kPortalUrl));
      panel->clear();
    }
    QCOMPARE(int(ports_->shell.urls.size()), 4);
  }

  // "Сохранить sis" names the package it wrote, after the line the build always gave.
  void thePackageSaysWhereItWent() {
    tw::testing::SpawningShell shell;  // our own makesis, from beside the test
    FormPorts ports = Ports();
    ports.shell = &shell;
    TForm1 form(ports, Exe());
    Start(form);
    for (const std::string_view f : kPlayerFileNames) {
      fs::WriteFileReplacing(form.document().folders.PlayerDir + std::string(f), std::string(f));
    }
    const std::string target = tmp_->path() + "Skin";
    ports_->save.answers = {target};
    QTest::mouseClick(form.findChild<QPushButton*>("Button4"), Qt::LeftButton);
    QVERIFY2(ports_->errors.shown.empty(), ports_->errors.shown.empty() ? "" : ports_->errors.shown[0].c_str());
    QVERIFY(fs::IsFile(target + ".SIS"));
    const QStringList lines = form.findChild<QPlainTextEdit*>("infopanel")->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.mid(lines.size() - 2),
             (QStringList{"Файл сохранен!", "Сохранено: " + QString::fromStdString(target) + ".SIS"}));
  }
};

QTEST_MAIN(DesktopWindowTest)
#include "desktop_window_test.moc"
