"""What OUTPUT becomes: each format, --pad's crop, standard output and
FIFOs, and the line that reads OUTPUT back."""
from host_harness import *  # noqa: F401,F403


class FormatsAndWriters(HostTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.clip = work("clip1080.y4m")
        ffmpeg("-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30000/1001", "-frames:v", "4",
               "-pix_fmt", "yuv422p", "-f", "yuv4mpegpipe", cls.clip)
        with open(cls.clip, "rb") as f:
            cls.clip_bytes = f.read()
        cls.expected = libyuv_i420(y4m_as_yuy2(cls.clip_bytes, 1920, 1080), 1920, 1080)

    def test_pad_and_y4m_give_the_clips_size_rate_and_conversion(self):
        for output in ("padded.y4m", "-"):
            with self.subTest(output=output):
                args = ["--input", self.clip, "--pad", "--quiet"] + (["--y4m", "-"] if output == "-" else [work(output)])
                result = run_host(*args)
                self.assertEqual(result.returncode, 0, result.stderr)
                # The count is of OUTPUT's frames, not of the padded ones.
                self.assertRegex(result.stderr.decode(), r"exported [^\n]*: 4 frames in ")
                self.assertNotIn(b"ends inside", result.stderr)
                if output == "-":
                    self.assertNotIn(b"yuv420p", result.stderr, "no size line before YUV4MPEG2's own header")
                else:
                    line = result.stderr.decode().splitlines()[-1]
                    self.assertTrue(line.startswith("1920x1080 yuv420p 30000/1001 YUV4MPEG2 (ffmpeg -i "), line)
                    self.assertEqual(shlex.split(line[line.index("(") + 1:-1]), ["ffmpeg", "-i", work(output)])
                stream = result.stdout if output == "-" else open(work(output), "rb").read()
                header, frames, count = self.y4m_frames(stream)
                self.assertEqual(header, "YUV4MPEG2 W1920 H1080 F30000:1001 Ip A1:1 C420mpeg2 XCOLORRANGE=LIMITED")
                self.assertEqual(count, 4)
                self.assertTrue(frames == self.expected, "the cropped frames are not the conversion of the clip")
        info = self.probe(work("padded.y4m"))
        self.assertEqual((info["width"], info["height"], info["r_frame_rate"], info["nb_read_frames"]),
                         ("1920", "1080", "30000/1001", "4"))
        # Raw, from the pattern, with --frames: 3 whole frames of 1920x1080.
        result = run_host("--size", "1920x1080", "--frames", "3", "--pad", "--quiet", work("padded.zarvo"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stderr.decode(), r"^exported [^\n]*padded\.zarvo: 3 frames in ")
        self.assertNotIn(b"ends inside", result.stderr)
        self.assertEqual(os.path.getsize(work("padded.zarvo")), 3 * 1920 * 1080 * 3 // 2)

    def test_raw_dash_is_read_with_what_the_size_line_says(self):
        result = run_host("--input", self.clip, "--pad", "--quiet", "-")
        self.assertEqual(result.returncode, 0, result.stderr)
        line = result.stderr.decode().splitlines()[0]
        self.assertEqual(line, "1920x1080 yuv420p 30000/1001 (ffmpeg -f rawvideo -pix_fmt yuv420p -color_range tv "
                               "-s 1920x1080 -r 30000/1001 -i -)")
        self.assertTrue(result.stdout == self.expected)
        with open(work("raw.yuv"), "wb") as f:
            f.write(result.stdout)
        # The command as the line gives it, its input the frames saved.
        command = line[line.index("(") + 1:-1].split()
        self.assertEqual(command[:1] + command[-2:], ["ffmpeg", "-i", "-"])
        ffmpeg(*command[1:-1], work("raw.yuv"), "-f", "yuv4mpegpipe", work("read-back.y4m"))
        info = self.probe(work("read-back.y4m"))
        self.assertEqual((info["width"], info["height"], info["r_frame_rate"], info["nb_read_frames"]),
                         ("1920", "1080", "30000/1001", "4"))

    def test_dash_writes_the_frames_to_standard_output(self):
        file_export = run_host("--input", "-", "--quiet", self.output, stdin=self.six)
        self.assertEqual(file_export.returncode, 0, file_export.stderr)
        before = set(os.listdir(WORK))
        result = run_host("--input", "-", "--quiet", "-", stdin=self.six, cwd=WORK)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.output, "rb") as f:
            self.assertTrue(result.stdout == f.read(), "standard output differs from the file export")
        self.assertRegex(result.stderr.decode(), r"^320x240 yuv420p 25/1 \(ffmpeg -f rawvideo -pix_fmt yuv420p -color_range tv -s 320x240 "
                                                 r"-r 25/1 -i -\)\nexported to standard output: 6 frames ")
        self.assertEqual(set(os.listdir(WORK)), before, "no file made on the way to standard output")

    def test_dash_says_the_size_before_the_first_frame(self):
        # More than the pipe holds: were the size line printed at the end,
        # it would wait for a reader that waits for it.
        args = ["--size", "64x64", "--frames", "100", "--quiet", "-"]
        with Captured() as captured:
            process = start_host(*args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=captured.err)
            try:
                poll_until(lambda: b"64x64 yuv420p 25/1 (" in captured.read(captured.err), TIMEOUT,
                           "the size line before the frames")
            finally:
                got = process.stdout.read()
            self.assertEqual(wait_for(process, args), 0)
        self.assertEqual(len(got), 100 * 6144)

    def test_fifos_wait_for_their_other_side(self):
        frames = 5
        args = ["--size", "64x32", "--frames", str(frames)]
        # OUTPUT a FIFO whose reader comes only once zarvo-host waits for it.
        fifo = fresh_fifo("late-reader.zarvo")
        with Captured() as captured:
            process = start_host(*args, fifo, stdin=subprocess.DEVNULL, stdout=captured.out, stderr=captured.err)
            poll_until(lambda: waiting_on_a_fifo(process) or process.poll() is not None, TIMEOUT,
                       "zarvo-host waiting for the FIFO's reader")
            with FifoReader(fifo) as pipe:
                got = pipe.read()
            self.assertEqual(wait_for(process, args), 0, captured.read(captured.err))
            said = captured.read(captured.err).decode()
            self.assertIn(f"exported {fifo}: {frames} frames", said)
            # Its frames are gone with the reader: no line to read them again.
            self.assertEqual(said.splitlines()[-1],
                             "64x32 yuv420p 25/1: the FIFO's reader took the frames; none are left in it to read back")
        self.assertEqual(len(got), frames * 3072)
        # --input a FIFO, whichever side comes first.
        for host_first in (True, False):
            with self.subTest(host_first=host_first):
                fifo = fresh_fifo("input.y4m")
                with Captured() as captured:
                    if host_first:
                        process = start_host("--input", fifo, self.output, stdin=subprocess.DEVNULL,
                                             stdout=captured.out, stderr=captured.err)
                        poll_until(lambda: waiting_on_a_fifo(process) or process.poll() is not None, TIMEOUT,
                                   "zarvo-host waiting for the FIFO's writer")
                        # Without waiting: a zarvo-host that is not reading
                        # fails the open at once.
                        writer = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
                        os.set_blocking(writer, True)
                        with open(writer, "wb") as stream:
                            stream.write(self.six)
                    else:
                        writer = subprocess.Popen(["dd", f"of={fifo}", "status=none"], stdin=subprocess.PIPE)
                        poll_until(lambda: waiting_on_a_fifo(writer), TIMEOUT, "the writer waiting for a reader")
                        process = start_host("--input", fifo, self.output, stdin=subprocess.DEVNULL,
                                             stdout=captured.out, stderr=captured.err)
                        writer.communicate(self.six, timeout=TIMEOUT)
                    self.assertEqual(wait_for(process, ["--input", fifo]), 0, captured.read(captured.err))
                self.assertEqual(os.path.getsize(self.output), 6 * self.frame_bytes)

    def test_names_of_formats_zarvo_host_does_not_write(self):
        # Refused before anything is written, with the pipe that makes that
        # very file of the same frames: run as printed, in the user's shell.
        ffmpeg("-f", "lavfi", "-i", "testsrc2=size=64x32:rate=25", "-frames:v", "2", "-c:v", "libx264",
               work("clip.mp4"))
        if os.path.lexists(work("link.zarvo")):
            os.remove(work("link.zarvo"))
        os.symlink("made.mp4", work("link.zarvo"))
        six = ["--input", work("six.y4m"), "--pad"]
        noise = ["--pattern", "noise", "--size", "64x32", "--frames", "7", "--rate", "29.97"]
        cases = [
            # (options, OUTPUT, the file the pipe makes, frames, size, rate)
            (six, "out.mp4", "out.mp4", 6, "320x240", "25/1"),
            (six, "OUT.MKV", "OUT.MKV", 6, "320x240", "25/1"),
            (six, "clip.264", "clip.264", 6, "320x240", "25/1"),
            (six, "clip.hevc", "clip.hevc", 6, "320x240", "25/1"),
            (six, "a.webm", "a.webm", 6, "320x240", "25/1"),
            (["--y4m"] + six, "a.mov", "a.mov", 6, "320x240", "25/1"),
            # Every option that shapes the frames, kept.
            (noise, "a.ogv", "a.ogv", 7, "64x32", "30000/1001"),
            # The name the system really makes: no trailing dot, a link's
            # target, a name that starts with '-'.
            (noise, "x.mp4.", "x.mp4", 7, "64x32", "30000/1001"),
            (noise, "link.zarvo", "made.mp4", 7, "64x32", "30000/1001"),
            (noise + ["--"], "-x.mp4", "-x.mp4", 7, "64x32", "30000/1001"),
            # A clip that is no YUV4MPEG2: ffmpeg at the head of the pipe.
            (["--input", "clip.mp4"], "o.mkv", "o.mkv", 2, "64x32", "25/1"),
        ]
        for options, output, made, frames, size, rate in cases:
            with self.subTest(output=output):
                result = run_host(*options, output, cwd=WORK)
                self.assert_fails(result, 2, "OUTPUT " + output + " would be ")
                self.assertFalse(os.path.exists(work(made)), "nothing written")
                pipe = printed_command(result.stderr, "give --y4m - instead and pipe it into an encoder: ")
                ran = run_printed(pipe, cwd=WORK)
                self.assertEqual(ran.returncode, 0, f"{pipe}: {ran.stderr.decode('utf-8', 'replace')[-800:]}")
                info = self.probe(work(made))
                self.assertEqual((info["width"] + "x" + info["height"], info["r_frame_rate"], info["nb_read_frames"]),
                                 (size, rate, str(frames)), pipe)
                os.remove(work(made))
        self.assertTrue(os.path.islink(work("link.zarvo")), "the link is the user's, and stays")
        # A clip as input: the same command, ffmpeg making YUV4MPEG2 of it.
        result = run_host("--input", "clip.mp4", "--quiet", "c.zarvo", cwd=WORK)
        self.assert_fails(result, 1, "clip.mp4: not a YUV4MPEG2 stream (no 'YUV4MPEG2 ' header line); ffmpeg makes "
                                     "one from any clip: ffmpeg -i ")
        pipe = printed_command(result.stderr, "any clip: ")
        self.assertEqual(shlex.split(pipe)[:6], ["ffmpeg", "-i", work("clip.mp4"), "-f", "yuv4mpegpipe", "-"])
        ran = run_printed(pipe, cwd=WORK)
        self.assertEqual(ran.returncode, 0, ran.stderr)
        self.assertEqual(os.path.getsize(work("c.zarvo")), 2 * 64 * 32 * 3 // 2)
        self.assert_reads_back(ran.stderr.decode().splitlines()[-1], "64x32", 2)
        # A clip whose name has a space: the line keeps it one word.
        shutil.copy(work("clip.mp4"), work("my clip.mp4"))
        result = run_host("--input", "my clip.mp4", "--quiet", "c2.zarvo", cwd=WORK)
        ran = run_printed(printed_command(result.stderr, "any clip: "), cwd=WORK)
        self.assertEqual(ran.returncode, 0, ran.stderr)
        self.assertEqual(os.path.getsize(work("c2.zarvo")), 2 * 64 * 32 * 3 // 2)

    def test_printed_pipes_carry_every_option_that_shapes_the_frames(self):
        # Each pipe run as printed, in sh, for each option that changes which
        # frames are made: what it makes is what the user's command asked.
        ffmpeg("-f", "lavfi", "-i", "testsrc2=size=64x32:rate=25", "-frames:v", "3", "-c:v", "libx264",
               work("three.mp4"))
        noise = run_host("--pattern", "noise", "--size", "64x32", "--frames", "4", "--quiet", work("noise.zarvo"))
        self.assertEqual(noise.returncode, 0, noise.stderr)
        six = ["--input", work("six.y4m")]
        containers = [
            # (options, OUTPUT, frames, size): the container pipe
            (six + ["--frames", "0"], "none.mkv", 0, "320x240"),
            (six + ["--frames", "2"], "two.mkv", 2, "320x240"),
            # Noise says no size of itself, raw frames no rate: without
            # --size and --rate the pipe is refused.
            (["--input", work("noise.zarvo"), "--size", "64x32", "--rate", "30"], "raw.mkv", 4, "64x32"),
        ]
        for options, output, frames, size in containers:
            with self.subTest(output=output):
                result = run_host(*options, output, cwd=WORK)
                self.assert_fails(result, 2, "OUTPUT " + output + " would be ")
                pipe = printed_command(result.stderr, "give --y4m - instead and pipe it into an encoder: ")
                ran = run_printed(pipe, cwd=WORK)
                self.assertEqual(ran.returncode, 0, f"{pipe}: {ran.stderr.decode('utf-8', 'replace')[-800:]}")
                if frames == 0:
                    # No frame for ffprobe to read a size from.
                    self.assertIn(b"exported to standard output: 0 frames", ran.stderr, pipe)
                else:
                    info = self.probe(work(output))
                    self.assertEqual((info["width"] + "x" + info["height"], info["nb_read_frames"]),
                                     (size, str(frames)), pipe)
        # Without --rate, no pipe to print: it would be refused as run.
        result = run_host("--input", work("noise.zarvo"), "--size", "64x32", "raw.mkv", cwd=WORK)
        self.assert_fails(result, 2, "its encoder needs the rate, which the input does not give: give --rate")
        self.assertNotIn(b"| ffmpeg", result.stderr)
        # The clip's pipe, ffmpeg at its head: its stream gives the rate, so
        # --rate does not go with it; --format does, and so does an OUTPUT
        # that starts with '-', after "--".
        clips = [
            (["--rate", "30"], ["c.zarvo"], "c.zarvo"),
            (["--format", "framemd5"], ["c.txt"], "c.txt"),
            (["--frames", "2"], ["--", "-c.zarvo"], "-c.zarvo"),
        ]
        for options, output, made in clips:
            with self.subTest(output=made):
                result = run_host("--input", "three.mp4", "--quiet", *options, *output, cwd=WORK)
                self.assert_fails(result, 1, "three.mp4: not a YUV4MPEG2 stream")
                pipe = printed_command(result.stderr, "any clip: ")
                ran = run_printed(pipe, cwd=WORK)
                self.assertEqual(ran.returncode, 0, f"{pipe}: {ran.stderr.decode('utf-8', 'replace')[-800:]}")
                with open(work(made), "rb") as f:
                    written = f.read()
                if made.endswith(".txt"):
                    self.assertEqual(len([l for l in written.splitlines() if l.startswith(b"0,")]), 3, written)
                else:
                    frames = 2 if "--frames" in options else 3
                    self.assertEqual(len(written), frames * 64 * 32 * 3 // 2, pipe)
                os.remove(work(made))

    def test_framemd5_is_ffmpegs_own_but_for_the_software_line(self):
        # A 4:2:0 clip's frames given back as its own planes: the checksums
        # ffmpeg takes of the clip are the ones zarvo-host takes of what the
        # plug-in wrote, at a size off 16 too.
        for size in ("1920x1080", "1918x1078"):
            with self.subTest(size=size):
                clip = work(f"md5-{size}.y4m")
                ffmpeg("-f", "lavfi", "-i", f"testsrc2=size={size}:rate=30000/1001", "-frames:v", "3",
                       "-pix_fmt", "yuv420p", "-f", "yuv4mpegpipe", clip)
                theirs = subprocess.run(["ffmpeg", "-v", "error", "-i", clip, "-f", "framemd5", "-"],
                                        capture_output=True, check=True).stdout.decode().splitlines()
                dash = run_host("--input", clip, "--pad", "--quiet", "--format", "framemd5", "-")
                self.assertEqual(dash.returncode, 0, dash.stderr)
                self.assertNotIn(b"yuv420p", dash.stderr, "no size line before lines that say the size")
                named = run_host("--input", clip, "--pad", "--quiet", work("out.framemd5"))
                self.assertEqual(named.returncode, 0, named.stderr)
                self.assertRegex(named.stderr.decode(), r"exported [^\n]*out\.framemd5: 3 frames in ")
                with open(work("out.framemd5"), encoding="ascii") as f:
                    from_file = f.read().splitlines()
                for ours in (dash.stdout.decode().splitlines(), from_file):
                    self.assertEqual(len(ours), len(theirs), ours)
                    differ = [(a, b) for a, b in zip(theirs, ours) if a != b]
                    self.assertEqual([b for a, b in differ], ["#software: zarvo-host 0.1.0"], differ)
                    self.assertTrue(differ[0][0].startswith("#software: Lavf"), differ)
                self.assertIn(f"#dimensions 0: {size}", theirs)

    def test_format_names_the_writer_and_a_name_that_says_another_is_refused(self):
        # --format for '-', and for a name of no writer's.
        for args in (["--format", "y4m", "-"], ["--format=y4m", "-"], ["--y4m", "-"]):
            with self.subTest(args=args):
                result = run_host("--size", "64x32", "--frames", "2", "--quiet", *args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.y4m_frames(result.stdout)[0], "YUV4MPEG2 W64 H32 F25:1 Ip A1:1 C420mpeg2")
        result = run_host("--size", "64x32", "--frames", "2", "--quiet", "--format", "y4m", work("format.out"))
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(work("format.out"), "rb") as f:
            self.assertEqual(self.y4m_frames(f.read())[2], 2)
        # An extension that says one writer while --format says another.
        for args, said in ((["--format", "raw", "out.y4m"], "y4m"), (["--format", "y4m", "OUT.ZARVO"], "raw"),
                           (["--format", "framemd5", "x.y4m"], "y4m"), (["--y4m", "o.framemd5"], "framemd5")):
            with self.subTest(args=args):
                result = run_host("--size", "64x32", "--frames", "2", *args, cwd=WORK)
                self.assert_fails(result, 2, f"OUTPUT {args[-1]} is named as {said}, but --format says ")
                self.assertFalse(os.path.exists(work(args[-1])), "nothing written")
        # A name of no writer: refused, with the table's own list.
        result = run_host("--size", "64x32", "--frames", "2", "--format", "nope", "o.zarvo", cwd=WORK)
        self.assert_fails(result, 2, "unknown format 'nope': zarvo-host writes raw, y4m or framemd5")
        self.assertFalse(os.path.exists(work("o.zarvo")))
        # --help lists them from the same table.
        usage = run_host("--help").stdout.decode()
        formats = usage[usage.index("Formats (--format NAME, or OUTPUT's extension):"):usage.index("Input formats")]
        self.assertEqual(re.findall(r"^  (\w+) ", formats, re.M), ["raw", "y4m", "framemd5"])
        inputs = usage[usage.index("Input formats (--input-format NAME"):]
        self.assertEqual(re.findall(r"^  (\w+) ", inputs, re.M), ["raw", "y4m"])

    def test_framemd5_lines_show_on_a_terminal(self):
        # Text may go where raw frames may not.
        terminal = Terminal(columns=120)
        self.assertEqual(terminal.run("--size", "64x32", "--frames", "2", "--format", "framemd5", "-"), 0)
        lines = terminal.text().splitlines()
        self.assertEqual(lines[0], "#format: frame checksums")
        self.assertRegex(lines[-2], r"^0,          1,          1,        1,     3072, [0-9a-f]{32}$")
        self.assertRegex(lines[-1], r"^exported to standard output: 2 frames in ")

    def test_the_read_back_line_names_the_file_written(self):
        # Each name as typed, and the file the system really made of it: the
        # read-back line, run as printed in sh, reads that file.
        with open(work("low.zarvo"), "wb") as f:
            f.write(b"old")
        os.makedirs(work("sub"), exist_ok=True)
        in_prefix = os.path.join(WINE[1], "drive_c", "zarvo-read-back.zarvo")
        self.addCleanup(lambda: os.path.exists(in_prefix) and os.remove(in_prefix))
        cases = [
            # (OUTPUT as typed, the file made)
            ("x.zarvo.", work("x.zarvo")),
            ("y.y4m ", work("y.y4m")),
            ("LOW.ZARVO", work("low.zarvo")),
            ("sub\\w.y4m", work("sub/w.y4m")),
            ("Z:" + work("v.zarvo").replace("/", "\\"), work("v.zarvo")),
            ("C:\\zarvo-read-back.zarvo", in_prefix),
        ]
        for typed, made in cases:
            with self.subTest(output=typed):
                result = run_host("--size", "64x32", "--frames", "3", "--quiet", typed, cwd=WORK)
                self.assertEqual(result.returncode, 0, result.stderr)
                line = result.stderr.decode().splitlines()[-1]
                self.assertNotIn("Z:\\", line)
                command = shlex.split(printed_command(line, " ("))
                self.assertEqual(os.path.realpath(command[command.index("-i") + 1]), os.path.realpath(made), line)
                self.assert_reads_back(line, "64x32", 3, cwd=work("sub"))

    def test_names_are_one_word_of_the_users_shell(self):
        # Whatever a name holds, the line that reads it back hands ffmpeg
        # that name, run through sh as printed.
        os.makedirs(work("b dir"), exist_ok=True)
        names = ["a b.zarvo", "it's.zarvo", "bang!.zarvo", "a$b.zarvo", "`x`.zarvo", "100%.zarvo", "%PATH%.y4m",
                 "b dir\\c$.zarvo", "日本 クリップ.zarvo", "-dash.zarvo", "a&b (1);.zarvo", "~tilde[1].y4m"]
        for name in names:
            with self.subTest(name=name):
                # A Japanese name reaches the plug-in in code page 932.
                result = run_host("--size", "64x32", "--frames", "2", "--quiet", "--", name, cwd=WORK,
                                  env={"LC_ALL": "ja_JP.UTF-8"})
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assert_reads_back(result.stderr.decode().splitlines()[-1], "64x32", 2)


if __name__ == "__main__":
    unittest.main()
