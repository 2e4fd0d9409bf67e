/*
 * Keeps the projects used lately in two places, the program's settings and the desktop's shared
 * XBEL list, and merges both into one list for display. Noting a project rewrites the settings
 * first, then builds the desktop list in memory, either new or as a token-by-token copy of the old
 * one, and replaces the file only if that worked. Reading gathers (path, time) pairs from both
 * places, keeps the latest time for each absolute path, drops files that have gone and sorts
 * newest first. The two places share no state in memory: each call reads them afresh, so another
 * copy's entries show up too.
 */
#include "app/recent_projects.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"

namespace tw::app {

namespace {

const QString kBookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString kMetadataOwner = QStringLiteral("http://freedesktop.org");
// How the program names itself there, and how it is started on such a file.
const QString kAppName = QStringLiteral("Taliwen");
// The single quotes are part of the value.
const QString kAppExec = QStringLiteral("'taliwen %u'");
const QString kProjectType = QStringLiteral("application/x-taliwen-project");
const QString kSettingsArray = QStringLiteral("RecentProjects");

// The time form the list's writers use: UTC, to the microsecond.
QString XbelTime(const QDateTime& t) {
  // Qt gives three digits of milliseconds and the literal adds three zeros, so 10:05 UTC ends in
  // T10:05:00.000000Z.
  return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("000Z");
}

// Text that fits neither form gives an invalid time, which callers test for to fall back on
// another one.
QDateTime ParseTime(const QString& text) {
  QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!t.isValid()) t = QDateTime::fromString(text, Qt::ISODate);
  return t.toUTC();
}

// UpdatedList compares this with href as plain text, so both must be encoded alike: a space is %20
// and a percent sign %25.
QString FileUri(const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

// The Write functions nest, each wrapping the next inner one, so that UpdatedList can start at
// whichever level a bookmark lacks.
void WriteApplication(QXmlStreamWriter& w, const QDateTime& when, int count) {
  w.writeEmptyElement(kBookmarkNs, QStringLiteral("application"));
  w.writeAttribute(QStringLiteral("name"), kAppName);
  w.writeAttribute(QStringLiteral("exec"), kAppExec);
  w.writeAttribute(QStringLiteral("modified"), XbelTime(when));
  w.writeAttribute(QStringLiteral("count"), QString::number(count));
}

void WriteApplications(QXmlStreamWriter& w, const QDateTime& when) {
  w.writeStartElement(kBookmarkNs, QStringLiteral("applications"));
  WriteApplication(w, when, 1);
  w.writeEndElement();
}

void WriteMetadata(QXmlStreamWriter& w, const QDateTime& when) {
  w.writeStartElement(QStringLiteral("metadata"));
  w.writeAttribute(QStringLiteral("owner"), kMetadataOwner);
  w.writeEmptyElement(kMimeNs, QStringLiteral("mime-type"));
  w.writeAttribute(QStringLiteral("type"), kProjectType);
  WriteApplications(w, when);
  w.writeEndElement();
}

void WriteInfo(QXmlStreamWriter& w, const QDateTime& when) {
  w.writeStartElement(QStringLiteral("info"));
  WriteMetadata(w, when);
  w.writeEndElement();
}

void WriteBookmark(QXmlStreamWriter& w, const QString& uri, const QDateTime& when) {
  w.writeStartElement(QStringLiteral("bookmark"));
  w.writeAttribute(QStringLiteral("href"), uri);
  for (const char* a : {"added", "modified", "visited"}) w.writeAttribute(QString::fromLatin1(a), XbelTime(when));
  WriteInfo(w, when);
  w.writeEndElement();
}

QByteArray NewList(const QString& uri, const QDateTime& when) {
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(2);
  w.writeStartDocument();
  // Declared before the root is opened, so both prefixes land on xbel and serve every element
  // below it.
  w.writeNamespace(kBookmarkNs, QStringLiteral("bookmark"));
  w.writeNamespace(kMimeNs, QStringLiteral("mime"));
  w.writeStartElement(QStringLiteral("xbel"));
  w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
  WriteBookmark(w, uri, when);
  w.writeEndElement();
  w.writeEndDocument();
  return out;
}

// Matched by namespace URI, not by prefix, since another writer may bind a different prefix to it.
bool IsOurApplication(const QXmlStreamReader& r) {
  return r.namespaceUri() == kBookmarkNs && r.name() == QLatin1String("application") &&
         r.attributes().value(QStringLiteral("name")) == kAppName;
}

// The list again, every token as it was but for the project's bookmark: its times, and this
// program's use of it (added where it has none). A list without the project gets it at its end.
// Nothing when the list cannot be read as XBEL.
std::optional<QByteArray> UpdatedList(const QByteArray& in, const QString& uri, const QDateTime& when) {
  QXmlStreamReader r(in);
  QByteArray out;
  // Automatic formatting stays off: the input's own line breaks and indents arrive as character
  // tokens and are copied.
  QXmlStreamWriter w(&out);
  bool inOurs = false, oursDone = false, seenOurs = false;
  bool inOwnMetadata = false;
  // Counts open elements: xbel is 1 and its direct children 2, so bookmarks inside a folder are
  // not matched.
  int depth = 0;
  while (!r.atEnd()) {
    r.readNext();
    if (r.hasError()) return std::nullopt;
    if (r.isStartElement()) {
      ++depth;
      if (depth == 1 && r.name() != QLatin1String("xbel")) return std::nullopt;
      if (depth == 2 && r.name() == QLatin1String("bookmark") &&
          r.attributes().value(QStringLiteral("href")) == uri) {
        inOurs = seenOurs = true;
        w.writeStartElement(QStringLiteral("bookmark"));
        for (const QXmlStreamAttribute& a : r.attributes()) {
          // Left out here because both are written anew below; the same attribute twice would not
          // be well-formed XML. The time in added stays.
          if (a.name() == QLatin1String("modified") || a.name() == QLatin1String("visited")) continue;
          w.writeAttribute(a);
        }
        w.writeAttribute(QStringLiteral("modified"), XbelTime(when));
        w.writeAttribute(QStringLiteral("visited"), XbelTime(when));
        continue;
      }
      if (inOurs && r.name() == QLatin1String("metadata") &&
          r.attributes().value(QStringLiteral("owner")) == kMetadataOwner) {
        inOwnMetadata = true;
      }
      if (inOurs && IsOurApplication(r)) {
        // A count that is missing, negative or not a number is taken as 0, so this use makes it 1;
        // a count of 3 becomes 4.
        const int count = std::max(0, r.attributes().value(QStringLiteral("count")).toInt()) + 1;
        WriteApplication(w, when, count);
        // The old element was replaced above, so the reader passes over it to its end tag. That
        // tag never reaches the end branch, hence the depth is lowered by hand.
        r.skipCurrentElement();
        --depth;
        oursDone = true;
        continue;
      }
      w.writeCurrentToken(r);
      continue;
    }
    if (r.isEndElement()) {
      // End tags come innermost first, so the first match is the deepest level present: a bookmark
      // with only a file manager's use gets one application element, one without info gets the
      // whole block. Each piece is written before its end tag is copied below, and oursDone stops
      // the outer levels from adding a second.
      if (inOurs && !oursDone) {
        // This program's use goes into the first place that can hold it.
        if (r.namespaceUri() == kBookmarkNs && r.name() == QLatin1String("applications") && inOwnMetadata) {
          WriteApplication(w, when, 1);
          oursDone = true;
        } else if (r.name() == QLatin1String("metadata") && inOwnMetadata) {
          WriteApplications(w, when);
          oursDone = true;
        } else if (r.name() == QLatin1String("info")) {
          WriteMetadata(w, when);
          oursDone = true;
        } else if (depth == 2 && r.name() == QLatin1String("bookmark")) {
          WriteInfo(w, when);
          oursDone = true;
        }
      }
      // Cleared only after the checks above, which still need it at this very end tag.
      if (r.name() == QLatin1String("metadata")) inOwnMetadata = false;
      if (depth == 2 && r.name() == QLatin1String("bookmark")) inOurs = false;
      // The root is closing and no bookmark matched: the new one must go in before the end tag is
      // copied.
      if (depth == 1 && !seenOurs) {
        w.writeCharacters(QStringLiteral("  "));
        WriteBookmark(w, uri, when);
        w.writeCharacters(QStringLiteral("\n"));
      }
      --depth;
      w.writeCurrentToken(r);
      continue;
    }
    w.writeCurrentToken(r);
  }
  if (r.hasError() || depth != 0) return std::nullopt;
  return out;
}

std::vector<RecentEntry> ReadSettingsList() {
  QSettings s;
  std::vector<RecentEntry> found;
  const int n = s.beginReadArray(kSettingsArray);
  for (int i = 0; i < n; ++i) {
    s.setArrayIndex(i);
    const QString path = s.value(QStringLiteral("path")).toString();
    // An entry with an unreadable time is kept, with an invalid time.
    if (!path.isEmpty()) found.push_back({path, ParseTime(s.value(QStringLiteral("used")).toString())});
  }
  s.endArray();
  return found;
}

}  // namespace

QString RecentlyUsedFile() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("recently-used.xbel"));
}

// The href and time of a bookmark are held until its end tag, as this program's application
// element comes deeper inside it.
std::vector<RecentEntry> ReadRecentlyUsed(const QString& file) {
  std::vector<RecentEntry> found;
  std::vector<std::uint8_t> bytes;
  try {
    // A list of many programs' files, never this large in use: one that is, is not ours to read.
    bytes = fs::ReadFileAtMost(file.toStdString(), 16u << 20, "too large");
  } catch (const Error&) {
    return found;
  }
  QXmlStreamReader r(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
  QString href;
  QDateTime bookmarkTime;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement() && r.name() == QLatin1String("bookmark") && r.namespaceUri().isEmpty()) {
      href = r.attributes().value(QStringLiteral("href")).toString();
      bookmarkTime = ParseTime(r.attributes().value(QStringLiteral("modified")).toString());
    } else if (r.isStartElement() && IsOurApplication(r) && !href.isEmpty()) {
      const QUrl url(href);
      // Bookmarks of remote addresses have no local path to offer.
      if (!url.isLocalFile()) continue;
      QDateTime used = ParseTime(r.attributes().value(QStringLiteral("modified")).toString());
      // Older writers give the time of use in seconds.
      if (!used.isValid() && r.attributes().hasAttribute(QStringLiteral("timestamp"))) {
        used = QDateTime::fromSecsSinceEpoch(r.attributes().value(QStringLiteral("timestamp")).toLongLong(), Qt::UTC);
      }
      found.push_back({url.toLocalFile(), used.isValid() ? used : bookmarkTime});
    } else if (r.isEndElement() && r.name() == QLatin1String("bookmark") && r.namespaceUri().isEmpty()) {
      href.clear();
    }
  }
  // A list broken halfway gives nothing, not the entries before the break.
  if (r.hasError()) found.clear();
  return found;
}

void NoteRecentProject(const QString& given, const QDateTime& when) {
  // Made absolute so that one file given by different relative paths stays one entry; symbolic
  // links are not resolved.
  const QString path = QFileInfo(given).absoluteFilePath();
  // The program's own list: this one first, then the others still there.
  std::vector<RecentEntry> list = ReadSettingsList();
  // The old entry of this project goes too, so the insert below leaves it there once, in front.
  std::erase_if(list, [&](const RecentEntry& e) { return e.path == path || !QFileInfo(e.path).isFile(); });
  list.insert(list.begin(), RecentEntry{path, when.toUTC()});
  if (list.size() > std::size_t(kRecentProjectsShown)) list.resize(kRecentProjectsShown);
  {
    QSettings s;
    // The size is stored with the array, so items left over from a longer list are not read back.
    s.beginWriteArray(kSettingsArray, int(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
      s.setArrayIndex(int(i));
      s.setValue(QStringLiteral("path"), list[i].path);
      s.setValue(QStringLiteral("used"), XbelTime(list[i].used));
    }
    s.endArray();
  }

  // The desktop's list: a convenience shared with every other program, so a list that cannot be
  // read or written costs nothing but the entry.
  const QString file = RecentlyUsedFile();
  const QString uri = FileUri(path);
  try {
    std::optional<QByteArray> out;
    // Only a missing file is created anew; anything else there must be read and parsed first, or
    // it stays untouched.
    if (fs::KindOf(file.toStdString()) == fs::Kind::Missing) {
      fs::CreateFolders(QFileInfo(file).absolutePath().toStdString(), 0700);
      out = NewList(uri, when);
    } else {
      const std::vector<std::uint8_t> bytes = fs::ReadFileAtMost(file.toStdString(), 16u << 20, "too large");
      out = UpdatedList(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), uri, when);
    }
    // An empty result means the old list was not readable as XBEL, and the file is not written.
    if (out) fs::ReplaceFile(file.toStdString(), std::string_view(out->constData(), std::size_t(out->size())), fs::Durability::Scratch);
  } catch (const Error&) {
  }
}

QStringList RecentProjects() {
  std::map<QString, QDateTime> latest;
  auto take = [&](const std::vector<RecentEntry>& entries) {
    for (const RecentEntry& e : entries) {
      // A path seen first gets an invalid time here, which the next line replaces with the entry's
      // own; after that only a later time wins.
      QDateTime& t = latest[QFileInfo(e.path).absoluteFilePath()];
      if (!t.isValid() || (e.used.isValid() && e.used > t)) t = e.used;
    }
  };
  take(ReadSettingsList());
  take(ReadRecentlyUsed(RecentlyUsedFile()));
  std::vector<std::pair<QDateTime, QString>> byTime;
  for (const auto& [path, used] : latest) {
    // Checked before the limit is applied, so files that have gone take no place: of eleven with
    // one gone, ten are still shown.
    if (QFileInfo(path).isFile()) byTime.emplace_back(used, path);
  }
  // Entries with equal times keep the map's order, by path.
  std::stable_sort(byTime.begin(), byTime.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  QStringList paths;
  for (const auto& [used, path] : byTime) {
    if (paths.size() == kRecentProjectsShown) break;
    paths << path;
  }
  return paths;
}

}  // namespace tw::app
