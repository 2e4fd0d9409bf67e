// The project's saves on a failing disk (a forked child whose fsync or write fails with EIO):
// "Сохранить проект" and the autosave each report the failure, keep the file that was there and
// leave nothing beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"
#include "platform/test_child.h"
#include "platform/test_support.h"
#include "skin/autosave.h"
#include "skin/project_file.h"
#include "skin/skin_value.h"

namespace tw {
namespace {

using testing::DiskFault;

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> n;
  for (const fs::Entry& e : fs::List(dir)) n.push_back(e.name);
  std::sort(n.begin(), n.end());
  return n;
}

TEST(ProjectWriteFaults, TheSaveAndTheAutosaveKeepTheOldFileAndLeaveNothing) {
  const SkinValue stock = DefaultSkin();
  SkinValue changed = stock;
  changed.state.ObjectLeft[0] += 1;
  for (const DiskFault fault : {DiskFault::Sync, DiskFault::Write}) {
    SCOPED_TRACE(testing::NameOf(fault));
    {
      testing::TempDir dir;
      const std::string path = dir.path() + "P.taliwen";
      SaveProjectFile(path, stock, path);
      const std::vector<std::string> before = Names(dir.path());
      testing::WithDiskFault(fault, [&] {
        const std::string said = testing::ErrorOf([&] { SaveProjectFile(path, changed, path); });
        EXPECT_EQ(said, "Не удалось записать файл \"" + path + "\": ошибка ввода-вывода на диске");
      });
      EXPECT_TRUE(LoadProjectFile(path) == stock);
      EXPECT_EQ(Names(dir.path()), before);
    }
    {
      testing::TempDir dir;
      AutosaveSlot slot = AutosaveSlot::Open(dir.path() + "autosave/");
      slot.Write(stock, "");
      const std::vector<std::string> before = Names(dir.path() + "autosave/");
      testing::WithDiskFault(fault, [&] {
        const std::string said = testing::ErrorOf([&] { slot.Write(changed, ""); });
        EXPECT_EQ(said, "Не удалось записать файл \"" + slot.Path() + "\": ошибка ввода-вывода на диске");
      });
      EXPECT_TRUE(LoadProjectFile(slot.Path()) == stock);
      EXPECT_EQ(Names(dir.path() + "autosave/"), before);
    }
  }
}

}  // namespace
}  // namespace tw
