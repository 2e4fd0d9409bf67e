#pragma once
// The package's file while it is being written: nothing of it is left behind however the run
// ends, and it takes the output's name only once it is whole.
#include <string>

#include "platform/fs.h"

namespace tw::makesis {

// A new file in the folder of `target`, put in its place by Keep().
//
// Where the file system allows it the file is made without a name (O_TMPFILE), so that a run
// that ends in any way before Keep(), a kill included, leaves nothing: Keep() links it under a
// hidden name with signals held back and renames it onto the target at once. Elsewhere it is a
// hidden file ".<name>.XXXXXX" beside the target, removed by the destructor and, should SIGINT,
// SIGTERM or SIGHUP end the process first, by a handler that then lets the signal take its
// course (a signal ignored before stays ignored). Only SIGKILL in the moment between the link and
// the rename can leave the hidden name.
class TempOutput {
 public:
  enum class Kind { Unnamed, Named };

  // Throws Error naming the target when the file cannot be made. `allowUnnamed` false takes the
  // named file even where an unnamed one could be had (for the tests of that way).
  explicit TempOutput(const std::string& target, bool allowUnnamed = true);
  ~TempOutput();
  TempOutput(const TempOutput&) = delete;
  TempOutput& operator=(const TempOutput&) = delete;

  int fd() const { return fd_.get(); }
  Kind kind() const { return kind_; }
  // The hidden name while it exists (Named only), for tests.
  const std::string& name() const { return name_; }

  // Closes the file and gives it the target's name, replacing a file of that name. Throws Error;
  // the target is left as it was when it does.
  void Keep();

 private:
  std::string target_, dir_, base_, name_;
  fs::Fd fd_;
  Kind kind_ = Kind::Named;
  int slot_ = -1;  // where the signal handler finds the name (Named only)
  bool kept_ = false;
};

}  // namespace tw::makesis
