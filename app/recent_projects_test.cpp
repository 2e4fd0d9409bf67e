// "Недавние проекты": the program's settings and the desktop's recently-used list, in a
// temporary XDG_DATA_HOME and XDG_CONFIG_HOME.
#include <QSettings>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

#include <map>

#include "app/recent_projects.h"
#include "platform/fs.h"
#include "platform/test_support.h"

using namespace tw;
using namespace tw::app;

namespace {

const QString kBookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

// One bookmark of the list as any reader of the format sees it.
struct Bookmark {
  std::map<QString, QString> attributes;  // href, added, modified, visited
  QStringList mimeTypes;
  std::map<QString, std::map<QString, QString>> applications;  // by name: exec, modified, count
  int infos = 0;
};

// The list read by namespace, as the format defines it; fails the test when it is no XBEL.
std::vector<Bookmark> ReadList(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader r(&f);
  std::vector<Bookmark> list;
  bool root = false;
  while (!r.atEnd()) {
    r.readNext();
    if (!r.isStartElement()) continue;
    if (!root) {
      root = true;
      if (r.name() != QLatin1String("xbel") || r.attributes().value("version") != QLatin1String("1.0")) return {};
      continue;
    }
    if (r.name() == QLatin1String("bookmark") && r.namespaceUri().isEmpty()) {
      list.emplace_back();
      for (const QXmlStreamAttribute& a : r.attributes()) list.back().attributes[a.name().toString()] = a.value().toString();
    } else if (list.empty()) {
      continue;
    } else if (r.name() == QLatin1String("info")) {
      ++list.back().infos;
    } else if (r.namespaceUri() == kMimeNs && r.name() == QLatin1String("mime-type")) {
      list.back().mimeTypes << r.attributes().value("type").toString();
    } else if (r.namespaceUri() == kBookmarkNs && r.name() == QLatin1String("application")) {
      auto& app = list.back().applications[r.attributes().value("name").toString()];
      for (const QXmlStreamAttribute& a : r.attributes()) app[a.name().toString()] = a.value().toString();
    }
  }
  if (r.hasError()) list.clear();
  return list;
}

const Bookmark* Find(const std::vector<Bookmark>& list, const QString& path) {
  const QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
  const Bookmark* found = nullptr;
  int n = 0;
  for (const Bookmark& b : list) {
    if (b.attributes.count("href") && b.attributes.at("href") == uri) found = &b, ++n;
  }
  return n == 1 ? found : nullptr;
}

QDateTime At(int minute) { return QDateTime(QDate(2026, 12, 24), QTime(10, minute), Qt::UTC); }

// A list as another program (GLib's writer) leaves it: a text file of gedit's, a project that a
// file manager opened, and an earlier use of one by this program.
QByteArray ListOfOthers(const QString& nautilusProject, const QString& ourProject) {
  const QByteArray n = QUrl::fromLocalFile(nautilusProject).toString(QUrl::FullyEncoded).toUtf8();
  const QByteArray o = QUrl::fromLocalFile(ourProject).toString(QUrl::FullyEncoded).toUtf8();
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<xbel version=\"1.0\"\n"
         "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
         "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
         ">\n"
         "  <bookmark href=\"file:///home/u/notes.txt\" added=\"2026-12-01T09:00:00.000001Z\" "
         "modified=\"2026-12-01T09:00:00.000001Z\" visited=\"2026-12-01T09:00:00.000001Z\">\n"
         "    <info>\n"
         "      <metadata owner=\"http://freedesktop.org\">\n"
         "        <mime:mime-type type=\"text/plain\"/>\n"
         "        <bookmark:groups>\n"
         "          <bookmark:group>gedit</bookmark:group>\n"
         "        </bookmark:groups>\n"
         "        <bookmark:applications>\n"
         "          <bookmark:application name=\"gedit\" exec=\"&apos;gedit %u&apos;\" "
         "modified=\"2026-12-01T09:00:00.000001Z\" count=\"2\"/>\n"
         "        </bookmark:applications>\n"
         "      </metadata>\n"
         "    </info>\n"
         "  </bookmark>\n"
         "  <bookmark href=\"" + n + "\" added=\"2026-12-02T09:00:00Z\" modified=\"2026-12-02T09:00:00Z\" "
         "visited=\"2026-12-02T09:00:00Z\">\n"
         "    <info>\n"
         "      <metadata owner=\"http://freedesktop.org\">\n"
         "        <mime:mime-type type=\"application/x-taliwen-project\"/>\n"
         "        <bookmark:applications>\n"
         "          <bookmark:application name=\"org.gnome.Nautilus\" exec=\"&apos;nautilus %u&apos;\" "
         "modified=\"2026-12-02T09:00:00Z\" count=\"1\"/>\n"
         "        </bookmark:applications>\n"
         "      </metadata>\n"
         "    </info>\n"
         "  </bookmark>\n"
         "  <bookmark href=\"" + o + "\" added=\"2026-12-03T09:00:00Z\" modified=\"2026-12-03T09:00:00Z\" "
         "visited=\"2026-12-03T09:00:00Z\">\n"
         "    <info>\n"
         "      <metadata owner=\"http://freedesktop.org\">\n"
         "        <mime:mime-type type=\"application/x-taliwen-project\"/>\n"
         "        <bookmark:applications>\n"
         "          <bookmark:application name=\"Taliwen\" exec=\"&apos;taliwen %u&apos;\" "
         "timestamp=\"1764752400\" count=\"3\"/>\n"
         "        </bookmark:applications>\n"
         "      </metadata>\n"
         "    </info>\n"
         "  </bookmark>\n"
         "</xbel>\n";
}

}  // namespace

class RecentProjectsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tw::testing::TempDir> tmp_;

  QString Dir() const { return QString::fromStdString(tmp_->path()); }
  // A project file that is there.
  QString Project(const QString& name) {
    const QString path = Dir() + "projects/" + name;
    fs::CreateFolders(tmp_->path() + "projects");
    fs::WriteFileReplacing(path.toStdString(), std::string("project"));
    return path;
  }
  QByteArray ListBytes() {
    QFile f(RecentlyUsedFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void WriteList(const QByteArray& bytes) {
    fs::CreateFolders(QFileInfo(RecentlyUsedFile()).absolutePath().toStdString());
    fs::WriteFileReplacing(RecentlyUsedFile().toStdString(), std::string(bytes.constData(), std::size_t(bytes.size())));
  }

 private slots:
  void init() {
    tmp_ = std::make_unique<tw::testing::TempDir>();
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(tmp_->path() + "data"));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(tmp_->path() + "config"));
    QSettings().remove(QStringLiteral("RecentProjects"));
  }
  void cleanup() { tmp_.reset(); }

  // Where there was no list, one in the format's standard form, under XDG_DATA_HOME.
  void aNewListInTheStandardForm() {
    QCOMPARE(RecentlyUsedFile(), Dir() + "data/recently-used.xbel");
    const QString p = Project(QStringLiteral("Мой скин & 100%.taliwen"));
    NoteRecentProject(p, At(5));
    const std::vector<Bookmark> list = ReadList(RecentlyUsedFile());
    QCOMPARE(int(list.size()), 1);
    const Bookmark* b = Find(list, p);
    QVERIFY(b);
    QVERIFY(b->attributes.at("href").startsWith("file:///"));
    QVERIFY(b->attributes.at("href").contains("%D0%9C%D0%BE%D0%B9%20%D1%81%D0%BA%D0%B8%D0%BD%20&%20100%25"));
    for (const char* a : {"added", "modified", "visited"}) QCOMPARE(b->attributes.at(a), QStringLiteral("2026-12-24T10:05:00.000000Z"));
    QCOMPARE(b->infos, 1);
    QCOMPARE(b->mimeTypes, QStringList{"application/x-taliwen-project"});
    QCOMPARE(int(b->applications.size()), 1);
    const auto& app = b->applications.at("Taliwen");
    QCOMPARE(app.at("exec"), QStringLiteral("'taliwen %u'"));
    QCOMPARE(app.at("count"), QStringLiteral("1"));
    QCOMPARE(app.at("modified"), QStringLiteral("2026-12-24T10:05:00.000000Z"));
    QCOMPARE(RecentProjects(), QStringList{p});
  }

  // Another program's list keeps every entry as it was; this program's use is counted in the
  // project's own bookmark (one for each file), beside a file manager's use of it.
  void anotherProgramsListKeepsItsEntries() {
    const QString opened = Project("opened.taliwen"), ours = Project("ours.taliwen"), fresh = Project("fresh.taliwen");
    WriteList(ListOfOthers(opened, ours));
    const std::vector<Bookmark> before = ReadList(RecentlyUsedFile());
    QCOMPARE(int(before.size()), 3);
    // The earlier use in seconds, as older writers give it, is read too.
    QCOMPARE(RecentProjects(), QStringList{ours});

    NoteRecentProject(ours, At(1));
    NoteRecentProject(opened, At(2));
    NoteRecentProject(fresh, At(3));
    const std::vector<Bookmark> after = ReadList(RecentlyUsedFile());
    QCOMPARE(int(after.size()), 4);
    const Bookmark* text = Find(after, "/home/u/notes.txt");
    QVERIFY(text);
    QCOMPARE(text->attributes, before[0].attributes);
    QCOMPARE(text->applications, before[0].applications);
    QCOMPARE(text->mimeTypes, before[0].mimeTypes);
    QVERIFY(ListBytes().contains("<bookmark:group>gedit</bookmark:group>"));

    const Bookmark* o = Find(after, ours);
    QVERIFY(o);
    QCOMPARE(o->attributes.at("added"), QStringLiteral("2026-12-03T09:00:00Z"));
    QCOMPARE(o->attributes.at("modified"), QStringLiteral("2026-12-24T10:01:00.000000Z"));
    QCOMPARE(o->applications.at("Taliwen").at("count"), QStringLiteral("4"));
    QCOMPARE(o->infos, 1);

    const Bookmark* n = Find(after, opened);
    QVERIFY(n);
    QCOMPARE(n->infos, 1);
    QCOMPARE(int(n->applications.size()), 2);
    QCOMPARE(n->applications.at("org.gnome.Nautilus").at("count"), QStringLiteral("1"));
    QCOMPARE(n->applications.at("Taliwen").at("count"), QStringLiteral("1"));
    QCOMPARE(n->mimeTypes, QStringList{"application/x-taliwen-project"});

    QVERIFY(Find(after, fresh));
    QCOMPARE(RecentProjects(), (QStringList{fresh, opened, ours}));
  }

  // A list that is no XBEL is not ours to mend: it stays as it is, and the settings still serve.
  void anUnreadableListIsLeftAlone() {
    const QString p = Project("p.taliwen");
    for (const QByteArray& bad : {QByteArray("<xbel version=\"1.0\"><bookmark href=\"file:///x\">"), QByteArray("not xml at all"),
                                  QByteArray("<html><body/></html>")}) {
      WriteList(bad);
      NoteRecentProject(p, At(1));
      QCOMPARE(ListBytes(), bad);
      QCOMPARE(RecentProjects(), QStringList{p});
    }
  }

  // The last ten of both lists, newest first, without the files that have gone: the settings
  // keep ten, the desktop's list more, and what either alone holds is shown.
  void theLastTenOfBothListsThatAreStillThere() {
    QStringList projects;
    for (int i = 0; i < 12; ++i) projects << Project(QStringLiteral("p%1.taliwen").arg(i));
    for (int i = 0; i < 12; ++i) NoteRecentProject(projects[i], At(i));
    QStringList newestFirst;
    for (int i = 11; i >= 0; --i) newestFirst << projects[i];
    QCOMPARE(RecentProjects(), newestFirst.mid(0, 10));
    QCOMPARE(int(ReadRecentlyUsed(RecentlyUsedFile()).size()), 12);

    // Opened again: first, and only once.
    NoteRecentProject(projects[3], At(30));
    QCOMPARE(RecentProjects().front(), projects[3]);
    QCOMPARE(RecentProjects().count(projects[3]), 1);

    // A file that has gone is left out, and an older one of the desktop's list takes its place.
    fs::RemoveFile(projects[11].toStdString());
    QStringList shown = RecentProjects();
    QVERIFY(!shown.contains(projects[11]));
    QCOMPARE(shown.size(), 10);
    QVERIFY(shown.contains(projects[1]));

    // Without the desktop's list the settings' own ten remain (less the one gone).
    fs::RemoveFile(RecentlyUsedFile().toStdString());
    shown = RecentProjects();
    QCOMPARE(shown.size(), 9);
    QCOMPARE(shown.front(), projects[3]);
    QVERIFY(!shown.contains(projects[11]));

    // Without the settings, the desktop's list alone: what another copy of the program wrote.
    QSettings().remove(QStringLiteral("RecentProjects"));
    QVERIFY(RecentProjects().isEmpty());
    WriteList(ListOfOthers(projects[0], projects[1]));
    QCOMPARE(RecentProjects(), QStringList{projects[1]});
  }
};

QTEST_GUILESS_MAIN(RecentProjectsTest)
#include "recent_projects_test.moc"
