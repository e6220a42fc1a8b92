// Tells whether code under test left a file open.
#ifndef ZARVO_TESTS_SUPPORT_OPEN_STREAMS_H
#define ZARVO_TESTS_SUPPORT_OPEN_STREAMS_H

class OpenStreamCheck {
public:
    OpenStreamCheck();
    // Files opened since construction and still open. Only counts, so it can
    // be asked in the middle of an export.
    int StillOpen() const;

private:
    int before_ = 0;
};

#endif
