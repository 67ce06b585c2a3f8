/*
 * Compares each shot of a run with its golden picture and reports what it finds. Check has Compare
 * decide the outcome and touch the files on disk, stores the result and says at once what is
 * notable. Finish goes through the stored results again for the summary and the report files.
 * Failed reads both the results and the flag Finish sets, so its answer is final only after
 * Finish.
 */
#include "frontends/host/golden_shots.h"

#include <ostream>

#include "frontends/host/html_report.h"
#include "frontends/host/junit_report.h"

namespace rarido::host {

namespace fs = std::filesystem;

namespace {

// Removes dots and doubled separators from the text without looking at the disk, so the path need
// not exist yet.
fs::path Absolute(const fs::path& path) { return fs::absolute(path).lexically_normal(); }

std::string Pixels(long count) {
  return std::to_string(count) + (count == 1 ? " pixel differs" : " pixels differ");
}

// The error_code overload does not throw; a file that is not there is the usual case.
void Remove(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

// A name may contain subfolders, which are created first; this also makes the golden folder itself
// on a first update run.
void WriteGolden(const platform::Frame& shot, const fs::path& golden) {
  fs::create_directories(golden.parent_path());
  platform::WritePng(shot, golden);
}

}  // namespace

std::string ShotResult::Describe() const {
  // These two outcomes never had a comparison, so the difference and the sizes below hold nothing
  // for them. An Updated result still describes the golden as it was before it was rewritten.
  if (outcome == ShotOutcome::New || outcome == ShotOutcome::Written) return "no golden picture yet";
  if (!reason.empty()) return "the golden picture cannot be read: " + reason;
  std::string text = Pixels(difference.pixels) + " in (" + std::to_string(difference.left) + ", " +
                     std::to_string(difference.top) + ")-(" + std::to_string(difference.right) + ", " +
                     std::to_string(difference.bottom) + ")";
  if (shotWidth != goldenWidth || shotHeight != goldenHeight) {
    text += "; the shot is " + std::to_string(shotWidth) + " x " + std::to_string(shotHeight) +
            ", the golden " + std::to_string(goldenWidth) + " x " + std::to_string(goldenHeight);
  }
  return text;
}

// The stream is kept by reference and has to outlive this object. Existence checks take an
// error_code, so they do not throw.
GoldenShots::GoldenShots(GoldenSettings settings, std::ostream& report)
    : settings_(std::move(settings)), report_(report) {
  const fs::path& golden = settings_.goldenFolder;
  std::error_code error;
  if (fs::exists(golden, error) && !fs::is_directory(golden, error)) {
    throw GoldenFolderError("the golden folder " + golden.string() + " is not a folder");
  }
  // With update on, a missing folder is fine: WriteGolden creates it with the first golden.
  if (!fs::exists(golden, error) && !settings_.update) {
    throw GoldenFolderError("the golden folder " + golden.string() +
                            " does not exist: check its name, or write it from the shots with "
                            "--update-goldens (RARIDO_UPDATE_GOLDENS=1 for ctest)");
  }
  // Asks the file system whether both are the same folder, so another spelling or a link is caught
  // too. A shots folder that does not exist yet counts as different.
  if (fs::exists(golden, error) && fs::equivalent(golden, settings_.shotsFolder, error)) {
    throw GoldenFolderError("the golden folder " + golden.string() +
                            " is the shots folder: the shots would overwrite their goldens");
  }
}

// Only the last extension is replaced and subfolders are kept: "menu/title.png" with "diff" gives
// menu/title.diff.png under the shots folder.
fs::path GoldenShots::Beside(const std::string& name, const char* what) const {
  const fs::path shot = fs::path(name);
  return Absolute(settings_.shotsFolder / shot.parent_path() / (shot.stem().string() + "." + what + ".png"));
}

// Every path ends in settle, which sets the outcome and clears old files. The tolerance is tested
// before the update setting, so an update run leaves goldens alone that are close enough.
ShotResult GoldenShots::Compare(const platform::Frame& shot, const std::string& name,
                                const std::vector<ShotMask>& masks) {
  ShotResult result;
  result.name = name;
  result.golden = Absolute(settings_.goldenFolder / name);
  const fs::path actual = Beside(name, "actual"), diff = Beside(name, "diff"), fresh = Beside(name, "new");
  // What an earlier run left beside the shots goes, unless this result names it.
  auto settle = [&](ShotOutcome outcome) {
    result.outcome = outcome;
    // result.actual and result.diff must be filled in before settle is called, or the file just
    // written would be removed as a leftover. An Unreadable result names only actual, so an old
    // diff picture goes.
    for (const fs::path& left : {actual, diff, fresh}) {
      if (left != result.actual && left != result.diff) Remove(left);
    }
    return result;
  };
  std::error_code error;
  if (!fs::exists(result.golden, error)) {
    if (settings_.update) {
      WriteGolden(shot, result.golden);
      return settle(ShotOutcome::Written);
    }
    platform::WritePng(shot, fresh);
    result.actual = fresh;
    return settle(ShotOutcome::New);
  }
  platform::Frame golden;
  try {
    golden = ReadPngPicture(result.golden);
  } catch (const std::runtime_error& unreadable) {
    // A reason that is not empty marks the golden as unreadable from here on; the comparison is
    // skipped and the sizes stay 0.
    result.reason = unreadable.what();
  }
  if (result.reason.empty()) {
    result.difference = ComparePictures(shot, golden, masks);
    result.shotWidth = shot.width;
    result.shotHeight = shot.height;
    result.goldenWidth = golden.width;
    result.goldenHeight = golden.height;
    // The limit is inclusive: with 10 allowed, 10 differing pixels are Same and 11 go on.
    if (result.difference.pixels <= settings_.maxDiffPixels) return settle(ShotOutcome::Same);
  }
  // An unreadable golden is replaced as well. No actual or diff is named, so settle removes all
  // three side files.
  if (settings_.update) {
    WriteGolden(shot, result.golden);
    return settle(ShotOutcome::Updated);
  }
  platform::WritePng(shot, actual);
  result.actual = actual;
  // Without a decoded golden there is nothing to draw a difference from.
  if (!result.reason.empty()) return settle(ShotOutcome::Unreadable);
  platform::WritePng(DifferencePicture(shot, golden, masks), diff);
  result.diff = diff;
  return settle(ShotOutcome::Differs);
}

void GoldenShots::Check(const platform::Frame& shot, const std::string& name,
                        const std::vector<ShotMask>& masks) {
  // The reference holds only until the next emplace_back may move the results, so it is not kept
  // past this call.
  const ShotResult& result = results_.emplace_back(Compare(shot, name, masks));
  switch (result.outcome) {
    case ShotOutcome::Same:
      // An exact match prints nothing; a tolerated difference is still said, so that a slow drift
      // shows.
      if (result.difference.pixels > 0) {
        report_ << name << ": " << result.Describe() << ", within the " << settings_.maxDiffPixels
                << " allowed\n";
      }
      break;
    case ShotOutcome::Differs:
    case ShotOutcome::Unreadable:
      report_ << name << ": " << result.Describe() << '\n';
      break;
    case ShotOutcome::New:
      report_ << name << ": no golden picture yet; the shot is " << result.actual.string()
              << (settings_.strict ? " (a missing golden fails the run)" : "") << '\n';
      break;
    case ShotOutcome::Updated:
      report_ << name << ": " << result.Describe() << "; the golden " << result.golden.string()
              << " is the shot now\n";
      break;
    case ShotOutcome::Written:
      report_ << name << ": no golden picture yet; the shot is now " << result.golden.string() << '\n';
      break;
  }
}

// One failing result is enough; Updated and Written do not fail a run.
bool GoldenShots::Failed() const {
  if (reportsFailed_) return true;
  for (const ShotResult& result : results_) {
    if (result.Failed(settings_.strict)) return true;
  }
  return false;
}

// Updated counts under both differ and written, Written under both new and written. Three Same
// results, one of them 2 pixels off with 5 allowed, plus one Updated and one Written give
// "screens: 3 same (1 within the 5 differing pixels allowed), 1 differ, 1 new; 2 golden pictures
// written".
std::string Summary(const std::vector<ShotResult>& results, long maxDiffPixels) {
  long same = 0, tolerated = 0, differ = 0, fresh = 0, written = 0;
  for (const ShotResult& result : results) {
    switch (result.outcome) {
      case ShotOutcome::Same:
        ++same;
        if (result.difference.pixels > 0) ++tolerated;
        break;
      case ShotOutcome::Updated:
        ++written;
        [[fallthrough]];
      case ShotOutcome::Differs:
      case ShotOutcome::Unreadable:
        ++differ;
        break;
      case ShotOutcome::Written:
        ++written;
        [[fallthrough]];
      case ShotOutcome::New:
        ++fresh;
        break;
    }
  }
  std::string text = "screens: " + std::to_string(same) + " same";
  if (tolerated > 0) {
    text += " (" + std::to_string(tolerated) + " within the " + std::to_string(maxDiffPixels) +
            " differing pixels allowed)";
  }
  text += ", " + std::to_string(differ) + " differ, " + std::to_string(fresh) + " new";
  if (written > 0)
    text +=
        "; " + std::to_string(written) + (written == 1 ? " golden picture" : " golden pictures") + " written";
  return text;
}

void GoldenShots::Finish() {
  report_ << Summary(results_, settings_.maxDiffPixels) << '\n';
  for (const ShotResult& result : results_) {
    // Tolerated differences are left out here; they are counted in the summary line and were
    // reported by Check.
    if (result.outcome == ShotOutcome::Same) continue;
    report_ << "  " << result.name << ": " << result.Describe() << '\n';
    const bool written = result.outcome == ShotOutcome::Updated || result.outcome == ShotOutcome::Written;
    report_ << "    golden " << result.golden.string()
            << (result.outcome == ShotOutcome::New ? " (none yet)"
                : written                          ? " (written)"
                                                   : "")
            << '\n';
    if (!result.actual.empty()) report_ << "    actual " << result.actual.string() << '\n';
    if (!result.diff.empty()) report_ << "    diff   " << result.diff.string() << '\n';
  }
  // An exception becomes a report line and a failed run instead of leaving Finish. The JUnit file
  // comes first, so when it throws, the HTML report is not attempted.
  try {
    if (settings_.junit) WriteJunitReport(results_, settings_, *settings_.junit);
    if (settings_.report) WriteHtmlReport(results_, settings_, *settings_.report);
  } catch (const std::exception& error) {
    report_ << "screens: " << error.what() << '\n';
    reportsFailed_ = true;
  }
}

// The page is rendered once, so the file and the comparison see the same pixels. The shot is
// written before the check and is there whatever the comparison finds.
std::string WriteCheckedShot(platform::Video& video, const fs::path& folder, const std::string& file,
                             GoldenShots* golden, const std::vector<ShotMask>& masks) {
  const platform::Frame frame = video.RenderVisiblePage();
  platform::WritePng(frame, folder / file);
  if (golden) golden->Check(frame, file, masks);
  return file;
}

}  // namespace rarido::host
