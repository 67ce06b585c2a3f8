// RunHosted in the page: a program's main runs unchanged in the browser. The
// page is its window: whether the run asked for a window or for headless, it
// runs as the page's session on the page's drive and canvas; its own input script, if
// it names one in the memory file system, plays as in a headless run, else
// the script the page was asked to play. The page's own buttons record and
// capture; golden comparison is for the native run. An error is shown as the
// page's error state and comes back as natively.

#include <exception>
#include <string>

#include "frontends/host/hosted_run.h"
#include "frontends/web/page_run.h"
#include "frontends/web/web_host.h"
#include "library/library.h"

namespace rarido::host {

namespace {

RunResult Failure(RunError error, int status, const std::string& message) {
  ReportError(message);
  return {status, error, message};
}

}  // namespace

RunResult RunHostedSettings(const HostedRun::Settings& run, const HostedProgram& program) {
  if (const std::string refused = RefusedSettings(run); !refused.empty())
    return Failure(RunError::Setting, 2, refused);
  PageRun page;
  page.machine = run.machine;
  page.script = run.script;
  page.scriptEndsRun = run.scriptEndsRun;
  page.speed = run.speed;
  try {
    return {RunInPage(page,
                      [&program](platform::Machine& machine) {
                        rarido::Library library(machine);
                        program(library);
                      }),
            RunError::None, ""};
  } catch (const ScriptError& error) {
    return Failure(RunError::Script, 2, std::string("script ") + error.what());
  } catch (const std::exception& error) {
    return Failure(RunError::Host, 1, error.what());
  }
}

}  // namespace rarido::host
