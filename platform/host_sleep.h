#pragma once
// The host's idle step: where a real-time machine gives the host's time back
// while the program waits. Natively the thread sleeps; in the browser the
// program's stack is unwound to the page's event loop (ASYNCIFY) so that the
// tab keeps drawing and taking input.

namespace rarido::platform {

void HostSleep(double seconds);

}  // namespace rarido::platform
