// RunHosted in the page: a program's main runs unchanged in the browser. The
// page is its window: whether the run asked for a window or for headless, it
// runs on real time on the page's drive and canvas; its own input script, if
// it names one in the memory file system, plays as in a headless run, else
// the script the page was asked to play. The page's own buttons record and
// capture; golden comparison is for the native run.

#include "frontends/host/hosted_run.h"
#include "frontends/web/page_run.h"

namespace rarido::host {

int RunHosted(const HostedRun& run, const HostedProgram& program) {
  PageRun page;
  page.machine = run.machine;
  page.script = run.script;
  return RunInPage(page, [&program](platform::Machine& machine) {
    rarido::Library library(machine);
    program(library);
  });
}

}  // namespace rarido::host
