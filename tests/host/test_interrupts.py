"""Ctrl-C before, during and in a stalled export."""
from host_harness import *  # noqa: F401,F403


class Interrupts(HostTestCase):
    def test_ctrl_c_while_waiting_for_input_keeps_the_whole_frames(self):
        # Frames come, then the input stalls, part of the next one sent or
        # not: every frame that has arrived is on OUTPUT while zarvo-host
        # waits for more, and one Ctrl-C keeps them.
        frame = len(b"FRAME\n") + 2 * 320 * 240
        header = len(self.six) - 6 * frame
        args = ["--input", "-", self.output]
        for whole, part in ((1, 0), (2, frame // 2), (3, 0)):
            with self.subTest(frames=whole, part=part), Captured() as captured:
                if os.path.exists(self.output):
                    os.remove(self.output)
                process = start_host(*args, stdin=subprocess.PIPE, stdout=captured.out, stderr=captured.err)
                self.addCleanup(process.stdin.close)
                process.stdin.write(self.six[:header + whole * frame + part])
                process.stdin.flush()
                poll_until(lambda: os.path.exists(self.output) and
                           os.path.getsize(self.output) >= whole * self.frame_bytes,
                           TIMEOUT, f"{whole} frames written")
                process.send_signal(signal.SIGINT)
                # One Ctrl-C ends it, with the input still open.
                self.assertEqual(wait_for(process, args, timeout=10), 130)
                stderr = captured.read(captured.err).decode()
                self.assertEqual(os.path.getsize(self.output), whole * self.frame_bytes)
                self.assertIn(f"interrupted: {frames_text(whole)}", stderr)
                self.assertNotIn("waiting for the current write", stderr)

    def test_ctrl_c_stops_the_plugin_through_abort_requested(self):
        # The plug-in writes into a pipe that is read slowly, so that it is
        # mid-export when the signal comes.
        fifo = fresh_fifo("fifo.zarvo")
        args = ["--size", "64x32", "--frames", "1000000", fifo]
        with Captured() as captured:
            process = start_host(*args, stdin=subprocess.DEVNULL, stdout=captured.out, stderr=captured.err)
            with FifoReader(fifo) as pipe:
                got = pipe.read(10 * 3072)
                process.send_signal(signal.SIGINT)
                got += pipe.read()
            self.assertEqual(wait_for(process, args), 130)
            stderr = captured.read(captured.err).decode()
        self.assertEqual(len(got) % 3072, 0, "whole frames only")
        self.assertLess(len(got), 1000 * 3072)
        self.assertIn(f"interrupted: {frames_text(len(got) // 3072)}", stderr)

    def test_ctrl_c_while_the_header_is_awaited(self):
        args = ["--input", "-", self.output]
        with Captured() as captured:
            process = start_host(*args, stdin=subprocess.PIPE, stdout=captured.out, stderr=captured.err)
            self.addCleanup(process.stdin.close)
            # Half a header line: once zarvo-host has taken it from the pipe,
            # it is waiting for the rest, which never comes.
            process.stdin.write(b"YUV4MPEG2 W64")
            process.stdin.flush()
            poll_until(lambda: bytes_waiting(process.stdin.fileno()) == 0, TIMEOUT,
                       "zarvo-host reading its input")
            process.send_signal(signal.SIGINT)
            self.assertEqual(wait_for(process, args, timeout=20), 130)
            self.assertIn(b"interrupted", captured.read(captured.err))
        self.assertFalse(os.path.exists(self.output))

    def test_second_ctrl_c_ends_a_blocked_export(self):
        # This FIFO is held open and never read: the plug-in blocks once it
        # is full. Frames of whole pages fill it to the last byte.
        fifo = fresh_fifo("stalled.zarvo")
        args = ["--size", "128x64", "--frames", "1000", fifo]
        held = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        self.addCleanup(os.close, held)
        with Captured() as captured:
            process = start_host(*args, stdin=subprocess.DEVNULL, stdout=captured.out, stderr=captured.err)
            poll_until(lambda: bytes_waiting(held) == pipe_capacity(held), TIMEOUT, "the export filling the FIFO")
            process.send_signal(signal.SIGINT)
            poll_until(lambda: b"press Ctrl-C again" in captured.read(captured.err), 10,
                       "the message about the pending write")
            self.assertIn(b"interrupted: waiting for the current write; press Ctrl-C again to quit now",
                          captured.read(captured.err))
            process.send_signal(signal.SIGINT)
            self.assertEqual(wait_for(process, args, timeout=10), 130)

    def test_ctrl_c_that_ends_the_reader_too_is_an_interrupt(self):
        # Ctrl-C at a terminal reaches every program of the pipeline, and the
        # reader often goes first: the write that fails for it must not turn
        # the interrupt into a failure, nor add a summary. The order is made
        # so: the export blocked on a full pipe, its reader closed, then the
        # signal.
        args = ["--size", "640x480", "--frames", "100000", "--quiet", "-"]
        for attempt in range(3):
            with self.subTest(attempt=attempt), Captured() as captured:
                process = start_host(*args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=captured.err,
                                     start_new_session=True)
                reader = process.stdout.fileno()
                poll_until(lambda: bytes_waiting(reader) == pipe_capacity(reader), TIMEOUT,
                           "the export filling standard output's pipe")
                process.stdout.close()
                os.killpg(process.pid, signal.SIGINT)
                self.assertEqual(wait_for(process, args), 130, captured.read(captured.err))
                stderr = captured.read(captured.err).decode()
                self.assertEqual(len(re.findall(r"^(interrupted|failed|exported)", stderr, re.M)), 1, stderr)
                self.assertIn("interrupted: ", stderr)

    def test_sigquit_is_wines_to_answer(self):
        # Wine ends the program at once on SIGQUIT, with status 0, before
        # zarvo-host can say a word: the README says so, and this holds what
        # happens, so that a change shows.
        frame = 640 * 480 * 3 // 2
        args = ["--size", "640x480", "--frames", "100000", "--quiet", self.output]
        with Captured() as captured:
            process = start_host(*args, stdin=subprocess.DEVNULL, stdout=captured.out, stderr=captured.err)
            poll_until(lambda: os.path.exists(self.output) and os.path.getsize(self.output) > 4 * frame, TIMEOUT,
                       "frames written")
            process.send_signal(signal.SIGQUIT)
            self.assertEqual(wait_for(process, args), 0)
            self.assertNotIn(b"frames in", captured.read(captured.err))


if __name__ == "__main__":
    unittest.main()
