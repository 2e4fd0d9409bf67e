/*
 * Keeps the undo and redo stacks and moves steps between them. RunAsStep takes a snapshot on
 * either side of a command and passes both to Record, which stores the difference or extends the
 * open run; Undo and Redo write one side of a step back and recompose. Revision numbers are handed
 * out once each, so a mark taken at one skin is not matched by a later, different one.
 */
#include "skin/history.h"

#include <set>

#include "platform/error.h"

namespace tw {

bool History::Record(std::string_view name, const SkinSnapshot& before, const SkinSnapshot& after, std::string_view run,
                     const StepDocuments& documents) {
  if (SameSkin(before, after) && documents.before == documents.after) return false;
  // Reached only for a real change, so a command that did nothing leaves the undone steps
  // available.
  redo_.clear();
  // A step that switches documents is never merged, or undoing the run would lose the switch.
  if (runOpen_ && !run.empty() && !undo_.empty() && undo_.back().run == run &&
      documents.before == documents.after && undo_.back().documents.after == documents.after) {
    Step& top = undo_.back();
    top.after = after.state;
    for (std::size_t i = 0; i < kSkinFileCount; ++i) {
      if (SameFile(before.pictures[i], after.pictures[i])) continue;
      bool known = false;
      for (PictureChange& f : top.pictures) {
        // The first `before` stays and only `after` moves on: nudges from 5 to 6 and 6 to 7 become
        // one step from 5 to 7.
        if (f.index == i) f.after = after.pictures[i], known = true;
      }
      if (!known) top.pictures.push_back({i, before.pictures[i], after.pictures[i]});
    }
    // The skin on top is now another one, so the merged step needs a new number.
    top.revision = nextRevision_++;
    return true;
  }
  Step s;
  s.name = std::string(name);
  s.before = before.state;
  s.after = after.state;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    if (!SameFile(before.pictures[i], after.pictures[i])) s.pictures.push_back({i, before.pictures[i], after.pictures[i]});
  }
  s.revision = nextRevision_++;
  s.run = std::string(run);
  s.documents = documents;
  undo_.push_back(std::move(s));
  while (undo_.size() > limit_) {
    // With every kept step undone, the skin is the one the dropped step led to, so its revision
    // becomes the base.
    baseRevision_ = undo_.front().revision;
    undo_.pop_front();
  }
  runOpen_ = !run.empty();
  return true;
}

void History::Apply(Document& document, const Step& s, bool forward) {
  // A failed write leaves the skin as the step found it.
  PutPictures(document, s.pictures, forward);
  document.state = forward ? s.after : s.before;
}

std::uint64_t History::Undo(Document& document) {
  if (!CanUndo()) return 0;
  // A later nudge with the same run name must start its own step.
  runOpen_ = false;
  Apply(document, undo_.back(), false);
  const std::uint64_t id = undo_.back().documents.before;
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  // The skin is back; a picture that no longer draws (broken by hand) shows as an error.
  Recompose(document);
  return id;
}

std::uint64_t History::Redo(Document& document) {
  if (!CanRedo()) return 0;
  runOpen_ = false;
  Apply(document, redo_.back(), true);
  const std::uint64_t id = redo_.back().documents.after;
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  Recompose(document);
  return id;
}

std::size_t History::HeldBytes() const {
  std::size_t n = 0;
  std::set<const SkinPicture*> counted;
  auto picture = [&](const SharedPicture& p) {
    // Pictures are counted by address: one that is `after` in one step and `before` in the next
    // adds its bytes once.
    if (!p || !counted.insert(p.get()).second) return;
    if (p->file) n += p->file->size();
  };
  auto count = [&](const Step& s) {
    n += sizeof(Step) + s.pictures.size() * sizeof(PictureChange);
    for (const PictureChange& f : s.pictures) picture(f.before), picture(f.after);
  };
  for (const Step& s : undo_) count(s);
  for (const Step& s : redo_) count(s);
  return n;
}

void RunAsStep(Document& document, History& h, std::string_view name, const std::function<void()>& command,
               std::string_view run, const StepDocuments& documents) {
  const SkinSnapshot before = Snapshot(document);
  try {
    command();
  } catch (...) {
    // What the user sees and what a save would write must not part: the skin goes back whole.
    if (!SameSkin(Snapshot(document), before)) {
      // A second failure here is swallowed so that the command's own error is the one thrown on.
      try {
        PutSnapshot(document, before);
      } catch (...) {
      }
      // After a full restore both sides are equal, so this records nothing and keeps the redo
      // steps.
      h.Record(name, before, Snapshot(document), run);
    }
    throw;
  }
  h.Record(name, before, Snapshot(document), run, documents);
}

}  // namespace tw
