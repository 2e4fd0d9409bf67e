// The interface in English: no Cyrillic letter in the window, its menus, tooltips, titles, the
// player's view, the help pages and the command line's output; the menu's switch applies at
// once, and switching back brings the Russian captions back exactly.
#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include "app/help.h"
#include "app/language.h"
#include "app/player_view_window.h"
#include "app/tform1.h"
#include "app/test_ports.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "skin/project_file.h"
#include "skin/test_player_pair.h"

using namespace tw;
using namespace tw::app;

namespace {

// Every text a user can read on a widget, with where it was found.
void WidgetTexts(QWidget* root, QMap<QString, QString>& out) {
  QList<QWidget*> all = root->findChildren<QWidget*>();
  all.prepend(root);
  for (QWidget* w : all) {
    const QString at = w->metaObject()->className() + QStringLiteral(" ") + w->objectName();
    auto put = [&](const char* what, const QString& text) {
      if (!text.isEmpty()) out.insert(at + QStringLiteral(" ") + QString::fromLatin1(what) + QStringLiteral(" #") + QString::number(out.size()), text);
    };
    if (w->isWindow()) put("title", w->windowTitle());
    put("tooltip", w->toolTip());
    put("accessible", w->accessibleName());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) put("text", b->text());
    if (auto* l = qobject_cast<QLabel*>(w)) put("text", l->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) put("title", g->title());
    if (auto* e = qobject_cast<QLineEdit*>(w)) put("text", e->text());
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) put("text", p->toPlainText());
    if (auto* m = qobject_cast<QMenu*>(w)) put("title", m->title());
    for (QAction* a : w->actions()) {
      put("action", a->text());
      put("action tip", a->toolTip() == QString(a->text()).remove(QLatin1Char('&')) ? QString() : a->toolTip());
    }
  }
}

QMap<QString, QString> FormTexts(TForm1& form) {
  QMap<QString, QString> out;
  WidgetTexts(&form, out);
  for (QAction* top : form.menuBar()->actions()) {
    out.insert(QStringLiteral("menu ") + top->text(), top->text());
    if (top->menu()) WidgetTexts(top->menu(), out);
  }
  return out;
}

const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));

// The texts with a Cyrillic letter in them, but for the language menu's own name of Russian:
// each language is listed by its own name, so that whoever reads it finds it.
QStringList Cyrillic(const QMap<QString, QString>& texts) {
  QStringList found;
  for (auto it = texts.begin(); it != texts.end(); ++it) {
    if (it.value() == QStringLiteral("Русский")) continue;
    if (kCyrillic.match(it.value()).hasMatch()) found << it.key() + QStringLiteral(": ") + it.value();
  }
  return found;
}

}  // namespace

class EnglishTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tw::testing::TempDir> tmp_;
  app::testing::FormTestPorts ports_;

  std::string Exe() const { return tmp_->path() + "exe/"; }

  void Start(TForm1& form) {
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(form.startedUp(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(form.document().compositionCount >= 1, 5000);
  }

  QAction* LanguageAction(TForm1& form, const char* name) {
    for (QAction* a : form.findChildren<QAction*>()) {
      if (a->objectName() == QLatin1String(name)) return a;
    }
    return nullptr;
  }

  // The command line's run in English, without a display: its exit status and both outputs.
  struct Ran {
    int status;
    QString out, err;
  };
  Ran RunCli(const QStringList& args, const QString& cwd) {
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.insert("LANGUAGE", "en");
    // No choice of the window's in the settings: that would come before the environment.
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(tmp_->path() + "config"));
    env.insert("TALIWEN_TEMP_ROOT", QString::fromStdString(tmp_->path() + "cli-root/"));
    cli.setProcessEnvironment(env);
    cli.setWorkingDirectory(cwd);
    cli.start(QCoreApplication::applicationDirPath() + "/taliwen", args);
    if (!cli.waitForFinished(60000)) return {-1, {}, {}};
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()), QString::fromUtf8(cli.readAllStandardError())};
  }

 private slots:
  void init() {
    tmp_ = std::make_unique<tw::testing::TempDir>();
    fs::CreateDir(Exe());
    qputenv("TALIWEN_TEMP_ROOT", QByteArray::fromStdString(tmp_->path() + "root/"));
    ports_.errors.shown.clear();
  }
  void cleanup() {
    ApplyLanguage(Language::Russian);
    tmp_.reset();
  }

  void theWindowInEnglishHasNoCyrillic() {
    QVERIFY(ApplyLanguage(Language::English));
    TForm1 form(ports_.Ports(), Exe());
    Start(form);
    // A step to undo and redo: the items carry its name.
    QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("Button5")), Qt::LeftButton);
    QVERIFY(ports_.errors.shown.empty());
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("Button5")), Qt::LeftButton);
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    QMap<QString, QString> texts = FormTexts(form);
    QVERIFY(texts.size() > 40);
    QVERIFY2(texts.values().contains(QStringLiteral("Load picture")), "the captions are English");
    // The panel's notes of start-up and of the command, the title, the undo items.
    QVERIFY(form.findChild<QPlainTextEdit*>(QStringLiteral("infopanel"))->toPlainText().contains(QStringLiteral("lighter")));
    // The player's view, a window of its own.
    for (QAction* a : form.actions()) {
      if (a->shortcut() == QKeySequence(Qt::Key_F5)) a->trigger();
    }
    auto* view = form.findChild<PlayerViewWindow*>();
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), 5000);
    WidgetTexts(view, texts);
    // The help pages and the recovery question's words.
    texts.insert(QStringLiteral("help install"), InstallHelpText());
    texts.insert(QStringLiteral("help keys"), KeysHelpText(form.actions()));
    texts.insert(QStringLiteral("help about"), AboutText());
    const QStringList found = Cyrillic(texts);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    // The one exception is there, with its English twin.
    QCOMPARE(LanguageAction(form, "Russian")->text(), QStringLiteral("Русский"));
    QVERIFY(LanguageAction(form, "English")->isChecked());
  }

  // The menu's choice changes every caption before the click returns, the window's title and
  // the undo items too; Russian comes back exactly as it was; the settings keep the choice.
  void theMenuSwitchesAtOnceAndBack() {
    QVERIFY(ApplyLanguage(Language::Russian));
    TForm1 form(ports_.Ports(), Exe());
    Start(form);
    QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("Button5")), Qt::LeftButton);
    auto captions = [&] {
      QMap<QString, QString> texts = FormTexts(form);
      // The panel is a log: what it says stays in the language it was said in.
      for (auto it = texts.begin(); it != texts.end();) {
        it = it.key().contains(QStringLiteral("infopanel text")) ? texts.erase(it) : std::next(it);
      }
      return texts;
    };
    const QMap<QString, QString> russian = captions();
    QVERIFY(russian.values().contains(QStringLiteral("Загрузить картинку")));
    // The track name's preview on the phone is a picture of its caption.
    auto trackName = [&] { return form.document().previews[TrackName].picture.Picture(); };
    const Bitmap russianName = trackName();
    // A change without a project: the title names the document, "без имени* — Taliwen".
    QCOMPARE(form.windowTitle(), QStringLiteral("без имени* — Taliwen"));
    QVERIFY(LanguageAction(form, "Russian")->isChecked());

    LanguageAction(form, "English")->trigger();
    QCOMPARE(form.findChild<QAbstractButton*>(QStringLiteral("Button2"))->text(), QStringLiteral("Load picture"));
    QCOMPARE(form.windowTitle(), QStringLiteral("untitled* — Taliwen"));
    QCOMPARE(form.menuBar()->actions()[0]->text(), QStringLiteral("&File"));
    QVERIFY(LanguageAction(form, "English")->isChecked() && !LanguageAction(form, "Russian")->isChecked());
    QCOMPARE(CurrentLanguage(), Language::English);
    const QStringList found = Cyrillic(captions());
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    QVERIFY(trackName().Width() > 0 && !(trackName() == russianName));
    QCOMPARE(QSettings(QStringLiteral("Taliwen"), QStringLiteral("Taliwen")).value(QStringLiteral("language")).toString(), QStringLiteral("en"));
    QCOMPARE(StartLanguage(std::nullopt), Language::English);

    LanguageAction(form, "Russian")->trigger();
    QCOMPARE(captions(), russian);
    QVERIFY(trackName() == russianName);
    QCOMPARE(QSettings(QStringLiteral("Taliwen"), QStringLiteral("Taliwen")).value(QStringLiteral("language")).toString(), QStringLiteral("ru"));
    // The command line's option comes before the settings.
    QCOMPARE(StartLanguage(Language::English), Language::English);
  }

  // The open player's view switches with the window: its sample name (while the user has not
  // written one) and its notes' quotation marks and decimal mark, and back.
  void thePlayerViewSwitchesWithTheWindow() {
    QVERIFY(ApplyLanguage(Language::Russian));
    TForm1 form(ports_.Ports(), Exe());
    Start(form);
    // A near-white name over a white picture: a note of contrast, with its ratio (the notes are
    // rich text, so a plain quotation mark reads &quot;).
    SkinValue pale = DefaultSkin();
    pale.files[IndexOf(Asset::Picture)] = EncodeBmp(Bitmap(PictureWidth, PictureHeight, Rgb{255, 255, 255}));
    pale.state.SkinStyle[6] = pale.state.SkinStyle[8] = pale.state.SkinStyle[10] = 250;
    PutSkin(form.document(), pale);
    form.PlayerViewClick();
    auto* view = form.findChild<PlayerViewWindow*>();
    QVERIFY(view);
    auto* name = view->findChild<QLineEdit*>();
    auto* notes = view->findChild<QLabel*>(QStringLiteral("PlayerViewNotes"));
    QVERIFY(name && notes);
    QCOMPARE(name->text(), QStringLiteral("Исполнитель - Песня"));
    const QRegularExpression russian(QStringLiteral("«tracknamecolour: 250 250 250».* 1,0:1"));
    QVERIFY2(russian.match(notes->text()).hasMatch(), qPrintable(notes->text()));

    LanguageAction(form, "English")->trigger();
    QCOMPARE(name->text(), QStringLiteral("Artist - Song"));
    const QRegularExpression english(QStringLiteral("&quot;tracknamecolour: 250 250 250&quot;.* 1\\.0:1"));
    QVERIFY2(english.match(notes->text()).hasMatch(), qPrintable(notes->text()));
    QVERIFY2(!notes->text().contains(QStringLiteral("«")), qPrintable(notes->text()));

    // A name of the user's own stays through the switch.
    name->setText(QStringLiteral("Mine"));
    LanguageAction(form, "Russian")->trigger();
    QCOMPARE(name->text(), QStringLiteral("Mine"));
    QVERIFY2(russian.match(notes->text()).hasMatch(), qPrintable(notes->text()));
  }

  // The catalog reaches the core's texts too, on the window's side and the command line's.
  void theCoreSpeaksTheChosenLanguage() {
    QVERIFY(ApplyLanguage(Language::English));
    QCOMPARE(Tr("tw", "Файл сохранен!"), std::string("File saved!"));
    QCOMPARE(Fill(Tr("tw", "Не удалось открыть файл \"%1\": %2"), {"a.bmp", Tr("tw", "нет доступа")}),
             std::string("Could not open the file \"a.bmp\": permission denied"));
    QVERIFY(ApplyLanguage(Language::Russian));
    QCOMPARE(Tr("tw", "Файл сохранен!"), std::string("Файл сохранен!"));
  }

  // Qt's own dialogs: its English in English, the Russian catalog (for a C locale) again after.
  void qtsOwnDialogsFollowTheLanguage() {
    auto cancel = [] {
      QFileDialog dialog(nullptr);
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      auto* box = dialog.findChild<QDialogButtonBox*>();
      return box && box->button(QDialogButtonBox::Cancel) ? box->button(QDialogButtonBox::Cancel)->text().remove('&') : QString();
    };
    QVERIFY(ApplyLanguage(Language::Russian));
    const QString russian = cancel();
    if (QLocale::system().language() == QLocale::C) QCOMPARE(russian, QStringLiteral("Отмена"));
    QVERIFY(ApplyLanguage(Language::English));
    QCOMPARE(cancel(), QStringLiteral("Cancel"));
    QCOMPARE(QLocale().language(), QLocale::English);
    QVERIFY(ApplyLanguage(Language::Russian));
    QCOMPARE(cancel(), russian);
  }

  void theCommandLineInEnglishHasNoCyrillic() {
    const QString dir = QString::fromStdString(tmp_->path());
    fs::CreateDir(tmp_->path() + "folder");
    SaveProjectFile(tmp_->path() + "p.taliwen", DefaultSkin());
    fs::WriteFileReplacing(tmp_->path() + "notes.txt", std::string_view("no skin here\n"));
    fs::WriteFileReplacing(tmp_->path() + "photo.jpg", std::string_view("\xFF\xD8\xFF\xE0 not really", 16));
    QList<QStringList> runs{
        {"--help"}, {"help"}, {"--version"}, {"--lang", "en", "--help"}, {"--lang=en", "help", "export"},
    };
    for (const char* command : {"export", "package", "new", "preview", "player-files", "help"}) {
      runs << QStringList{command, "--help"} << QStringList{"help", command};
    }
    // What the commands say when they work: the files written, the notes on a skin.
    runs << QStringList{"export", "p.taliwen", "-o", "folder"}
         << QStringList{"new", "--from-skin", "folder/siemens_iw.txt", "-o", "n.taliwen"}
         << QStringList{"preview", "folder/siemens_iw.txt", "--zoom", "2", "-o", "v.png"};
    // The mistakes a user makes, and files that are not what the command wants.
    const QList<QStringList> errors{
        {"expor", "p.taliwen"},
        {"--frobnicate"},
        {"a.taliwen", "b.taliwen"},
        {"export"},
        {"export", "p.taliwen", "-o"},
        {"export", "p.taliwen", "-o", "folder", "-o", "folder"},
        {"export", "p.taliwen", "--help=yes"},
        {"export", "p.taliwen", "-o", "missing"},
        {"export", "p.taliwen", "-o", "notes.txt"},
        {"export", "missing.taliwen", "-o", "folder"},
        {"export", "notes.txt", "-o", "folder"},
        {"export", "p.taliwen", "extra", "-o", "folder"},
        {"package", "p.taliwen", "-o", "x.sis"},
        {"package", "p.taliwen", "--player", "missing", "-o", "x.sis"},
        {"package", "p.taliwen", "--player", "folder", "-o", "x.sis"},
        {"new"},
        {"new", "--button", "middle=photo.jpg", "-o", "n.taliwen"},
        {"new", "--button", "stop=photo.jpg", "--button", "stop=photo.jpg", "-o", "n.taliwen"},
        {"new", "--background", "photo.jpg", "-o", "n.taliwen"},
        {"new", "--background", "notes.txt", "-o", "n.taliwen"},
        {"new", "--from-skin", "photo.jpg", "-o", "n.taliwen"},
        {"new", "--from-skin", "notes.txt", "-o", "n.taliwen"},
        {"new", "--from-skin", "p.taliwen", "--background", "photo.jpg", "-o", "n.taliwen"},
        {"new", "--from-skin", "missing.txt", "-o", "p.taliwen"},
        {"preview", "notes.txt", "-o", "v.png"},
        {"preview", "notes.txt", "--zoom", "99", "-o", "v.png"},
        {"preview", "notes.txt", "--time", "1:99", "-o", "v.png"},
        {"preview", "notes.txt", "--play", "stopped", "-o", "v.png"},
        {"player-files", "photo.jpg"},
        {"player-files", "missing.sis"},
        {"help", "expor"},
        {"--lang", "de", "--help"},
        {"--lang"},
        {"--lang", "en", "--lang", "en", "help"},
        {},  // the window without a display
    };
    for (const QStringList& args : runs) {
      const Ran r = RunCli(args, dir);
      QVERIFY2(r.status == 0, qPrintable(args.join(' ') + ": " + r.err));
      QVERIFY2(!r.out.isEmpty() || args.contains("--from-skin"), qPrintable(args.join(' ')));
      QVERIFY2(!kCyrillic.match(r.out + r.err).hasMatch(), qPrintable(args.join(' ') + ":\n" + r.out + r.err));
    }
    for (const QStringList& args : errors) {
      const Ran r = RunCli(args, dir);
      QVERIFY2(r.status == 1, qPrintable(args.join(' ') + ": " + QString::number(r.status)));
      QVERIFY2(r.err.startsWith(QStringLiteral("taliwen: ")), qPrintable(args.join(' ') + ": " + r.err));
      QVERIFY2(!kCyrillic.match(r.out + r.err).hasMatch(), qPrintable(args.join(' ') + ":\n" + r.out + r.err));
    }
    // Without the choice the same mistake is Russian, word for word as before.
    QProcess ru;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("LANGUAGE");
    env.insert("LANG", "C.UTF-8");
    env.remove("LC_ALL");
    env.remove("LC_MESSAGES");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(tmp_->path() + "config"));
    ru.setProcessEnvironment(env);
    ru.start(QCoreApplication::applicationDirPath() + "/taliwen", {"export"});
    QVERIFY(ru.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(ru.readAllStandardError()),
             QStringLiteral("taliwen: export ждёт один проект (taliwen help export: как пользоваться)\n"));
  }
};

QTEST_MAIN(EnglishTest)
#include "english_test.moc"
