#pragma once
// The command-line options of screen tests, shared by the executables:
//   --expect DIR              compare every shot with the golden picture DIR/NAME
//   --expect-strict           a missing golden fails the run
//   --update-goldens          write the goldens that are missing or differ
//   --max-diff-pixels N       a shot with at most N differing pixels passes
//   --junit FILE              the shots as JUnit XML
//   --report DIR              the shots that differ or are new as DIR/index.html

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frontends/host/golden_shots.h"

namespace rarido::host {

struct GoldenOptions {
  std::optional<std::filesystem::path> expect;
  bool expectStrict = false;
  bool updateGoldens = false;
  long maxDiffPixels = 0;
  std::optional<std::filesystem::path> junit;
  std::optional<std::filesystem::path> report;
};

inline constexpr const char* kGoldenOptionsUsage =
    "  --expect DIR             compare every shot with the golden picture DIR/NAME\n"
    "  --expect-strict          a missing golden picture fails the run too\n"
    "  --update-goldens         write the golden pictures that are missing or differ\n"
    "  --max-diff-pixels N      a shot with at most N differing pixels passes\n"
    "  --junit FILE             write the comparison as JUnit XML\n"
    "  --report DIR             write DIR/index.html with the shots that differ or are new\n";

// Takes the option at arguments[index] (and its value) when it is one of the
// above; advances index past what it took. Throws UsageError for a missing
// or malformed value.
bool TakeGoldenOption(const std::vector<std::string>& arguments, size_t& index, GoldenOptions& options);

// Throws UsageError for an option that needs --expect given without it.
void CheckGoldenOptions(const GoldenOptions& options);

// The comparison the options ask for; none without a golden folder.
std::optional<GoldenSettings> GoldenSettingsFor(const GoldenOptions& options,
                                                const std::filesystem::path& shotsFolder,
                                                const std::string& suite);

}  // namespace rarido::host
