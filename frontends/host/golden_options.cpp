/*
 * Collects the screen-test options of a command line and turns them into the settings of a
 * comparison. TakeGoldenOption is offered one argument at a time and fills the GoldenOptions.
 * CheckGoldenOptions can judge them only after the whole line is read, since --expect may come
 * last. GoldenSettingsFor then copies them over.
 */
#include "frontends/host/golden_options.h"

#include <climits>

#include "frontends/host/machine_options.h"

namespace rarido::host {

bool TakeGoldenOption(const std::vector<std::string>& arguments, size_t& index, GoldenOptions& options) {
  // The reference is bound once, so option still names the option in an error message after index
  // has moved on.
  const std::string& option = arguments[index];
  if (option == "--expect") {
    options.expect = OptionValue(arguments, index);
  } else if (option == "--expect-strict") {
    options.expectStrict = true;
    ++index;
  } else if (option == "--update-goldens") {
    options.updateGoldens = true;
    ++index;
  } else if (option == "--max-diff-pixels") {
    options.maxDiffPixels = IntegerValue(option, OptionValue(arguments, index), 0, INT_MAX);
  } else if (option == "--junit") {
    options.junit = OptionValue(arguments, index);
  } else if (option == "--report") {
    options.report = OptionValue(arguments, index);
  } else {
    // Index is untouched here, so the caller can try the same argument as something else.
    return false;
  }
  return true;
}

void CheckGoldenOptions(const GoldenOptions& options) {
  if (options.expect) return;
  // Only the first match is named: --junit and --report without --expect complain about --junit.
  const char* given = options.expectStrict    ? "--expect-strict"
                      : options.updateGoldens ? "--update-goldens"
                      : options.maxDiffPixels ? "--max-diff-pixels"
                      : options.junit         ? "--junit"
                      : options.report        ? "--report"
                                              : nullptr;
  if (given) throw UsageError(std::string(given) + " needs --expect DIR");
}

std::optional<GoldenSettings> GoldenSettingsFor(const GoldenOptions& options,
                                                const std::filesystem::path& shotsFolder,
                                                const std::string& suite) {
  if (!options.expect) return std::nullopt;
  GoldenSettings settings;
  settings.goldenFolder = *options.expect;
  settings.shotsFolder = shotsFolder;
  settings.strict = options.expectStrict;
  settings.update = options.updateGoldens;
  settings.maxDiffPixels = options.maxDiffPixels;
  settings.junit = options.junit;
  settings.report = options.report;
  settings.suite = suite;
  return settings;
}

}  // namespace rarido::host
