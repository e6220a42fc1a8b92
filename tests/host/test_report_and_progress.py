"""While and after an export: the bar on a terminal, progress lines in a
log, and the --timing share."""
from host_harness import *  # noqa: F401,F403


class ReportAndProgress(HostTestCase):
    # The rate and time left come once a second of frames has gone by.
    BAR = r"\[[#-]+\] (\d+)/(\d+) +(\d+)%(?:  [0-9.]+ fps  (?:\d+:\d\d|\?) left)?"

    def test_progress_bar_on_a_terminal(self):
        terminal = Terminal()
        status = terminal.run("--size", "1920x1088", "--frames", "200", "NUL")
        bars = terminal.lines_matching(self.BAR)
        self.assertEqual(status, 0, terminal.text())
        self.assertTrue(bars, terminal.bytes)
        self.assertRegex(bars[-1], r"^\[[#-]{30}\] \d+/200 +\d+%(  [0-9.]+ fps  \d+:\d\d left)?$")
        # The bar is gone at the end; the summary stands in its place.
        self.assertRegex(terminal.text(), r"^exported NUL: 200 frames in [0-9.]+ s \([0-9.]+ fps\)$")

    def test_the_first_bar_counts_the_frame_just_fetched(self):
        terminal = Terminal()
        self.assertEqual(terminal.run("--size", "1920x1088", "--frames", "3", "NUL"), 0)
        first = re.search(self.BAR, terminal.lines_matching(self.BAR)[0])
        self.assertEqual(first.group(1, 2, 3), ("1", "3", "33"), first.group(0))

    def test_the_bar_fits_a_narrow_terminal(self):
        # Were the bar as wide as the terminal or wider, every redraw would
        # add a line.
        terminal = Terminal(columns=40, rows=60)
        self.assertEqual(terminal.run("--size", "1920x1088", "--frames", "3000", "NUL"), 0)
        # At 40 columns the words stay and the bar goes.
        self.assertTrue(terminal.lines_matching(r"^\d+/3000 +\d+%  [0-9.]+ fps  (\d+:\d\d|\?) left$"))
        self.assertTrue(terminal.screen.display[0].startswith("exported NUL: 3000 frames"), terminal.text())

    def test_progress_lines_into_a_log(self):
        args = ["--size", "1920x1088", "--frames", "3000", "NUL"]
        result = run_host("--progress", *args)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stderr.decode().splitlines()
        progress = [l for l in lines if l.startswith("progress: ")]
        self.assertTrue(progress, "a line at least once a second")
        for line in progress:
            self.assertRegex(line, r"^progress: \d+/3000 +\d+%  [0-9.]+ fps  \d+:\d\d left$")
        self.assertTrue(lines[-1].startswith("exported NUL: 3000 frames"))
        quiet = run_host("--progress", "--quiet", *args)
        self.assertNotIn(b"progress: ", quiet.stderr)

    def test_timing_says_how_much_went_to_reading_frames(self):
        # Frames made in real time: the export waits on its input most of
        # the time, and says so; the converter is named beside it.
        ffmpeg_live = subprocess.Popen(["ffmpeg", "-nostdin", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                                        "testsrc2=size=320x240:rate=25", "-frames:v", "12", "-pix_fmt", "yuv420p",
                                        "-f", "yuv4mpegpipe", "-"], stdout=subprocess.PIPE)
        self.addCleanup(ffmpeg_live.wait)
        result = run_host("--input", "-", "--timing", "--quiet", "NUL", stdin=ffmpeg_live.stdout)
        ffmpeg_live.stdout.close()
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stderr.decode().splitlines()
        self.assertTrue(lines[0].startswith("exported NUL: 12 frames"), lines)
        share = re.fullmatch(r"time outside the plug-in: ([0-9.]+) % \(drawing or reading frames\)", lines[1])
        self.assertTrue(share, lines)
        self.assertGreater(float(share.group(1)), 50.0)
        self.assertLessEqual(float(share.group(1)), 100.0)
        self.assertEqual(lines[2], "converter: MMX block routine")

    def test_progress_of_a_stream_counts_no_total(self):
        # A stream's length is not known: its lines count frames, with no
        # total to be a share of. ffmpeg makes the frames in real time, so
        # that the export lasts the two seconds its lines need.
        live = subprocess.Popen(["ffmpeg", "-nostdin", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                                 "testsrc2=size=320x240:rate=25", "-frames:v", "60", "-pix_fmt", "yuv420p",
                                 "-f", "yuv4mpegpipe", "-"], stdout=subprocess.PIPE)
        self.addCleanup(live.wait)
        result = run_host("--input", "-", "--progress", "NUL", stdin=live.stdout)
        live.stdout.close()
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = [l for l in result.stderr.decode().splitlines() if l.startswith("progress: ")]
        self.assertTrue(lines, result.stderr)
        for line in lines:
            self.assertRegex(line, r"^progress: \d+ frames  [0-9.]+ fps$")


if __name__ == "__main__":
    unittest.main()
