/*
 * Builds the texts of the help pages and shows a page in a modal message box. The text functions
 * look their strings up through Qt's translation at each call, so a page built after a language
 * switch comes out in the new language. KeysHelpText reads the menu part from the actions it is
 * given, while the selection and zoom keys are fixed text that a change to those keys does not
 * update.
 */
#include "app/help.h"

#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

#include "app/dialog_places.h"
#include "cli/command_line.h"

namespace tw::app {

QString InstallHelpText() {
  return QCoreApplication::translate("tw::app::Help",
      "Скин — это два файла, siemens_iw.png и siemens_iw.txt, которые «Сохранить» записывает в папку Files.\n\n"
      "Способ 1. Скопируйте оба файла на карту памяти телефона в папку system/apps/Mp3Player/skins/ "
      "(на телефоне это e:\\system\\apps\\Mp3Player\\skins\\), заменив прежние, и перезапустите плеер.\n\n"
      "Способ 2. «Сохранить sis» собирает установочный пакет .SIS с плеером и новым скином. Отправьте его "
      "на телефон (кабелем, по Bluetooth или через карту памяти) и откройте на телефоне: он установится, "
      "как любая программа.");
}

// Actions without a shortcut are left out; several shortcuts of one action share a line, separated
// by commas.
QString KeysHelpText(const QList<QAction*>& actions) {
  QString text = QCoreApplication::translate("tw::app::Help", "Меню:\n");
  for (const QAction* a : actions) {
    if (a->shortcuts().isEmpty()) continue;
    QStringList keys;
    for (const QKeySequence& k : a->shortcuts()) keys << k.toString(QKeySequence::NativeText);
    QString name = a->text();
    name.remove(QLatin1Char('&'));
    // The undo items carry the step's name after the verb.
    for (const char* verb : {QT_TRANSLATE_NOOP("tw::app::TForm1", "Отменить"), QT_TRANSLATE_NOOP("tw::app::TForm1", "Повторить")}) {
      // Translated in the TForm1 context, because the prefix must match the action's text in the
      // language shown. A name such as "Отменить сдвиг" is cut to "Отменить".
      const QString word = QCoreApplication::translate("tw::app::TForm1", verb);
      if (name.startsWith(word)) name = word;
    }
    text += QStringLiteral("  ") + keys.join(QStringLiteral(", ")) + QStringLiteral(" — ") + name + QLatin1Char('\n');
  }
  text += QCoreApplication::translate("tw::app::Help",
      "\nОбъекты скина:\n"
      "  щелчок левой кнопкой — выбрать объект (вокруг него пунктирная рамка)\n"
      "  стрелки — сдвинуть выбранный объект на точку\n"
      "  Shift+стрелки — сдвинуть на десять точек\n"
      "  Esc — снять выбор\n"
      "  перетаскивание мышью — поставить объект на новое место\n"
      "  двойной щелчок по значку случайного порядка, повтора или стрелке списка — открыть его в графическом редакторе\n"
      "\nТелефон в окне:\n"
      "  Ctrl+колесо мыши — крупнее или мельче (100, 200, 300, 400 %)");
  return text;
}

QString AboutText() {
  // The two-argument arg fills both places in one pass, so a percent sign in the first value is
  // not taken for a place. qVersion() reports the Qt library running, not the one compiled
  // against.
  return QCoreApplication::translate("tw::app::Help",
             "Taliwen версия %1\n"
             "Редактор скинов для MP3-плеера телефона Siemens SX1.\n\n"
             "Автор программы Vantro специально для пользователей портала taliwen.example\n\n"
             "Лицензия: GNU General Public License версии 3 или (по вашему выбору) любой более поздней "
             "(GPL-3.0-or-later). Программа распространяется без каких-либо гарантий.\n\n"
             "Используются: Qt %2, libjpeg-turbo, zlib, FreeType, libzip.")
      .arg(QString::fromLatin1(cli::kVersion), QString::fromLatin1(qVersion()));
}

void ShowHelpPage(QWidget* parent, const QString& title, const QString& text) {
  // Declared before the box, so it outlives both exec and the box.
  const DialogCursor pointer;
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
  // Fixed to plain text so that Qt does not guess the format: line breaks stay and markup
  // characters show as typed.
  box.setTextFormat(Qt::PlainText);
  box.setFont(parent ? parent->font() : box.font());
  box.exec();
}

}  // namespace tw::app
