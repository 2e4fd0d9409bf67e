/*
 * Turns the words of the command line into one finished command or into a request to open the
 * window. Run takes --lang out, looks the first word up in the Commands table, lets Parse sort the
 * rest by that command's option rows, and calls its run function. Those functions check and
 * convert option values, then hand over to the public functions that do the work, where outputs
 * are compared with inputs before anything is written to them. Errors travel as exceptions up to
 * Run, which prints them and sets exit code 1. Table texts stay untranslated until they are
 * printed.
 */
#include "cli/command_line.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <ostream>

#include "assets/data_folder.h"
#include "assets/work_folders.h"
#include "export/description.h"
#include "export/package_build.h"
#include "export/sheet_png_writer.h"
#include "export/skin_export.h"
#include "export/system_shell.h"
#include "import/player_files.h"
#include "import/sis_package.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/i18n.h"
#include "skin/cmd_button_set.h"
#include "skin/cmd_import_picture.h"
#include "skin/compose.h"
#include "skin/project_file.h"
#include "skin/skin_import.h"

namespace tw::cli {

const char kVersion[] = "1.39";

namespace {

// The names --button takes, with the number ChooseButton takes (the radio buttons' order).
struct ButtonName {
  const char* name;
  int number;
};
constexpr ButtonName kButtonNames[] = {{"stop", 1}, {"play", 2}, {"back", 3}, {"forward", 4}};

// The information panel of a run without a window: its lines go to the output.
struct PrintedPanel : InfoPanel {
  // Held by reference, so the stream has to outlive the panel.
  std::ostream& out;
  explicit PrintedPanel(std::ostream& o) : out(o) {}
  void AppendLine(const std::string& line) override { out << line << "\n"; }
  // Lines already printed cannot be taken back, so clearing does nothing.
  void Clear() override {}
};

// A file dialog answered from the command line.
struct GivenFile : OpenDialog {
  std::string path;
  explicit GivenFile(std::string p) : path(std::move(p)) {}
  // The answer is never an empty optional, so the import code does not meet a cancelled dialog
  // here.
  std::optional<std::string> Execute() override { return path; }
};

// Working folders of their own for one command, the stock skin composed; removed at the end.
struct Workspace {
  Document document;
  PrintedPanel panel;
  // The order matters: the pictures are read by way of the folders prepared first, and composing
  // needs the pictures.
  Workspace(const std::string& exeDir, std::ostream& out) : panel(out) {
    PrepareWorkFolders(document.folders, exeDir, UserDocumentsFolder());
    ReadPictures(document);
    ComposeSkin(document);
  }
  // Runs on errors too: each command holds its Workspace as a local, and Run catches the
  // exception, so the stack is unwound past it.
  ~Workspace() {
    RemoveWorkFolders(document.folders);
  }
  // A copy would remove the same folders a second time.
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;
};

// An empty path stays empty, because callers use that for "not given"; NewProject skips the
// background on it. Joining relies on CurrentDir ending in a slash. Parts such as ".." are kept as
// they are.
std::string Absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  return fs::CurrentDir() + path;
}


// Folder and stem of a path ("a/b.txt": "a/", "b").
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}
std::string StemOf(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  // Only the last ending goes, so "a.b.txt" gives "a.b". A dot in first place starts a name, not
  // an ending: ".skin" stays whole.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool EndsWithNoCase(const std::string& s, const std::string& tail) {
  // Without this test the subtraction below would point before the start of a string shorter than
  // the tail.
  if (s.size() < tail.size()) return false;
  return std::equal(tail.begin(), tail.end(), s.end() - static_cast<std::ptrdiff_t>(tail.size()), [](char a, char b) {
    // tolower is undefined for negative values, which the bytes of a UTF-8 name become as plain
    // char, hence the casts.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// A command never writes over what it reads, as cp refuses to: the same file by device and
// inode, links followed, whatever the names. Checked before anything is written.
void RefuseInputAsOutput(const std::string& output, const std::vector<std::string>& inputs) {
  struct stat o {};
  // An output that does not exist yet cannot be one of the inputs, so there is nothing to compare.
  if (output.empty() || ::stat(output.c_str(), &o) != 0) return;
  for (const std::string& input : inputs) {
    struct stat i {};
    // An input that cannot be looked up is passed over without an error here; optional inputs
    // arrive as empty strings.
    if (input.empty() || ::stat(input.c_str(), &i) != 0) continue;
    // Inode numbers are unique only within one device, so both have to match. This also catches
    // two hard links to one file.
    if (i.st_dev == o.st_dev && i.st_ino == o.st_ino) {
      throw Error(Fill(Tr("tw", "Файл \"%1\" - это входной файл команды \"%2\": запись уничтожила бы его; "
                                "ничего не записано, выберите другое имя"),
                         {output, input}));
    }
  }
}

// The files "--from-skin" reads: the file itself, and beside a description or a sheet its pair.
std::vector<std::string> SkinInputs(const std::string& skin) {
  std::vector<std::string> inputs{skin};
  std::uint8_t head[16] = {};
  // Stays -1 when the file cannot be opened or is not a regular one. Such a path counts as no
  // package, and the names of the pair are added.
  ssize_t got = -1;
  // O_NONBLOCK keeps the open from hanging on a pipe nobody writes to. The type is then checked on
  // the open descriptor, so the read touches the very file that was checked.
  if (const int fd = ::open(skin.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::read(fd, head, sizeof head);
    ::close(fd);
  }
  // A package holds the whole skin, so nothing beside it is read.
  if (got > 0 && LooksLikePackage(std::span<const std::uint8_t>(head, std::size_t(got)))) return inputs;
  const std::string dir = FolderOf(skin);
  // Both endings are added whichever was given, so for "a/b.txt" the description may stand in the
  // list twice, which the comparison does not mind.
  for (const char* extension : {".png", ".txt"}) inputs.push_back(dir + fs::ResolveName(dir, StemOf(skin) + extension));
  return inputs;
}

// The two files of a skin written into a folder, as the export names them.
std::vector<std::string> SkinPair(const std::string& folder) {
  // Called before an export to check the targets and after it to name what was written, so both
  // use the same paths.
  return {fs::ResolvePath(folder, "siemens_iw.png"), fs::ResolvePath(folder, "siemens_iw.txt")};
}

// Points at the waiter of the running package build and is null at other times; a signal handler
// takes no argument through which it could be passed.
PollingWaiter* g_waiter = nullptr;
// Runs inside a signal handler, so whatever Cancel does has to be permitted there.
void OnSignal(int) {
  if (g_waiter) g_waiter->Cancel();
}

// An error message as the terminal can show it: a control character or a byte that is not
// UTF-8 (a binary file quoted by a reader) is written as \xNN, never raw.
std::string Printable(const std::string& s) {
  std::string r;
  auto escape = [&](unsigned char c) {
    static const char kHex[] = "0123456789ABCDEF";
    // The high half of the byte comes first: 0x1B gives 1 and B, written as \x1B.
    r += "\\x";
    r += kHex[c >> 4];
    r += kHex[c & 15];
  };
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      // Newline and tab stay, since messages may run over several lines; the other control
      // characters and DEL are escaped.
      if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) {
        escape(c);
      } else {
        r += char(c);
      }
      ++i;
      continue;
    }
    // A whole UTF-8 sequence, shortest form, below U+110000 and no surrogate.
    const std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // A sequence cut off by the end of the string fails here, before the loop below could read
    // past it. Each later byte must have the form 10xxxxxx.
    bool whole = n != 0 && i + n <= s.size();
    for (std::size_t k = 1; whole && k < n; ++k) whole = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (whole && n >= 3) {
      const unsigned char d = static_cast<unsigned char>(s[i + 1]);
      // The second byte decides the limits: E0 A0 begins at U+0800, the first to need three bytes,
      // ED A0 begins the surrogates, F0 90 is U+10000 and F4 90 would be U+110000. Two-byte
      // overlong forms are already out, because lead bytes start at C2.
      if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0) || (c == 0xF0 && d < 0x90) || (c == 0xF4 && d >= 0x90)) {
        whole = false;
      }
    }
    if (!whole) {
      // Only the lead byte is escaped and the scan goes on with the next one, so a good character
      // after a broken one survives: D0 41 becomes \xD0A.
      escape(c);
      ++i;
      continue;
    }
    r.append(s, i, n);
    i += n;
  }
  return r;
}

// ----- The options of each command, as a table.

struct OptionSpec {
  // Also the key under which Parse files the value, whichever spelling was typed.
  const char* name;       // "--output"
  const char* shortName;  // "-o", or nullptr
  const char* value;      // what follows it ("ПАПКА"), nullptr for a flag
  const char* help;
  // Parse checks this after reading every word, so the options may come in any order.
  bool required = false;
  bool repeatable = false;
};

// Every command takes --help.
const OptionSpec kHelpOption{"--help", "-h", nullptr, TrNoop("tw", "эта справка")};

struct Args {
  bool help = false;  // the command's --help: nothing else was read
  std::vector<std::string> operands;
  std::map<std::string, std::vector<std::string>> values;  // by long name; a flag has one empty value
  bool Has(const std::string& name) const { return values.count(name) != 0; }
  // Parse refuses an empty value for an option that takes one, so an empty result here means the
  // option was not given, or is a flag. Has tells those two apart.
  std::string Value(const std::string& name) const {
    const auto it = values.find(name);
    return it == values.end() ? std::string() : it->second.front();
  }
  const std::vector<std::string>& Values(const std::string& name) const {
    // Static, because the function returns a reference that must stay valid when the option is
    // absent.
    static const std::vector<std::string> none;
    const auto it = values.find(name);
    return it == values.end() ? none : it->second;
  }
};

struct Context {
  std::string exeDir;
  std::ostream& out;
  std::ostream& err;
};

// One row of the table behind parsing, help and error texts. The strings go through Tr each time
// they are printed, so the table does not depend on the language at the moment it is built.
struct CommandSpec {
  const char* name;
  std::vector<const char*> synopsis;  // after "taliwen "
  const char* summary;                // lines, each indented by the help
  // Both bounds are inclusive. With a maximum of 0, Parse names the extra word instead of using
  // operandsWanted, which may then be empty.
  std::size_t minOperands, maxOperands;
  const char* operandsWanted;  // "один проект"
  std::vector<OptionSpec> options;
  // Called after Parse has accepted the words, so the operand count and the required options can
  // be relied on.
  void (*run)(const Args&, const Context&);
};

// Declared early because the table holds a pointer to RunHelp, and RunHelp itself looks commands
// up in the table.
const std::vector<CommandSpec>& Commands();

// Throws in every case, so callers need no return after it. The hint names the command's own help
// when a command is given and the general help otherwise.
[[noreturn]] void Usage(const std::string& why, const std::string& command = {}) {
  throw Error(Fill(Tr("tw", "%1 (taliwen %2: как пользоваться)"),
                     {why, command.empty() ? std::string("--help") : "help " + command}));
}

std::string Spelling(const OptionSpec& o) {
  return o.shortName ? std::string(o.shortName) + ", " + o.name : std::string(o.name);
}

std::string CommandNames() {
  std::string s;
  for (const CommandSpec& c : Commands()) s += (s.empty() ? "" : ", ") + std::string(c.name);
  return s;
}

// How far apart two words are (insertions, deletions, changes): for "did you mean".
std::size_t Distance(const std::string& a, const std::string& b) {
  // One row of the edit-distance table is enough: before it is overwritten, row[j] holds the
  // distance from the first i-1 letters of a to the first j of b. "exprot" against "export" gives
  // 2, since two swapped letters count as two changes.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before the overwrite, because the next column needs this value as its diagonal.
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

[[noreturn]] void UnknownCommand(const std::string& word) {
  std::string guess;
  for (const CommandSpec& c : Commands()) {
    // The first command in table order within two edits is suggested, even if a later one is
    // nearer.
    if (Distance(word, c.name) <= 2 && guess.empty()) guess = c.name;
  }
  throw Error(guess.empty() ? Fill(Tr("tw", "Неизвестная команда \"%1\"; команды: %2 (taliwen --help: как пользоваться)"),
                                     {word, CommandNames()})
                            : Fill(Tr("tw", "Неизвестная команда \"%1\" (может быть, %2?); команды: %3 "
                                              "(taliwen --help: как пользоваться)"),
                                     {word, guess, CommandNames()}));
}

const CommandSpec* FindCommand(const std::string& name) {
  // The match is exact, case included. The pointer stays valid because the table is static.
  for (const CommandSpec& c : Commands()) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

std::string CommandHelp(const CommandSpec& c) {
  std::string s = Tr("tw", "Использование:") + "\n";
  for (const char* line : c.synopsis) s += "  taliwen " + Tr("tw", line) + "\n";
  s += "\n" + Tr("tw", c.summary) + "\n\n" + Tr("tw", "Параметры:") + "\n";
  std::vector<OptionSpec> options = c.options;
  // Added to a copy: --help is not in the commands' own rows, since Parse handles it apart from
  // them.
  options.push_back(kHelpOption);
  auto left = [](const OptionSpec& o) { return Spelling(o) + (o.value ? " " + Tr("tw", o.value) : ""); };
  // Cyrillic letters take two bytes each: the column is counted in letters.
  auto letters = [](const std::string& text) {
    // Bytes of the form 10xxxxxx continue a letter and are not counted, so "ПАПКА" is 5 letters in
    // 10 bytes.
    return std::size_t(std::count_if(text.begin(), text.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
  };
  std::size_t width = 0;
  for (const OptionSpec& o : options) width = std::max(width, letters(left(o)));
  for (const OptionSpec& o : options) {
    const std::string l = left(o);
    // Pads to the widest left side plus two. In the export help, "-o, --output ПАПКА" has 18
    // letters, so "-h, --help" with its 10 gets 10 spaces.
    s += "  " + l + std::string(width - letters(l) + 2, ' ') + Tr("tw", o.help) + (o.required ? Tr("tw", " (обязателен)") : "") + "\n";
  }
  s += "\n" + Tr("tw", "«--» кончает параметры: всё после него - аргументы, даже если начинается с «-».") + "\n";
  return s;
}

std::string GeneralHelp() {
  std::string s = Tr("tw",
      "Использование:\n"
      "  taliwen [ПРОЕКТ.taliwen]\n"
      "      открыть окно редактора (и в нём проект)\n");
  for (const CommandSpec& c : Commands()) {
    for (const char* line : c.synopsis) s += "  taliwen " + Tr("tw", line) + "\n";
    std::string summary = Tr("tw", c.summary);
    std::string indented = "      ";
    // Each line break inside the summary is followed by six spaces, so later lines stand under the
    // first.
    for (char ch : summary) indented += ch == '\n' ? std::string("\n      ") : std::string(1, ch);
    s += indented + "\n";
  }
  s += Tr("tw",
      "  taliwen -h, --help  эта справка\n"
      "  taliwen --version   версия программы\n"
      "  taliwen --lang ru|en ...\n"
      "      язык сообщений (без него: выбранный в окне, затем LANGUAGE и LANG)\n"
      "\n"
      "-o, --output ПУТЬ: куда команда пишет. Параметры каждой команды: taliwen help КОМАНДА\n"
      "или taliwen КОМАНДА --help. Каждый параметр задаётся один раз; «--» кончает параметры.\n"
      "\n"
      "Команда не пишет поверх файла, который читает. Ошибки выводятся в стандартный поток\n"
      "ошибок, код завершения при ошибке 1; недописанных файлов не остаётся.\n");
  return s;
}

// The command's arguments: options by the table, the rest operands. An unknown option, a
// missing value, an option given twice, a missing required one, too many or too few operands
// are errors; --help ends the reading.
Args Parse(const CommandSpec& c, const std::vector<std::string>& args) {
  // Words are judged from left to right, so the first wrong one is reported; the operand count and
  // the required options are checked after the loop.
  Args a;
  bool options = true;
  auto find = [&](const std::string& name) -> const OptionSpec* {
    for (const OptionSpec& o : c.options) {
      if (name == o.name || (o.shortName && name == o.shortName)) return &o;
    }
    return nullptr;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& s = args[i];
    // Only the first "--" is a switch. A second one finds options already off and becomes an
    // operand.
    if (options && s == "--") {
      options = false;
      continue;
    }
    // A lone "-" is too short to be an option and counts as an operand.
    if (!options || s.size() < 2 || s[0] != '-') {
      a.operands.push_back(s);
      continue;
    }
    std::string name = s;
    std::optional<std::string> attached;  // --name=value
    if (s.rfind("--", 0) == 0) {
      // Split at the first "=", so "--button=stop=a.png" gives --button the value "stop=a.png".
      // Short names are not split: "-o=x" is looked up whole and refused.
      if (const auto eq = s.find('='); eq != std::string::npos) {
        name = s.substr(0, eq);
        attached = s.substr(eq + 1);
      }
    }
    // The command's help answers whatever follows it.
    if (name == kHelpOption.name || name == kHelpOption.shortName) {
      if (attached) Usage(Fill(Tr("tw", "Параметр %1 не ждёт значения"), {name}), c.name);
      a.help = true;
      // Returns before the checks at the end, so "package --help" works without --player. A wrong
      // word standing before --help has already been reported.
      return a;
    }
    const OptionSpec* o = find(name);
    if (!o) {
      std::string known;
      for (const OptionSpec& k : c.options) known += std::string(k.name) + ", ";
      Usage(Fill(Tr("tw", "Неизвестный параметр %1 у команды %2 (её параметры: %3--help)"), {name, c.name, known}), c.name);
    }
    std::string value;
    if (o->value) {
      if (attached) {
        value = *attached;
      } else if (i + 1 < args.size()) {
        // The next word is taken whatever it looks like, so a value may begin with "-". The index
        // moves on, so it is not read again as an option.
        value = args[++i];
      }
      // Covers both an option at the end of the line and "--output=" with nothing after it.
      if (value.empty()) Usage(Fill(Tr("tw", "После %1 нужно значение"), {name}), c.name);
    } else if (attached) {
      Usage(Fill(Tr("tw", "Параметр %1 не ждёт значения"), {name}), c.name);
    }
    // The long name is the key, so "-o a --output b" counts as given twice.
    if (a.Has(o->name) && !o->repeatable) Usage(Fill(Tr("tw", "Параметр %1 задан дважды"), {Spelling(*o)}), c.name);
    // For a flag this stores one empty string, which is what Has looks for.
    a.values[o->name].push_back(value);
  }
  if (a.operands.size() < c.minOperands || a.operands.size() > c.maxOperands) {
    if (c.maxOperands == 0) Usage(Fill(Tr("tw", "%1 не ждёт других аргументов (лишний: %2)"), {c.name, a.operands[0]}), c.name);
    Usage(Fill(Tr("tw", "%1 ждёт %2"), {c.name, Tr("tw", c.operandsWanted)}), c.name);
  }
  for (const OptionSpec& o : c.options) {
    if (o.required && !a.Has(o.name)) {
      // The message uses the short spelling when there is one, followed by the name of the value,
      // as in "-o ФАЙЛ.SIS".
      Usage(Fill(Tr("tw", "%1 ждёт %2"), {c.name, std::string(o.shortName ? o.shortName : o.name) + " " + Tr("tw", o.value)}), c.name);
    }
  }
  return a;
}

// "--lang" and its value, once, before "--": taken out of args for the rest to read.
struct LanguageWord {
  std::size_t at = 0, count = 0;  // where it stands and how many words it takes
  std::string value;
};
std::vector<LanguageWord> LanguageWords(const std::vector<std::string>& args) {
  std::vector<LanguageWord> found;
  // Words after "--" are left alone, so an operand may be called --lang.
  for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
    if (args[i] == "--lang") {
      // As the last word, --lang takes one place and has an empty value, which WithoutLanguage
      // refuses. In "new --lang en" it stands at 1 and takes 2 words.
      found.push_back({i, i + 1 < args.size() ? 2u : 1u, i + 1 < args.size() ? args[i + 1] : std::string()});
      // Steps over the value, so "--lang --lang" is one option with a bad value and not two
      // options.
      ++i;
    } else if (args[i].rfind("--lang=", 0) == 0) {
      found.push_back({i, 1, args[i].substr(7)});
    }
  }
  return found;
}

// Checks the option as well as removing it: given twice, without a value or with an unknown
// language, it throws before any command is looked up.
std::vector<std::string> WithoutLanguage(const std::vector<std::string>& args) {
  const std::vector<LanguageWord> found = LanguageWords(args);
  if (found.size() > 1) Usage(Fill(Tr("tw", "Параметр %1 задан дважды"), {"--lang"}));
  if (found.empty()) return args;
  const LanguageWord& w = found.front();
  if (w.value.empty()) Usage(Fill(Tr("tw", "После %1 нужно значение"), {"--lang"}));
  if (!ParseLanguage(w.value)) Usage(Fill(Tr("tw", "Неизвестный язык \"%1\": --lang ждёт ru или en"), {w.value}));
  std::vector<std::string> rest = args;
  // Both words go, wherever they stand: "new --lang en -o p" and "--lang en new -o p" leave the
  // same rest.
  rest.erase(rest.begin() + std::ptrdiff_t(w.at), rest.begin() + std::ptrdiff_t(w.at + w.count));
  return rest;
}

// ----- The commands.

void RunExport(const Args& a, const Context& c) { ExportProject(a.operands[0], a.Value("--output"), c.exeDir, c.out); }

void RunPackage(const Args& a, const Context& c) {
  PackageProject(a.operands[0], a.Value("--player"), a.Value("--output"), c.exeDir, c.out);
}

void RunNew(const Args& a, const Context& c) {
  const std::string fromSkin = a.Value("--from-skin");
  if (!fromSkin.empty() && (a.Has("--background") || a.Has("--button"))) {
    Usage(Tr("tw", "--from-skin не сочетается с --background и --button"), "new");
  }
  const std::string output = a.Value("--output");
  if (fromSkin.empty()) {
    NewPictures pictures{a.Value("--background"), {}};
    for (const std::string& v : a.Values("--button")) {
      // Split at the first "=", so the picture's path may hold more of them. Without any, the
      // substr below yields the whole word, and the npos test refuses it.
      const auto eq = v.find('=');
      const std::string name = v.substr(0, eq);
      const ButtonName* known = std::find_if(std::begin(kButtonNames), std::end(kButtonNames),
                                             [&](const ButtonName& b) { return name == b.name; });
      if (eq == std::string::npos || known == std::end(kButtonNames) || eq + 1 >= v.size()) {
        Usage(Tr("tw", "--button ждёт stop, play, back или forward, знак = и картинку"), "new");
      }
      // --button is marked repeatable, so Parse lets a second "stop=" through; the same button
      // twice is caught here by its number.
      for (const auto& [n, path] : pictures.buttons) {
        if (n == known->number) Usage(Fill(Tr("tw", "Кнопка %1 задана дважды"), {name}), "new");
      }
      pictures.buttons.emplace_back(known->number, v.substr(eq + 1));
    }
    NewProject(pictures, output, c.exeDir, c.out);
  } else {
    NewProjectFromSkin(fromSkin, output, c.out);
  }
  // The window's dialogs, the file manager and the file type know a project by its ending.
  if (!EndsWithNoCase(output, ".taliwen")) {
    // Only a warning: the project is already written, the text goes to the error stream, and the
    // exit code stays 0.
    c.err << "taliwen: "
          << Fill(Tr("tw", "предупреждение: имя проекта \"%1\" не кончается на .taliwen; окно и файловый "
                             "менеджер узнают проект по этому окончанию"),
                    {Printable(output)})
          << "\n";
  }
}

void RunPlayerFiles(const Args& a, const Context& c) {
  TakePlayerFilesInto(a.operands[0], c.exeDir, a.Has("--replace"), c.out);
}

// One of the names of a list, or the command's usage naming them all.
int NameIn(const std::string& value, const auto& names, const char* option) {
  for (std::size_t i = 0; i < std::size(names); ++i) {
    // The index is the result, so the order of the names in the list defines the numbers stored in
    // PlayerState.
    if (value == names[i]) return int(i);
  }
  std::string all;
  for (std::size_t i = 0; i < std::size(names); ++i) {
    // Joins with commas and puts " или " before the last name: "a, b или c".
    all += (i == 0 ? "" : i + 1 == std::size(names) ? Tr("tw", " или ") : ", ") + std::string(names[i]);
  }
  Usage(Fill(Tr("tw", "%1 ждёт %2, а не \"%3\""), {option, all, value}), "preview");
}

void RunPreview(const Args& a, const Context& c) {
  // An option that is not given leaves the default of its field, except for the three flags, which
  // are set either way.
  PlayerState state;
  if (a.Has("--play")) state.play = NameIn(a.Value("--play"), kPlayStateNames, "--play");
  if (a.Has("--highlight")) state.highlight = NameIn(a.Value("--highlight"), kHighlightNames, "--highlight");
  state.shuffle = a.Has("--shuffle");
  state.repeat = a.Has("--repeat");
  state.arrows = a.Has("--arrows");
  if (a.Has("--text")) state.text = a.Value("--text");
  if (a.Has("--time")) {
    const std::string t = a.Value("--time");
    const auto colon = t.find(':');
    const auto digits = [](const std::string& s) {
      return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    };
    // One to three digits, a colon and exactly two digits, the first at most 5: "1:23" and
    // "100:59" pass, "1:60" and "1:5" do not. The length is tested before the digit after the
    // colon is read.
    if (colon == std::string::npos || colon == 0 || colon > 3 || !digits(t.substr(0, colon)) ||
        t.size() != colon + 3 || !digits(t.substr(colon + 1)) || t[colon + 1] > '5') {
      Usage(Fill(Tr("tw", "--time ждёт время вида М:СС, например 1:23, а не \"%1\""), {t}), "preview");
    }
    state.time = t;
  }
  if (a.Has("--progress")) {
    const std::string f = a.Value("--progress");
    double v = -1;
    std::size_t used = 0;
    try {
      v = std::stod(f, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // stod stops at the first character it cannot use, so "0.4x" leaves used at 3 of 4. A failed
    // parse sets it to 0, which never equals the length of a value Parse let through. The negated
    // range test also refuses NaN, for which both comparisons are false.
    if (used != f.size() || !(v >= 0 && v <= 1)) {
      Usage(Fill(Tr("tw", "--progress ждёт долю от 0 до 1, например 0.4, а не \"%1\""), {f}), "preview");
    }
    state.progress = v;
  }
  int zoom = 1;
  if (a.Has("--zoom")) {
    const std::string z = a.Value("--zoom");
    // At most two characters, so stoi cannot overflow. Anything else becomes 0, which the range
    // test below refuses with the same message.
    const bool digits = z.size() <= 2 && std::all_of(z.begin(), z.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    zoom = digits ? std::stoi(z) : 0;
    if (zoom < 1 || zoom > kMaxPlayerZoom) {
      Usage(Fill(Tr("tw", "--zoom ждёт целое от 1 до %1, а не \"%2\""), {std::to_string(kMaxPlayerZoom), z}), "preview");
    }
  }
  PreviewSkin(a.operands[0], state, zoom, a.Value("--output"), c.out);
}

void RunHelp(const Args& a, const Context& c) {
  if (a.operands.empty()) {
    c.out << GeneralHelp();
    return;
  }
  const CommandSpec* command = FindCommand(a.operands[0]);
  // Does not return, so command is not null below.
  if (!command) UnknownCommand(a.operands[0]);
  c.out << CommandHelp(*command);
}

const std::vector<CommandSpec>& Commands() {
  // Built on the first call and kept for the life of the program. The order of the rows is the
  // order in the general help, in the list of names and in the search for a similar command.
  // Option rows are positional: the last two values are required and repeatable, so "false, true"
  // marks --button as optional and repeatable.
  static const std::vector<CommandSpec> commands{
      {"export",
       {TrNoop("tw", "export ПРОЕКТ.taliwen [-o ПАПКА]")},
       TrNoop("tw", "записать siemens_iw.png и siemens_iw.txt проекта, как «Сохранить»\n"
       "(без -o: в папку Files программы); называет записанные файлы"),
       1,
       1,
       TrNoop("tw", "один проект"),
       {{"--output", "-o", TrNoop("tw", "ПАПКА"), TrNoop("tw", "папка (она должна быть), куда записать пару файлов скина")}},
       RunExport},
      {"package",
       {TrNoop("tw", "package ПРОЕКТ.taliwen --player ПАПКА -o ФАЙЛ.SIS")},
       TrNoop("tw", "собрать пакет, как «Сохранить sis»; ПАПКА хранит файлы плеера;\n"
       "пакет пишется под именем ФАЙЛ.SIS как есть, а в папку - как ПРОЕКТ.SIS"),
       1,
       1,
       TrNoop("tw", "один проект"),
       {{"--player", nullptr, TrNoop("tw", "ПАПКА"), TrNoop("tw", "папка с файлами плеера (Mp3Player.app и другими)"), true},
        {"--output", "-o", TrNoop("tw", "ФАЙЛ.SIS"), TrNoop("tw", "имя пакета, или папка, в которую его записать"), true}},
       RunPackage},
      {"new",
       {TrNoop("tw", "new [--background КАРТИНКА] [--button stop|play|back|forward=КАРТИНКА]...\n"
        "              -o ПРОЕКТ.taliwen"),
        TrNoop("tw", "new --from-skin ФАЙЛ -o ПРОЕКТ.taliwen")},
       TrNoop("tw", "создать проект из картинок (JPEG, PNG, WebP, HEIC, GIF, TIFF или BMP), как кнопки\n"
       "окна, или из готового скина: siemens_iw.txt или siemens_iw.png (с парным файлом\n"
       "рядом) или пакета .SIS с ними"),
       0,
       0,
       "",
       {{"--background", nullptr, TrNoop("tw", "КАРТИНКА"), TrNoop("tw", "картинка фона, как «Загрузить картинку»")},
        {"--button", nullptr, TrNoop("tw", "КНОПКА=КАРТИНКА"),
         TrNoop("tw", "картинка кнопки (stop, play, back, forward), как «Загрузить кнопку»"), false, true},
        {"--from-skin", nullptr, TrNoop("tw", "ФАЙЛ"), TrNoop("tw", "готовый скин: siemens_iw.txt, siemens_iw.png или пакет .SIS")},
        {"--output", "-o", TrNoop("tw", "ПРОЕКТ.taliwen"), TrNoop("tw", "файл проекта, который записать"), true}},
       RunNew},
      {"preview",
       {TrNoop("tw", "preview ФАЙЛ [--play СОСТОЯНИЕ] [--highlight КНОПКА] [--shuffle] [--repeat] [--arrows]\n"
        "              [--text ТЕКСТ] [--time М:СС] [--progress ДОЛЯ] [--zoom N] -o КАРТИНКА.png")},
       TrNoop("tw", "нарисовать экран плеера из пары файлов скина (siemens_iw.txt или siemens_iw.png\n"
       "с парным файлом рядом, или пакета .SIS): игровое поле листа (176 x 144) и над ним\n"
       "картинки листа в местах, которые задаёт описание; не эмуляция телефона"),
       1,
       1,
       TrNoop("tw", "один скин"),
       {{"--play", nullptr, TrNoop("tw", "СОСТОЯНИЕ"),
         TrNoop("tw", "кнопка Play в состоянии playpause, play, pause, playpause-red, play-red или pause-red")},
        {"--highlight", nullptr, TrNoop("tw", "КНОПКА"), TrNoop("tw", "подсвеченная кнопка: none, play, stop, back или forward")},
        {"--shuffle", nullptr, nullptr, TrNoop("tw", "отметка shuffle")},
        {"--repeat", nullptr, nullptr, TrNoop("tw", "отметка repeat")},
        {"--arrows", nullptr, nullptr, TrNoop("tw", "стрелки списка")},
        {"--text", nullptr, TrNoop("tw", "ТЕКСТ"), TrNoop("tw", "название песни цветом tracknamecolour в поле trackname (замена шрифта 3)")},
        {"--time", nullptr, TrNoop("tw", "М:СС"), TrNoop("tw", "время цветом tracktimecolour в поле time (замена шрифта 19)")},
        {"--progress", nullptr, TrNoop("tw", "ДОЛЯ"), TrNoop("tw", "полоса прогресса от 0 до 1 в поле trackbar (простая рамка)")},
        {"--zoom", nullptr, "N", TrNoop("tw", "увеличение, целое от 1 до 16 (без сглаживания)")},
        {"--output", "-o", TrNoop("tw", "КАРТИНКА.png"), TrNoop("tw", "файл картинки PNG, который записать"), true}},
       RunPreview},
      {"player-files",
       {TrNoop("tw", "player-files ПАКЕТ.SIS [--replace]")},
       TrNoop("tw", "взять из пакета файлы плеера в папку MP3_Player программы;\n"
       "другие файлы с теми же именами заменяются только с --replace"),
       1,
       1,
       TrNoop("tw", "один пакет"),
       {{"--replace", nullptr, nullptr, TrNoop("tw", "заменять файлы плеера в папке, которые отличаются от файлов пакета")}},
       RunPlayerFiles},
      {"help",
       {TrNoop("tw", "help [КОМАНДА]")},
       TrNoop("tw", "справка о команде (то же, что taliwen КОМАНДА --help), без команды - эта справка"),
       0,
       1,
       TrNoop("tw", "одну команду"),
       {},
       RunHelp},
  };
  return commands;
}

}  // namespace

void ExportProject(const std::string& project, const std::string& outDir, const std::string& exeDir,
                   std::ostream& out) {
  const std::string source = Absolute(project);
  // An empty target stands for the program's own Files folder and selects ExportSkin further down.
  const std::string target = outDir.empty() ? std::string() : fs::WithSlash(Absolute(outDir));
  struct stat st {};
  // The folder is checked before the working folders are made, so a wrong path costs nothing. An
  // empty text from NotAFolderText selects the message that the folder does not exist.
  if (!target.empty() && (::stat(target.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
    const std::string there = NotAFolderText(target);
    throw Error(there.empty() ? Fill(Tr("tw", "Папки \"%1\" нет"), {outDir}) : Fill(Tr("tw", "Папка не подходит: %1"), {there}));
  }
  Workspace w(exeDir, out);
  const std::string folder = target.empty() ? w.document.folders.ExeDir + "Files/" : target;
  // Comes after Workspace, which fills in ExeDir for the default folder, but before the project is
  // opened or the pair written.
  for (const std::string& file : SkinPair(folder)) RefuseInputAsOutput(file, {source});
  OpenProject(w.document, source);
  if (target.empty()) {
    ExportSkin(w.document);
  } else {
    ExportSkinTo(w.document, target);
  }
  for (const std::string& file : SkinPair(folder)) out << Fill(Tr("tw", "Записано: %1"), {file}) << "\n";
}

void PackageProject(const std::string& project, const std::string& playerDir, const std::string& target,
                    const std::string& exeDir, std::ostream& out) {
  const std::string source = Absolute(project);
  const std::string player = fs::WithSlash(Absolute(playerDir));
  std::string name = Absolute(target);
  // A folder takes the package under the project's name; any other name is written as it is.
  struct stat st {};
  // A trailing slash means a folder even if none exists there. For the project "a/skin.taliwen",
  // "-o out/" gives "skin.SIS" inside out.
  const bool intoFolder = (!name.empty() && name.back() == '/') || (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  if (intoFolder) name = fs::WithSlash(name) + StemOf(source) + ".SIS";
  if (::stat(player.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    const std::string there = NotAFolderText(player);
    throw Error(there.empty() ? Fill(Tr("tw", "Папки с файлами плеера \"%1\" нет"), {playerDir})
                              : Fill(Tr("tw", "Папка с файлами плеера не подходит: %1"), {there}));
  }
  std::vector<std::string> inputs{source};
  // The player's files are inputs as well, so a package name that hits one of them is refused.
  for (const std::string_view f : kPlayerFileNames) inputs.push_back(fs::ResolvePath(player, std::string(f)));
  RefuseInputAsOutput(name, inputs);
  Workspace w(exeDir, out);
  OpenProject(w.document, source);
  // The player's files of that folder only, as start-up copies them; what is missing there is
  // looked for there again and named with that folder.
  w.document.folders.PlayerSourceDir = player;
  // The folder is emptied first, so nothing that preparing the workspace put there can mix with
  // the files of the folder given.
  DeleteTree(w.document.folders.PlayerDir);
  fs::CreateDir(w.document.folders.PlayerDir, 0700);
  if (!CopyTree(player, w.document.folders.PlayerDir)) throw Error(Fill(Tr("tw", "В папку \"%1\" нельзя войти"), {playerDir}));
  SystemShell shell;
  PollingWaiter waiter;
  // Set before the handlers are installed; a signal arriving in between would otherwise find null
  // and be lost.
  g_waiter = &waiter;
  // oldInt and oldTerm receive the handlers in force before, for Restore to put back.
  struct sigaction sa {}, oldInt {}, oldTerm {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, &oldInt);
  ::sigaction(SIGTERM, &sa, &oldTerm);
  // Undoes the signal set-up on return and on an exception alike. Declared after waiter, it is
  // destroyed first, so the handlers are gone and the pointer is cleared while the waiter still
  // exists.
  struct Restore {
    struct sigaction *i, *t;
    ~Restore() {
      ::sigaction(SIGINT, i, nullptr);
      ::sigaction(SIGTERM, t, nullptr);
      g_waiter = nullptr;
    }
  } restore{&oldInt, &oldTerm};
  BuildSkinPackageAt(w.document, name, shell, waiter, w.panel);
  // If no file stands under the name after the build, the command fails with exit code 1 instead
  // of ending quietly.
  if (!fs::IsFile(name)) throw Error(Tr("tw", "Пакет не создан: сборка прервана"));
  // Printed here only when the name was put together from the project's stem.
  if (intoFolder) out << Fill(Tr("tw", "Записано: %1"), {name}) << "\n";
}

void NewProject(const NewPictures& pictures, const std::string& project, const std::string& exeDir,
                std::ostream& out) {
  const std::string target = Absolute(project);
  std::vector<std::pair<int, std::string>> buttons;
  std::vector<std::string> inputs;
  for (const auto& [n, path] : pictures.buttons) {
    buttons.emplace_back(n, Absolute(path));
    inputs.push_back(buttons.back().second);
  }
  const std::string background = Absolute(pictures.background);
  // May be empty when no background was given; RefuseInputAsOutput passes over it.
  inputs.push_back(background);
  RefuseInputAsOutput(target, inputs);
  Workspace w(exeDir, out);
  if (!background.empty()) {
    GivenFile file(background);
    ImportBackground(w.document, file, w.panel);
  }
  for (const auto& [n, path] : buttons) {
    // ImportButton is given no number: it works on the button chosen in the document, so this call
    // has to come before each import.
    ChooseButton(w.document, n);
    GivenFile file(path);
    ImportButton(w.document, file, w.panel);
  }
  // Saved last, so a picture that fails to load throws before the project file is touched.
  SaveProjectFile(target, TakeSkin(w.document));
}

void NewProjectFromSkin(const std::string& skin, const std::string& project, std::ostream& out) {
  const std::string target = Absolute(project);
  const std::string source = Absolute(skin);
  // Checked against the pair as well as the file named, because ReadSkin goes on to read both.
  RefuseInputAsOutput(target, SkinInputs(source));
  const ImportedSkin imported = ReadSkin(source);
  SaveProjectFile(target, imported.value);
  for (const std::string& note : imported.notes) out << note << "\n";
}

void TakePlayerFilesInto(const std::string& package, const std::string& exeDir, bool replace, std::ostream& out) {
  // The folder start-up copies the player's files from: beside the program, or in the documents
  // folder for an installed one.
  const std::string data = PrepareDataFolder(exeDir, InstallBindir(), UserDocumentsFolder());
  const std::string target = data + "MP3_Player/";
  const std::string source = Absolute(package);
  // Each of the player's names is a possible output, so the package is compared with all of them
  // before the folder is created.
  for (const std::string_view f : kPlayerFileNames) RefuseInputAsOutput(fs::ResolvePath(target, std::string(f)), {source});
  fs::CreateDir(target);
  // The list of files in question is not looked at: --replace gives one answer for the whole
  // package.
  const PlayerFilesResult r = TakePlayerFiles(source, target, [&](const std::vector<std::string>&) {
    return replace ? ReplaceAnswer::Replace : ReplaceAnswer::Keep;
  });
  out << PlayerFilesReport(r) << "\n";
  for (const std::string& f : r.written) out << Fill(Tr("tw", "Записано: %1"), {fs::ResolvePath(target, f)}) << "\n";
  if (!r.kept.empty()) out << Tr("tw", "Чтобы заменить их, добавьте --replace.") << "\n";
}

// Reports nothing: a missing, repeated or unknown --lang gives an empty result, and the error
// itself comes from WithoutLanguage inside Run.
std::optional<Language> LanguageOption(const std::vector<std::string>& args) {
  const std::vector<LanguageWord> found = LanguageWords(args);
  return found.size() == 1 ? ParseLanguage(found.front().value) : std::nullopt;
}

PlayerPair ReadPlayerPair(const std::string& skin) {
  const ImportedSkin imported = ReadSkin(skin);
  // The description as the player reads it: the parse takes only descriptions whose rectangles
  // come from one position per object, and those are the lines this state writes again.
  return PlayerPair{imported.sheet, ReadPlayerDescription(SkinDescriptionLines(imported.value.state))};
}

void PreviewSkin(const std::string& skin, const PlayerState& state, int zoom, const std::string& picture,
                 std::ostream& out) {
  const std::string source = Absolute(skin);
  const std::string target = Absolute(picture);
  // Done before reading, so a picture named like the skin's own sheet is refused while the sheet
  // is still whole.
  RefuseInputAsOutput(target, SkinInputs(source));
  const PlayerPair pair = ReadPlayerPair(source);
  WriteSheetPng(target, DrawPlayerView(pair.sheet, pair.description, state, zoom));
  out << Fill(Tr("tw", "Записано: %1"), {target}) << "\n";
  // The notes follow the written picture and do not change the exit code.
  for (const std::string& note : CheckPlayerDescription(pair.sheet, pair.description)) out << Fill(Tr("tw", "Замечание: %1"), {note}) << "\n";
}

// An exit code in the result means the work is done or has failed. The one return that leaves it
// unset is the request to open the window, with the project if a word was given.
Decision Run(const std::vector<std::string>& args, bool hasDisplay, std::ostream& out, std::ostream& err) {
  Decision d;
  const Context context{fs::ExeDir(), out, err};
  try {
    // --lang goes first, so the command is found at the front even when the language was written
    // before it.
    std::vector<std::string> rest = WithoutLanguage(args);
    const bool ended = !rest.empty() && rest[0] == "--";  // what follows is a project, whatever it looks like
    if (ended) rest.erase(rest.begin());
    // After a leading "--" no command is looked up, so "-- new" opens a project called new.
    const CommandSpec* command = ended || rest.empty() ? nullptr : FindCommand(rest[0]);
    if (!command) {
      if (!ended && !rest.empty() && (rest[0] == "--help" || rest[0] == "-h")) {
        if (rest.size() > 1) Usage(Fill(Tr("tw", "После %1 ничего не нужно"), {rest[0]}));
        out << GeneralHelp();
        d.exitCode = 0;
        return d;
      }
      if (!ended && !rest.empty() && rest[0] == "--version") {
        if (rest.size() > 1) Usage(Fill(Tr("tw", "После %1 ничего не нужно"), {"--version"}));
        out << "taliwen " << kVersion << "\n";
        d.exitCode = 0;
        return d;
      }
      if (!ended && !rest.empty() && rest[0].size() > 1 && rest[0][0] == '-') Usage(Fill(Tr("tw", "Неизвестный параметр %1"), {rest[0]}));
      if (!rest.empty()) {
        // A word that names no file and has no ending is a command mistyped, not a project.
        const std::string& first = rest[0];
        // "skin.taliwen" passes by its dot even if the file is missing, while "exprot" passes only
        // if a file of that name exists and is otherwise reported as an unknown command.
        const bool looksLikeFile = first.find_first_of("./") != std::string::npos || fs::KindOf(first) != fs::Kind::Missing;
        if (!ended && !looksLikeFile) UnknownCommand(first);
        if (rest.size() > 1) Usage(Tr("tw", "Лишние аргументы: окно открывает один проект"));
      }
      // Tested after the words have been judged, so a typing mistake is named even without a
      // display. Commands never get here and need none.
      if (!hasDisplay) {
        err << "taliwen: " << Tr("tw", "нет дисплея для окна (не заданы DISPLAY и WAYLAND_DISPLAY); команды без окна: taliwen --help")
            << "\n";
        d.exitCode = 1;
        return d;
      }
      if (!rest.empty()) d.project = Absolute(rest[0]);
      return d;
    }
    const Args parsed = Parse(*command, std::vector<std::string>(rest.begin() + 1, rest.end()));
    if (parsed.help) {
      out << CommandHelp(*command);
    } else {
      command->run(parsed, context);
    }
    // Reached only when the command returned without throwing; a failed one gets its code from the
    // handlers below.
    d.exitCode = 0;
  } catch (const std::bad_alloc&) {
    // This handler has to stand before the general one, because bad_alloc is itself a
    // std::exception.
    err << "taliwen: " << Tr("tw", "не хватает памяти") << "\n";
    d.exitCode = 1;
  } catch (const std::exception& e) {
    err << "taliwen: " << Printable(e.what()) << "\n";
    d.exitCode = 1;
  }
  return d;
}

}  // namespace tw::cli
