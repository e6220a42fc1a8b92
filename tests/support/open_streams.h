// Tells whether code under test left a file open.
#ifndef ZARVO_TESTS_SUPPORT_OPEN_STREAMS_H
#define ZARVO_TESTS_SUPPORT_OPEN_STREAMS_H

class OpenStreamCheck {
public:
    OpenStreamCheck();
    // Streams or descriptors opened since construction and still open. On
    // Windows this closes them in counting.
    int StillOpen() const;

private:
    int before_ = 0;
};

#endif
