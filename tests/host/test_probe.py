"""What a .zarvo tells of its own size: --probe on a corpus of pictures ffmpeg
draws, sure and right wherever the rows say something of the width, and
'cannot tell', with the true size among the candidates, where they do not;
never sure and wrong. --size checked, a WxH in the name, a file of 4 GiB,
and a .zarvo given to --input."""
from host_harness import *  # noqa: F401,F403

# (name, ffmpeg's source and filters, size, frames, sure)
CORPUS = [
    ("testsrc2", "testsrc2=size={size}:rate=30", "1920x1080", 3, True),
    ("host-export", "testsrc2=size={size}:rate=30", "1920x1088", 4, True),
    ("mandelbrot", "mandelbrot=size={size}", "640x480", 4, True),
    ("zone-plate", "nullsrc=size={size},geq=lum='128+127*sin(0.0005*(X*X+Y*Y))':cb=128:cr=128", "512x512", 2, True),
    ("bars-with-noise", "smptehdbars=size={size},noise=alls=20:allf=t", "1280x720", 2, True),
    ("bars", "smptehdbars=size={size}", "1280x720", 2, False),
    ("pan", "mandelbrot=size=2560x1440,crop=1280:720:n*40:n*10", "1280x720", 3, True),
    ("dark", "testsrc2=size={size},eq=brightness=-0.4:contrast=0.3", "1280x720", 3, True),
    # A single small frame: its layout, byte by byte, against that of half
    # and a quarter of its width, the middle of its rows inside the picture.
    ("smallest", "testsrc2=size={size}", "160x96", 1, True),
    ("portrait", "testsrc2=size={size}", "720x1280", 3, True),
    ("padded", "testsrc2=size={size}", "1918x1078", 2, True),
    ("long", "testsrc2=size={size}", "320x240", 120, True),
    # Interlaced, the picture moving between its fields: rows two apart
    # line up better than neighbours, and the seams where rows of the two
    # fields meet step unlike each other. Never 3840x540.
    ("interlaced-scroll", "testsrc2=size={size}:rate=50,scroll=h=0.01,tinterlace=interleave_top", "1920x1080", 4,
     False),
    # Hard: bars, whose rows never change within each band (under grain
    # they do, and are told); a flat grey picture; rows that never change
    # down the picture; cells that are noise of their own. A still
    # background with one small part moving is told by each byte's plane.
    ("flat", "color=gray:size={size}", "640x480", 3, False),
    ("stripes", "nullsrc=size={size},geq=lum='X*255/W':cb=128:cr=128", "1280x720", 3, False),
    ("life", "life=size={size}:mold=10", "320x240", 6, False),
    ("small-part-moving", "color=c=0x203040:size=1280x720[b];testsrc2=size=64x64[t];[b][t]overlay=x=600+n*4:y=300",
     "1280x720", 4, True),
]


class Probe(HostTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.corpus = {}
        for name, graph, size, frames, sure in CORPUS:
            path = work(f"{name}.zarvo")
            ffmpeg("-f", "lavfi", "-i", graph.format(size=size), "-frames:v", str(frames), "-pix_fmt", "yuv420p",
                   "-f", "rawvideo", path)
            cls.corpus[name] = path
        with open(work("noise.zarvo"), "wb") as f:
            f.write(os.urandom(640 * 480 * 3 // 2 * 3))

    def probe_of(self, *args):
        result = run_host("--probe", *args, cwd=WORK)
        return result.returncode, result.stdout.decode("utf-8").splitlines(), result.stderr.decode("utf-8")

    def test_the_corpus_is_told_right_or_not_at_all(self):
        for name, graph, size, frames, sure in CORPUS + [("noise", "", "640x480", 3, False)]:
            with self.subTest(name=name):
                status, lines, stderr = self.probe_of(f"{name}.zarvo", "--verbose")
                self.assertEqual(stderr, "")
                if status == 0:
                    # Sure, and never wrong.
                    self.assertEqual(lines[0], f"{name}.zarvo: {size} yuv420p, {frames_text(frames)}", lines)
                    self.assertEqual(shlex.split(lines[1]), ["ffmpeg", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s",
                                                             size, "-i", work(f"{name}.zarvo")])
                    self.assertIn("the file holds no rate", lines[2])
                else:
                    self.assertEqual(status, 1, lines)
                    self.assertRegex(lines[0], rf"^{re.escape(name)}\.zarvo: cannot tell the size; the candidates, "
                                               r"most likely first: ")
                    if name not in ("noise", "flat"):
                        self.assertIn(f"{size} ({frames_text(frames)})", lines[0])
                self.assertEqual(status == 0, sure, lines)
                self.assertTrue(lines[-2].startswith("why: "), lines)
                self.assertRegex(lines[-1], r"^read: \d+ of the file's \d+ bytes$")

    def test_the_line_it_gives_reads_the_file(self):
        status, lines, _ = self.probe_of("testsrc2.zarvo")
        self.assertEqual(status, 0, lines)
        ran = run_printed(lines[1] + " -f framemd5 -")
        self.assertEqual(ran.returncode, 0, ran.stderr)
        self.assertEqual(sum(1 for row in ran.stdout.decode().splitlines() if row.startswith("0,")), 3)

    def test_a_size_in_the_name_and_a_size_checked(self):
        shutil.copy(self.corpus["flat"], work("flat_640x480.zarvo"))
        shutil.copy(self.corpus["testsrc2"], work("clip_1280x720.zarvo"))
        shutil.copy(self.corpus["testsrc2"], work("clip_1920x810.zarvo"))
        cases = [
            # (arguments, exit status, first line, note)
            (["flat_640x480.zarvo"], 0, "flat_640x480.zarvo: 640x480 yuv420p, 3 frames",
             "note: the name says 640x480, which the length allows and the picture does not refute"),
            (["clip_1280x720.zarvo"], 0, "clip_1280x720.zarvo: 1920x1080 yuv420p, 3 frames",
             "note: the name says 1280x720, which the length refutes (1036800 bytes over 6 frames)"),
            (["clip_1920x810.zarvo"], 0, "clip_1920x810.zarvo: 1920x1080 yuv420p, 3 frames",
             "note: the name says 1920x810, which the picture refutes"),
            (["testsrc2.zarvo", "--size", "1920x1080"], 0, "testsrc2.zarvo: 1920x1080 yuv420p, 3 frames", None),
            (["testsrc2.zarvo", "--size", "1920x810"], 1,
             "testsrc2.zarvo: not 1920x810: the planes do not begin where 810 rows put them: they do where 1080 rows "
             "do; did you mean 1920x1080?", None),
            (["testsrc2.zarvo", "--size", "3840x540"], 1,
             "testsrc2.zarvo: not 3840x540: rows line up better at width 1920 than at 3840; did you mean 1920x1080?",
             None),
            (["testsrc2.zarvo", "--size", "1280x720"], 1,
             "testsrc2.zarvo: not 1280x720: 1280x720 (6 frames and 1036800 bytes over)", None),
            # Nothing in a flat picture bears a size out: said so, not confirmed.
            (["flat.zarvo", "--size", "640x480"], 1,
             "flat.zarvo: 640x480 fits its length (3 frames), but the picture neither bears out 640x480 nor "
             "refutes it: the picture is flat: rows line up at every width alike", None),
        ]
        for args, status, first, note in cases:
            with self.subTest(args=args):
                got, lines, _ = self.probe_of(*args)
                self.assertEqual((got, lines[0]), (status, first), lines)
                if note:
                    self.assertEqual(lines[-1], note)

    def test_a_reader_that_takes_its_lines_and_goes_is_no_failure(self):
        # --probe FILE | head -1: the first line taken, the reader gone. A
        # pipe filled but for the first line's room makes that so: the second
        # line's write meets the closed reader.
        clip = work("taken.zarvo")
        ffmpeg("-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-frames:v", "3", "-pix_fmt", "yuv420p",
               "-f", "rawvideo", clip)
        whole = run_host("--probe", clip)
        self.assertEqual(whole.returncode, 0, whole.stderr)
        first = whole.stdout.split(b"\n")[0] + b"\n"
        self.assertGreater(len(whole.stdout), len(first), "more than one line to take")
        for taken, status, said in ((len(first), 0, False), (0, 1, True)):
            with self.subTest(taken=taken), Captured() as captured:
                read, write = os.pipe()
                os.set_blocking(write, False)
                room = pipe_capacity(read) - taken
                while room > 0:
                    room -= os.write(write, b"." * room)
                os.set_blocking(write, True)
                process = start_host("--probe", clip, stdin=subprocess.DEVNULL, stdout=write, stderr=captured.err)
                os.close(write)
                poll_until(lambda: bytes_waiting(read) == pipe_capacity(read), TIMEOUT, "the pipe filled")
                os.close(read)
                self.assertEqual(wait_for(process, ["--probe", clip]), status, captured.read(captured.err))
                self.assertEqual(b"closed by its reader" in captured.read(captured.err), said)

    def test_a_length_no_size_fits(self):
        with open(work("odd.zarvo"), "wb") as f:
            f.write(bytes(1000001))
        status, lines, _ = self.probe_of("odd.zarvo")
        self.assertEqual(status, 1)
        self.assertEqual(lines[0], "odd.zarvo: no frame size fits its length; left over at the nearest: 176x144 "
                                   "(26 frames and 11585 bytes over), 640x480 (2 frames and 78401 bytes over), "
                                   "320x240 (8 frames and 78401 bytes over)")

    def test_what_is_no_raw_file_is_said_to_be_what_it_is(self):
        # A FIFO is refused at once, not waited on.
        fifo = fresh_fifo("pipe.zarvo")
        status, lines, stderr = self.probe_of("pipe.zarvo")
        self.assertEqual((status, lines), (1, []))
        self.assertIn("--probe pipe.zarvo: a named pipe, not a file: the probe reads a file by position; give the "
                      "size with --input pipe.zarvo --size WxH instead", stderr)
        os.remove(fifo)
        # A name that does not say raw frames needs the format said too.
        fifo = fresh_fifo("pipe")
        status, lines, stderr = self.probe_of("pipe")
        self.assertEqual((status, lines), (1, []))
        self.assertIn("give the size with --input pipe --input-format raw --size WxH instead", stderr)
        os.remove(fifo)
        open(work("empty.zarvo"), "wb").close()
        self.assertEqual(self.probe_of("empty.zarvo")[:2], (1, ["empty.zarvo: empty: the file holds no bytes at all"]))
        with open(work("short.zarvo"), "wb") as f:
            f.write(bytes(100))
        self.assertEqual(self.probe_of("short.zarvo")[:2], (1, [
            "short.zarvo: no frame size fits its length; it is shorter than one frame of any common size"]))
        ffmpeg("-f", "lavfi", "-i", "testsrc2=size=64x32", "-frames:v", "2", "-f", "yuv4mpegpipe", work("clip.y4m"))
        status, lines, _ = self.probe_of("clip.y4m")
        self.assertEqual((status, lines[0]), (1, "clip.y4m: a YUV4MPEG2 stream, which says its own size: no raw "
                                                 "frames to probe"))
        said, command = lines[1].split("; ", 1)
        self.assertEqual(said, "zarvo-host --input clip.y4m OUTPUT reads it")
        # The name as one word of the shell, in a folder of any name.
        self.assertEqual(shlex.split(command), ["ffprobe", work("clip.y4m"), "tells", "its", "size"])

    def test_a_file_of_4_gib_reads_a_few_windows(self):
        # Three frames of a picture, then 4 GiB of nothing the probe reads.
        frame = 1920 * 1080 * 3 // 2
        frames = (1 << 32) // frame + 1
        path = work("huge.zarvo")
        with open(self.corpus["testsrc2"], "rb") as f, open(path, "wb") as g:
            g.write(f.read())
            g.truncate(frames * frame)
        self.addCleanup(os.remove, path)
        status, lines, _ = self.probe_of("huge.zarvo")
        self.assertEqual((status, lines[0]), (0, f"huge.zarvo: 1920x1080 yuv420p, {frames} frames"), lines)

    def test_a_zarvo_as_input_gives_its_own_planes(self):
        # A host export straight to an encoder's YUV4MPEG2, no size typed.
        with open(self.corpus["host-export"], "rb") as f:
            planes = f.read()
        result = run_host("--input", self.corpus["host-export"], "--rate", "29.97", "--quiet", "--y4m", "-")
        self.assertEqual(result.returncode, 0, result.stderr)
        header, frames, count = self.y4m_frames(result.stdout)
        self.assertEqual(header, "YUV4MPEG2 W1920 H1088 F30000:1001 Ip A0:0 C420mpeg2")
        self.assertEqual(count, 4)
        self.assertTrue(frames == planes, "the planes are not the file's own")
        # Through --pad at a size off 16, and with --size given.
        with open(self.corpus["padded"], "rb") as f:
            padded = f.read()
        result = run_host("--input", self.corpus["padded"], "--size", "1918x1078", "--rate", "25", "--pad", "--quiet",
                          "--y4m", "-")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(self.y4m_frames(result.stdout)[1] == padded, "the padded planes are not the file's own")
        # What it cannot read is refused, with what to give, before OUTPUT
        # is made.
        cases = [
            (["--input", self.corpus["testsrc2"], "o.y4m"], 2,
             "the input gives no rate, and y4m OUTPUT must say one: give it with --rate"),
            (["--input", work("noise.zarvo"), "--rate", "25", "o.y4m"], 1,
             "cannot tell its frame size; give it with --size (candidates, most likely first: "),
        ]
        for args, status, message in cases:
            with self.subTest(args=args):
                self.assert_fails(run_host(*args, cwd=WORK), status, message)
                self.assertFalse(os.path.exists(work("o.y4m")))
        # A --size the length does not fill: its whole frames, and the
        # bytes left over said, as for a YUV4MPEG2 stream cut short.
        result = run_host("--input", self.corpus["testsrc2"], "--size", "1280x720", "--rate", "25", "--y4m", "-")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("input ends inside frame 6: 1036800 of its 1382400 bytes, left over", result.stderr.decode())
        with open(self.corpus["testsrc2"], "rb") as f:
            self.assertTrue(self.y4m_frames(result.stdout)[1] == f.read()[:6 * 1382400])


if __name__ == "__main__":
    unittest.main()
