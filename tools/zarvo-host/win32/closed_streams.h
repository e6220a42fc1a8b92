// Standard output and error closed by the caller (>&- 2>&-).
// Why: under Wine their descriptors then belong to Wine's own files, and a
// message written there breaks its talk with its server and loses the status.
#ifndef ZARVO_TOOLS_ZARVO_HOST_WIN32_CLOSED_STREAMS_H
#define ZARVO_TOOLS_ZARVO_HOST_WIN32_CLOSED_STREAMS_H

// Before the first message.
void SilenceStandardErrorIfClosed();

#endif
