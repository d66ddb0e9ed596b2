#pragma once
// Once Quit has begun no new run starts anywhere: every place that starts a
// run (a tab's Start, a download window, an update phase) asks here first
// and refuses while the gate is closed. Main thread only.
namespace vxrungate {

// Quit has begun: every later start is refused.
void CloseForQuit();
// The quitting frame is gone; a new frame starts with the gate open.
void Reopen();
// Whether a new run may start now.
bool MayStart();

}  // namespace vxrungate
