// Qt's own dialogs speak the user's language, and Russian where Qt has nothing for it.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QtTest>

#include "app/qt_translations.h"

using namespace tw::app;

// Each row installs the translations for one locale, then reads the label from a freshly built
// dialog and checks the default locale. cleanup runs after every row, so none inherits the
// translators or the default locale of the row before.
class TranslationsTest : public QObject {
  Q_OBJECT

  // The Cancel button of Qt's own file dialog, as the dialog shows it now.
  static QString FileDialogCancel() {
    QFileDialog dialog(nullptr);
    // A native dialog would leave no Qt button box to find. A missing box or button gives an empty
    // string, which fails the comparison.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* box = dialog.findChild<QDialogButtonBox*>();
    return box && box->button(QDialogButtonBox::Cancel) ? box->button(QDialogButtonBox::Cancel)->text() : QString();
  }

 private slots:
  void cleanup() {
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
      // findChildren returned a list of its own, so deleting the children does not disturb the
      // loop.
      QCoreApplication::removeTranslator(t);
      delete t;
    }
    QLocale::setDefault(QLocale::c());
  }

  void dialogsFollowTheLocaleElseRussian_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("defaultLocale");
    const QString russian = QStringLiteral("Отмена");
    QTest::newRow("C") << QLocale::c() << russian << "ru_RU";
    QTest::newRow("POSIX") << QLocale(QStringLiteral("POSIX")) << russian << "ru_RU";
    QTest::newRow("no Qt catalog (Icelandic)") << QLocale(QLocale::Icelandic, QLocale::Iceland) << russian << "ru_RU";
    // From this row on the default locale must stay at the C that the previous row's cleanup set;
    // the rows above expect it switched to ru_RU.
    QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << russian << "C";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QStringLiteral("Abbrechen") << "C";
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral("Cancel") << "C";
  }

  void dialogsFollowTheLocaleElseRussian() {
    QFETCH(QLocale, locale);
    QFETCH(QString, cancel);
    QFETCH(QString, defaultLocale);
    QCOMPARE(FileDialogCancel(), QStringLiteral("Cancel"));  // nothing installed yet
    QVERIFY2(InstallQtTranslations(qApp, locale), "install qt6-translations-l10n");
    // A catalog may mark a shortcut letter with &, so the mark is dropped before comparing.
    QCOMPARE(FileDialogCancel().remove(QLatin1Char('&')), cancel);
    QCOMPARE(QLocale().name(), defaultLocale);
  }
};

QTEST_MAIN(TranslationsTest)
#include "translations_test.moc"
