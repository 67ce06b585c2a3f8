#pragma once
// Screen tests: each shot of a run compared with the golden picture of the
// same name (picture_compare.h). Golden folders change only on purpose: a
// missing folder is an error and a missing golden is written beside the
// shots as NAME.new.png, unless the run updates the goldens. A difference
// leaves NAME.actual.png and NAME.diff.png beside the shots; a shot that
// passes removes what an earlier failure left there. The run ends with a
// summary and, when asked, a JUnit file and an HTML report.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontends/host/picture_compare.h"
#include "frontends/host/png_picture.h"
#include "platform/frame.h"
#include "platform/video.h"

namespace rarido::host {

struct GoldenSettings {
  std::filesystem::path goldenFolder;
  std::filesystem::path shotsFolder = ".";
  bool strict = false;                          // a missing golden fails the run
  bool update = false;                          // goldens that are missing or differ are written
  long maxDiffPixels = 0;                       // a shot with at most this many differing pixels passes
  std::optional<std::filesystem::path> junit;   // JUnit XML of the shots
  std::optional<std::filesystem::path> report;  // folder of the HTML report
  std::string suite = "screens";                // the JUnit test suite's name
};

// The golden folder is missing (and the run does not update goldens), is
// not a folder, or is the shots folder.
class GoldenFolderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ShotOutcome {
  Same,        // equal, or within maxDiffPixels
  Differs,     // more pixels differ than allowed
  Unreadable,  // the golden cannot be read
  New,         // no golden yet: the shot is NAME.new.png
  Updated,     // differed or could not be read, and its golden was rewritten
  Written,     // had no golden, and its golden was written
};

struct ShotResult {
  std::string name;
  ShotOutcome outcome = ShotOutcome::Same;
  PictureDifference difference;
  std::string reason;  // why the golden could not be read
  // The sizes of the shot and the golden, when they were compared.
  int shotWidth = 0, shotHeight = 0, goldenWidth = 0, goldenHeight = 0;
  std::filesystem::path golden;
  std::filesystem::path actual;  // the shot beside the others, when it did not pass or is new
  std::filesystem::path diff;    // the diff picture, when pictures were compared and differ
  // "100 pixels differ in (300, 400)-(319, 404)", with the sizes when they differ.
  std::string Describe() const;
  bool Failed(bool strict) const {
    return outcome == ShotOutcome::Differs || outcome == ShotOutcome::Unreadable ||
           (outcome == ShotOutcome::New && strict);
  }
};

class GoldenShots {
 public:
  // Throws GoldenFolderError when the golden folder is not there and the
  // run does not update goldens, and when it is the shots folder (the shots
  // would overwrite their goldens).
  GoldenShots(GoldenSettings settings, std::ostream& report);
  // Compares, leaving the pixels of the masks out; says what it found on
  // the report stream when the shot does not simply pass.
  void Check(const platform::Frame& shot, const std::string& name, const std::vector<ShotMask>& masks = {});
  // The summary "screens: N same, M differ, K new" with the paths of each
  // that differs or is new, then the JUnit file and the HTML report. A file
  // that cannot be written is said and fails the run.
  void Finish();
  bool Failed() const;
  const std::vector<ShotResult>& Results() const { return results_; }
  const GoldenSettings& Settings() const { return settings_; }

 private:
  ShotResult Compare(const platform::Frame& shot, const std::string& name,
                     const std::vector<ShotMask>& masks);
  std::filesystem::path Beside(const std::string& name, const char* what) const;

  GoldenSettings settings_;
  std::ostream& report_;
  std::vector<ShotResult> results_;
  bool reportsFailed_ = false;
};

// "screens: N same, M differ, K new", with the shots that passed within the
// tolerance and the goldens written.
std::string Summary(const std::vector<ShotResult>& results, long maxDiffPixels);

// A script's shot: the visible page written as folder/file and, when golden
// is given, compared with its golden picture. Gives the file name.
std::string WriteCheckedShot(platform::Video& video, const std::filesystem::path& folder,
                             const std::string& file, GoldenShots* golden,
                             const std::vector<ShotMask>& masks = {});

}  // namespace rarido::host
