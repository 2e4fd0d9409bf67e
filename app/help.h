#pragma once
// The "Справка" menu's pages: how a skin gets onto the phone, the keys, and about the program.
#include <QList>
#include <QString>

class QAction;
class QWidget;

namespace tw::app {

QString InstallHelpText();
// Every shortcut of `actions` (their text without the "&" marks) and the keys of the selection.
QString KeysHelpText(const QList<QAction*>& actions);
QString AboutText();

// Shows a page in a box of the window's face.
void ShowHelpPage(QWidget* parent, const QString& title, const QString& text);

}  // namespace tw::app
