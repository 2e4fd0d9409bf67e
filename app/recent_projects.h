#pragma once
// The projects opened and saved lately, for "Файл" → "Недавние проекты": kept in the program's own
// settings and in the desktop's recently-used list ($XDG_DATA_HOME/recently-used.xbel, the XBEL
// file that GTK and Qt programs, file managers and the desktop's search share), where the
// program's entries carry its name, so that a file manager's "Recent" shows them too and the
// menu shows those another copy of the program added.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace tw::app {

inline constexpr int kRecentProjectsShown = 10;

// The desktop's recently-used list: $XDG_DATA_HOME/recently-used.xbel (~/.local/share/ by default).
QString RecentlyUsedFile();

// A project just opened or saved: first in the settings' list (which keeps kRecentProjectsShown,
// dropping files no longer there) and added to the recently-used list, or brought up to date there
// when it is in it. The recently-used list keeps every other program's entries as they are; one
// that cannot be read is left alone.
void NoteRecentProject(const QString& path, const QDateTime& when = QDateTime::currentDateTimeUtc());

// The last kRecentProjectsShown projects of both lists that are still there, newest first.
QStringList RecentProjects();

// The recently-used list's own entries of this program: (absolute path, time used), in the
// file's order; none when there is no file or it cannot be read.
struct RecentEntry {
  QString path;
  QDateTime used;
};
std::vector<RecentEntry> ReadRecentlyUsed(const QString& file);

}  // namespace tw::app
