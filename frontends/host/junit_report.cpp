/*
 * Builds one XML document out of a run's shot results. A single pass writes each test case to a
 * side buffer while it counts failures and errors, because those totals belong in the opening tags
 * that come before the cases. Header, cases and closing tags are then joined and handed over in
 * one atomic write. Names, messages and paths go through MarkupText exactly once on their way in.
 */
#include "frontends/host/junit_report.h"

#include <sstream>

#include "frontends/host/markup_text.h"
#include "platform/atomic_write.h"

namespace rarido::host {

namespace {

// The actual and diff lines appear only when the result has such a path. MarkupText runs over the
// joined text and keeps newlines, so each path stays on its own line.
std::string Paths(const ShotResult& result) {
  std::string text = "golden: " + result.golden.string() + "\n";
  if (!result.actual.empty()) text += "actual: " + result.actual.string() + "\n";
  if (!result.diff.empty()) text += "diff: " + result.diff.string() + "\n";
  return MarkupText(text);
}

}  // namespace

void WriteJunitReport(const std::vector<ShotResult>& results, const GoldenSettings& settings,
                      const std::filesystem::path& file) {
  long failures = 0, errors = 0;
  std::ostringstream cases;
  const std::string suite = MarkupText(settings.suite);
  for (const ShotResult& result : results) {
    cases << "    <testcase classname=\"" << suite << "\" name=\"" << MarkupText(result.name)
          << "\" time=\"0\">\n";
    // Escaped here for every branch below; escaping it again would turn "&amp;" into "&amp;amp;".
    const std::string message = MarkupText(result.Describe());
    switch (result.outcome) {
      case ShotOutcome::Differs:
        ++failures;
        cases << "      <failure type=\"differs\" message=\"" << message << "\">" << Paths(result)
              << "</failure>\n";
        break;
      case ShotOutcome::Unreadable:
        ++errors;
        cases << "      <error type=\"unreadable golden\" message=\"" << message << "\">" << Paths(result)
              << "</error>\n";
        break;
      case ShotOutcome::New:
        if (settings.strict) {
          ++failures;
          cases << "      <failure type=\"new\" message=\"" << message << "\">" << Paths(result)
                << "</failure>\n";
        } else {
          cases << "      <system-out>" << message << "; the shot is " << MarkupText(result.actual.string())
                << "</system-out>\n";
        }
        break;
      case ShotOutcome::Updated:
      case ShotOutcome::Written:
        cases << "      <system-out>" << message << "; the golden " << MarkupText(result.golden.string())
              << " is the shot now</system-out>\n";
        break;
      case ShotOutcome::Same:
        // A shot can pass with a few differing pixels; the case then says how many were tolerated.
        // An exact match leaves the case empty.
        if (result.difference.pixels > 0) {
          cases << "      <system-out>" << message << ", within the " << settings.maxDiffPixels
                << " allowed</system-out>\n";
        }
        break;
    }
    cases << "    </testcase>\n";
  }
  std::ostringstream xml;
  // The one suite holds every case, so both elements carry the same counts.
  const std::string counts = "tests=\"" + std::to_string(results.size()) + "\" failures=\"" +
                             std::to_string(failures) + "\" errors=\"" + std::to_string(errors) + "\"";
  xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<testsuites " << counts << ">\n"
      << "  <testsuite name=\"" << suite << "\" " << counts << " skipped=\"0\" time=\"0\">\n"
      << cases.str() << "  </testsuite>\n</testsuites>\n";
  // A bare name such as "report.xml" has an empty parent path, which is no folder to create.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  platform::WriteAtomically(file, xml.str());
}

}  // namespace rarido::host
