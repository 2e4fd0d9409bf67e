// The real program on an X server of the test's own, as a user meets it: unsaved changes asked
// about before an open, steady work autosaved, the recovery question and its Escape, two copies
// killed and both brought back, a read-only project, a hostile autosave, two copies saving one
// project, a signal during a question.
#include <signal.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "app/test_ports.h"
#include "app/x_display.h"
#include "assets/builtin.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "raster/bmp.h"
#include "skin/project_file.h"
#include "skin/test_autosave.h"
#include "skin/test_zip.h"

using namespace tw;
using tw::app::testing::AutosaveFiles;

class SessionProgramTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tw::testing::TempDir> tmp_;
  std::unique_ptr<app::testing::XDisplay> x_;
  std::string State() const { return tmp_->path() + "state/"; }
  std::string Autosaves() const { return State() + "taliwen/"; }
  std::string Root(int copy = 0) const { return tmp_->path() + "root" + std::to_string(copy) + "/"; }

  // Where the main window's client area (below the menu bar) starts on the screen.
  QPoint ClientOrigin(const QString& title = tw::app::testing::kMainWindowTitle) {
    QString id;
    if (x_->XDo({"search", "--onlyvisible", "--name", title}, &id) != 0) return {};
    QString shell;
    x_->XDo({"getwindowgeometry", "--shell", id.split('\n').first()}, &shell);
    auto value = [&](const char* key) {
      const QRegularExpression re(QString("%1=(\\d+)").arg(key));
      return re.match(shell).captured(1).toInt();
    };
    // The window is 563 pixels high below its menu bar.
    return QPoint(value("X"), value("Y") + value("HEIGHT") - 563);
  }
  void ClickClient(QPoint at) {
    const QPoint o = ClientOrigin();
    QCOMPARE(x_->XDo({"mousemove", QString::number(o.x() + at.x()), QString::number(o.y() + at.y()), "click", "1"}), 0);
  }
  // " Светлее": one change to the skin.
  void Lighten() { ClickClient({432, 186}); }
  void Key(const QString& key) { QCOMPARE(x_->XDo({"key", key}), 0); }
  void Type(const std::string& text) { QCOMPARE(x_->XDo({"type", "--delay", "10", QString::fromStdString(text)}), 0); }
  // With no window manager nobody gives the main window the keyboard back when a dialog goes,
  // nor to a window that was never clicked: the test does, as a desktop would.
  void FocusMain() {
    QCOMPARE(x_->XDo({"search", "--onlyvisible", "--name", tw::app::testing::kMainWindowTitle, "windowfocus", "--sync"}), 0);
  }
  void WaitGone(const QString& title) {
    QTRY_VERIFY_WITH_TIMEOUT(!x_->WindowShown(title), 10000);
    if (x_->WindowShown(tw::app::testing::kMainWindowTitle)) FocusMain();
  }
  void Start(QProcess& p, int copy = 0) {
    QVERIFY(x_->StartProgram(p, Root(copy), State()));
    QVERIFY(x_->WaitForWindow(tw::app::testing::kMainWindowTitle));
    QTest::qWait(300);
    FocusMain();
  }
  void Kill(QProcess& p) {
    p.kill();
    QVERIFY(p.waitForFinished(5000));
  }
  void Terminate(QProcess& p) {
    QVERIFY(app::testing::SignalChild(p, SIGTERM));
    QVERIFY(p.waitForFinished(10000));
  }
  QString Title() {
    QString id, name;
    x_->XDo({"search", "--onlyvisible", "--name", tw::app::testing::kMainWindowTitle}, &id);
    x_->XDo({"getwindowname", id.split('\n').first()}, &name);
    return name.trimmed();
  }
  static long PeakKb(const QProcess& p) {
    QFile status(QString("/proc/%1/status").arg(p.processId()));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QRegularExpression re("VmHWM:\\s+(\\d+) kB");
    return re.match(QString::fromLatin1(status.readAll())).captured(1).toLong();
  }

 private slots:
  void init() {
    tmp_ = std::make_unique<tw::testing::TempDir>();
    x_ = std::make_unique<app::testing::XDisplay>();
    if (!x_->Start()) QSKIP("needs Xvfb and xdotool (scripts/install-deps.sh installs them)");
  }
  void cleanup() {
    x_.reset();
    tmp_.reset();
  }

  void openingOverUnsavedChangesAsks() {
    const std::string a = tmp_->path() + "a.taliwen", b = tmp_->path() + "b.taliwen";
    SkinValue other = DefaultSkin();
    other.state.ObjectLeft[TrackName] = 20;
    SaveProjectFile(b, other);
    QProcess p;
    Start(p);
    Lighten();
    QTRY_VERIFY_WITH_TIMEOUT(Title().contains(QStringLiteral("* — Taliwen")), 10000);

    // "Отмена" (Escape): nothing opens.
    Key("ctrl+o");
    QVERIFY(x_->WaitForWindow("^Taliwen$"));
    QTest::qWait(200);
    Key("Escape");
    WaitGone("^Taliwen$");
    QTest::qWait(300);
    QVERIFY(!x_->WindowShown("Открыть проект"));
    QVERIFY(Title().contains(QStringLiteral("* — Taliwen")));

    // "Да": saved under a name first, then the open.
    Key("ctrl+o");
    QVERIFY(x_->WaitForWindow("^Taliwen$"));
    QTest::qWait(200);
    Key("Return");
    QVERIFY(x_->WaitForWindow("Сохранить проект"));
    QTest::qWait(300);
    Type(a);
    Key("Return");
    QVERIFY(x_->WaitForWindow("Открыть проект"));
    QTest::qWait(300);
    Type(b);
    Key("Return");
    QTRY_COMPARE_WITH_TIMEOUT(Title(), QStringLiteral("b.taliwen — Taliwen"), 10000);
    const SkinValue saved = LoadProjectFile(a);
    QVERIFY(saved.files[15] != DefaultSkin().files[15]);  // StopBlue.bmp, lightened
    // Undo goes back to A under A's name.
    FocusMain();
    Key("ctrl+z");
    QTRY_COMPARE_WITH_TIMEOUT(Title(), QStringLiteral("a.taliwen — Taliwen"), 10000);
    Terminate(p);
  }

  void steadyNudgesBeforeAKillLoseAtMostTheLastSecond() {
    QProcess p;
    Start(p);
    // The Play button (28 x 28 at 143, 25 of the sheet; the sheet at 56, 148 of the client area).
    ClickClient({56 + 150, 148 + 38});
    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<qint64, int>> sent;  // when, and the place it asks for
    int left = 143;
    qint64 stalest = 0;
    while (clock.elapsed() < 20000) {
      const int step = (sent.size() / 40) % 2 == 0 ? -1 : 1;
      Key(step < 0 ? "Left" : "Right");
      left += step;
      sent.emplace_back(clock.elapsed(), left);
      QTest::qWait(70);
      const auto found = AutosaveFiles(Autosaves());
      if (clock.elapsed() > 2000 && !found.empty()) {
        struct stat st {};
        QCOMPARE(::stat(found[0].c_str(), &st), 0);
        const qint64 age = QDateTime::currentMSecsSinceEpoch() - (qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
        stalest = std::max(stalest, age);
      } else if (clock.elapsed() > 2000) {
        QFAIL("no autosave after two seconds of work");
      }
    }
    Kill(p);
    // Never older than about a second while the work went on (with room for a slow machine).
    QVERIFY2(stalest <= 1800, qPrintable(QString("the autosave was %1 ms old").arg(stalest)));
    const auto found = AutosaveFiles(Autosaves());
    QCOMPARE(int(found.size()), 1);
    const int kept = LoadProjectFile(found[0]).state.ObjectLeft[PlayButton];
    bool recent = false;
    for (const auto& [when, place] : sent) recent |= when >= clock.elapsed() - 2000 && place == kept;
    QVERIFY2(recent, qPrintable(QString("the autosave holds x = %1").arg(kept)));
  }

  void escapeOnTheRecoveryQuestionKeepsTheAutosave() {
    QProcess p;
    Start(p);
    Lighten();
    QTRY_COMPARE_WITH_TIMEOUT(int(AutosaveFiles(Autosaves()).size()), 1, 10000);
    QTest::qWait(300);
    Kill(p);
    const std::string left = AutosaveFiles(Autosaves())[0];
    const Bytes bytes = fs::ReadFile(left);

    QProcess again;
    QVERIFY(x_->StartProgram(again, Root(), State()));
    QVERIFY(x_->WaitForWindow("^Taliwen$"));
    QTest::qWait(300);
    Key("Escape");
    WaitGone("^Taliwen$");
    QVERIFY(x_->WaitForWindow(tw::app::testing::kMainWindowTitle));
    QCOMPARE(Title(), QStringLiteral("Taliwen версия 1.39"));
    QCOMPARE(fs::ReadFile(left), bytes);
    Terminate(again);
    QCOMPARE(fs::ReadFile(left), bytes);
  }

  void anAutosaveThatCannotBeRestoredIsKept() {
    // Written by a later version of the format.
    const Bytes later = tw::testing::ProjectOfVersion(DefaultSkin(), 9);
    tw::testing::LeaveAutosave(Autosaves(), "autosave-7-00000007.taliwen", later);
    QProcess p;
    QVERIFY(x_->StartProgram(p, Root(), State()));
    QVERIFY(x_->WaitForWindow("^Taliwen$"));  // the error box
    QTest::qWait(300);
    Key("Return");
    WaitGone("^Taliwen$");
    std::string aside;
    for (const fs::Entry& e : fs::List(Autosaves())) {
      if (e.name.rfind("unreadable-autosave-7-00000007-", 0) == 0) aside = Autosaves() + e.name;
    }
    QVERIFY(!aside.empty());
    QCOMPARE(fs::ReadFile(aside), later);
    Terminate(p);
    QVERIFY(fs::IsFile(aside));
  }

  void savingOverAReadOnlyProjectChangesNothing() {
    const std::string path = tmp_->path() + "p.taliwen";
    SaveProjectFile(path, DefaultSkin());
    QCOMPARE(::chmod(path.c_str(), 0444), 0);
    const Bytes bytes = fs::ReadFile(path);
    QProcess p;
    Start(p);
    Key("ctrl+o");
    QVERIFY(x_->WaitForWindow("Открыть проект"));
    QTest::qWait(300);
    Type(path);
    Key("Return");
    QTRY_COMPARE_WITH_TIMEOUT(Title(), QStringLiteral("p.taliwen — Taliwen"), 10000);
    Lighten();
    QTRY_VERIFY_WITH_TIMEOUT(Title().contains(QStringLiteral("* — Taliwen")), 10000);
    Key("ctrl+s");
    QVERIFY(x_->WaitForWindow("^Taliwen$"));  // the error box
    QTest::qWait(200);
    Key("Return");
    WaitGone("^Taliwen$");
    QCOMPARE(fs::ReadFile(path), bytes);
    struct stat st {};
    QCOMPARE(::stat(path.c_str(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0444);
    QVERIFY(Title().contains(QStringLiteral("* — Taliwen")));
    Terminate(p);
  }

  void twoCopiesKilledAreBothRecovered() {
    QProcess one, two;
    Start(one, 1);
    Lighten();
    QTRY_COMPARE_WITH_TIMEOUT(int(AutosaveFiles(Autosaves()).size()), 1, 10000);
    Start(two, 2);  // on top of the first: the clicks reach it
    Lighten();
    Lighten();
    QTRY_COMPARE_WITH_TIMEOUT(int(AutosaveFiles(Autosaves()).size()), 2, 10000);
    QTest::qWait(1500);
    Kill(one);
    Kill(two);
    std::vector<SkinValue> left;
    for (const std::string& f : AutosaveFiles(Autosaves())) left.push_back(LoadProjectFile(f));
    QCOMPARE(int(left.size()), 2);
    QVERIFY(!(left[0] == left[1]));

    std::vector<SkinValue> restored;
    for (int i = 0; i < 2; ++i) {
      QProcess next;
      QVERIFY(x_->StartProgram(next, Root(3), State()));
      QVERIFY(x_->WaitForWindow("^Taliwen$"));
      QTest::qWait(300);
      Key("Return");  // "Восстановить"
      WaitGone("^Taliwen$");
      QTRY_VERIFY_WITH_TIMEOUT(Title().contains(QStringLiteral("* — Taliwen")), 10000);
      // Saved by the user: its autosave has done its work and goes.
      const std::string saved = tmp_->path() + "restored" + std::to_string(i) + ".taliwen";
      Key("ctrl+s");
      QVERIFY(x_->WaitForWindow("Сохранить проект"));
      QTest::qWait(300);
      Type(saved);
      Key("Return");
      QTRY_VERIFY_WITH_TIMEOUT(!Title().contains(QStringLiteral("* — Taliwen")), 10000);
      restored.push_back(LoadProjectFile(saved));
      Terminate(next);
    }
    // Each copy's work came back once; the second start found only the other one.
    QVERIFY(AutosaveFiles(Autosaves()).empty());
    auto same = [](const SkinValue& a, const SkinValue& b) { return a.files == b.files; };
    QVERIFY((same(restored[0], left[0]) && same(restored[1], left[1])) ||
            (same(restored[0], left[1]) && same(restored[1], left[0])));
  }

  void aSecondCopyOnTheSameRootLeavesTheFirstOneWhole() {
    QProcess first, second;
    Start(first);
    Lighten();
    QTRY_VERIFY_WITH_TIMEOUT(Title().contains(QStringLiteral("* — Taliwen")), 10000);
    const Bytes lightened = fs::ReadFile(Root() + "Temp_MP3_Buttons/StopBlue.bmp");
    QVERIFY(lightened != *DefaultSkin().files[15]);
    // The second copy on the same root starts and is closed by the user.
    const std::string beside = tmp_->path() + "root0.2/";
    QVERIFY(x_->StartProgram(second, Root(), State(), {}, beside));
    QTRY_COMPARE_WITH_TIMEOUT(int(AutosaveFiles(Autosaves()).size()), 1, 10000);
    QTest::qWait(1500);
    Terminate(second);
    QCOMPARE(fs::KindOf(beside), fs::Kind::Missing);  // it removed its own root only
    QCOMPARE(fs::ReadFile(Root() + "Temp_MP3_Buttons/StopBlue.bmp"), lightened);

    // The first still exports and saves its own skin.
    FocusMain();
    // A copy run from its build folder writes "Files/" beside itself.
    const std::string files = QCoreApplication::applicationDirPath().toStdString() + "/Files/";
    const qint64 before = QDateTime::currentSecsSinceEpoch() - 1;
    ClickClient({334, 340});  // "Сохранить"
    auto fresh = [&](const std::string& f) {
      struct stat st {};
      return ::stat(f.c_str(), &st) == 0 && st.st_mtime >= before;
    };
    QTRY_VERIFY_WITH_TIMEOUT(fresh(files + "siemens_iw.png") && fresh(files + "siemens_iw.txt"), 10000);
    const std::string saved = tmp_->path() + "mine.taliwen";
    QTest::qWait(500);
    Key("ctrl+s");
    QVERIFY(x_->WaitForWindow("Сохранить проект"));
    QTest::qWait(300);
    Type(saved);
    Key("Return");
    QTRY_VERIFY_WITH_TIMEOUT(fs::IsFile(saved), 10000);
    QCOMPARE(*LoadProjectFile(saved).files[15], lightened);
    Terminate(first);
  }

  void aHostileAutosaveIsRefusedWithinLittleMemory() {
    QProcess plain;
    Start(plain);
    const long base = PeakKb(plain);
    Terminate(plain);
    QVERIFY(base > 0);

    // 8 KB claiming a 13000 x 13000 picture.
    tw::testing::Entries entries = tw::testing::Unzip(EncodeProject(DefaultSkin()));
    for (auto& [name, bytes] : entries) {
      if (name == "Picture.bmp") bytes = tw::testing::Rle8Claiming(13000, 13000);
    }
    tw::testing::LeaveAutosave(Autosaves(), "autosave-5-00000005.taliwen", tw::testing::Zip(entries));
    QProcess p;
    QVERIFY(x_->StartProgram(p, Root(), State()));
    QVERIFY(x_->WaitForWindow("^Taliwen$"));  // the error box: the autosave was refused
    const long peak = PeakKb(p);
    QVERIFY2(peak - base < 64 * 1024, qPrintable(QString("peak %1 kB against %2 kB").arg(peak).arg(base)));
    Key("Return");
    Terminate(p);
  }

  void aSecondCopySavingOverTheFirstCopysSaveAsks() {
    const std::string p = tmp_->path() + "P.taliwen";
    SaveProjectFile(p, DefaultSkin());
    const QString shown = "^P\\.taliwen — Taliwen$", changed = "^P\\.taliwen\\* — Taliwen$";
    QProcess a, b;
    QVERIFY(x_->StartProgram(a, Root(1), State(), {QString::fromStdString(p)}));
    QVERIFY(x_->WaitForWindow(shown));
    QTest::qWait(300);
    FocusMain();
    Lighten();  // A, the only window, changes the skin
    QTRY_VERIFY_WITH_TIMEOUT(x_->WindowShown(changed), 10000);

    // B opens the same file: told that A shows it, and opens it all the same ("Да").
    QVERIFY(x_->StartProgram(b, Root(2), State(), {QString::fromStdString(p)}));
    QVERIFY(x_->WaitForWindow("^Taliwen$"));
    QTest::qWait(300);
    Key("Return");
    WaitGone("^Taliwen$");
    QTRY_VERIFY_WITH_TIMEOUT(x_->WindowShown(shown), 10000);

    // A saves its work.
    QCOMPARE(x_->XDo({"search", "--onlyvisible", "--name", changed, "windowfocus", "--sync"}), 0);
    Key("ctrl+s");
    QTRY_VERIFY_WITH_TIMEOUT(!x_->WindowShown(changed), 10000);
    const Bytes saved = fs::ReadFile(p);
    QVERIFY(LoadProjectFile(p).files[15] != DefaultSkin().files[15]);

    // B (on top: the clicks reach it) changes its skin otherwise and saves: asked, and "Отмена"
    // (Escape) keeps A's file.
    Lighten();
    Lighten();
    QTRY_VERIFY_WITH_TIMEOUT(x_->WindowShown(changed), 10000);
    QCOMPARE(x_->XDo({"search", "--onlyvisible", "--name", changed, "windowfocus", "--sync"}), 0);
    Key("ctrl+s");
    QVERIFY(x_->WaitForWindow("^Taliwen$"));
    QTest::qWait(300);
    QCOMPARE(fs::ReadFile(p), saved);
    Key("Escape");
    WaitGone("^Taliwen$");
    QTest::qWait(300);
    QCOMPARE(fs::ReadFile(p), saved);
    QVERIFY(x_->WindowShown(changed));  // B's changes are still its own, unsaved
    Terminate(a);
    Terminate(b);
  }

  void aSignalDuringTheCloseQuestionEndsTheProgram() {
    QProcess p;
    Start(p);
    Lighten();
    QTRY_COMPARE_WITH_TIMEOUT(int(AutosaveFiles(Autosaves()).size()), 1, 10000);
    Key("ctrl+q");
    QVERIFY(x_->WaitForWindow("^Taliwen$"));
    QTest::qWait(300);
    QVERIFY(app::testing::SignalChild(p, SIGTERM));
    QVERIFY2(p.waitForFinished(2000), "still running");
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    // The change stays for the next start.
    QCOMPARE(int(AutosaveFiles(Autosaves()).size()), 1);
    QVERIFY(LoadProjectFile(AutosaveFiles(Autosaves())[0]).files[15] != DefaultSkin().files[15]);
  }
};

QTEST_GUILESS_MAIN(SessionProgramTest)
#include "session_program_test.moc"
