// Standard output and error closed by the caller (>&- 2>&-). Under Wine the
// lowest free descriptors then go to Wine's own files when the program
// starts: standard output becomes Wine's current folder, and standard error
// the socket Wine talks to its server through. A message written there
// breaks that talk, and the program's exit status is lost. zarvo-host then
// sends its messages nowhere, and keeps its status.
#ifndef ZARVO_TOOLS_HOST_CLOSED_STREAMS_H
#define ZARVO_TOOLS_HOST_CLOSED_STREAMS_H

// Before the first message.
void SilenceStandardErrorIfClosed();

#endif
