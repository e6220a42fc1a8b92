"""Raw frames in, from a file by any of the raw writer's names and in any
case, a FIFO, standard input or a name of no format at all with
--input-format raw: every byte reaches OUTPUT, the user's --size stands,
a cut last frame is said and its whole frames kept, and a refusal leaves
an existing OUTPUT as it was. framemd5 of a pipe is ffmpeg's own."""
import threading

from host_harness import *  # noqa: F401,F403

FRAME = 64 * 32 * 3 // 2


class RawInputs(HostTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.clip = work("clip.zarvo")
        source("testsrc2", "64x32", 5, "yuv420p", "rawvideo", cls.clip)
        with open(cls.clip, "rb") as f:
            cls.planes = f.read()

    def planes_of(self, path):
        with open(path, "rb") as f:
            return f.read()

    def keeps_old_output(self, path):
        with open(path, "wb") as f:
            f.write(b"the old file")
        return lambda: self.assertEqual(self.planes_of(path), b"the old file", "OUTPUT was touched")

    def feed_fifo(self, name, data):
        path = fresh_fifo(name)

        def write():
            try:
                with open(path, "wb") as f:
                    f.write(data)
            except BrokenPipeError:
                pass  # a reader that refused the input and left
        writer = threading.Thread(target=write, daemon=True)
        writer.start()
        return path, writer

    def test_every_raw_name_in_any_case_is_read_as_raw(self):
        for name in ("t.yuv", "T.YUV", "CLIP.ZARVO", "clip.Zarvo"):
            with self.subTest(name=name):
                shutil.copy(self.clip, work(name))
                out = work("out.zarvo")
                result = run_host("--input", work(name), "--size", "64x32", "--rate", "25", "--quiet", out)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(self.planes_of(out) == self.planes)

    def test_a_fifo_loses_no_byte(self):
        path, writer = self.feed_fifo("ff.zarvo", self.planes)
        out = work("from-fifo.zarvo")
        result = run_host("--input", path, "--size", "64x32", "--rate", "25", out)
        writer.join(TIMEOUT)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("exported", result.stderr.decode())
        self.assertTrue(self.planes_of(out) == self.planes, "the FIFO's frames are not the file's")

    def test_standard_input_with_input_format_raw(self):
        out = work("from-stdin.y4m")
        result = run_host("--input", "-", "--input-format", "raw", "--size", "64x32", "--rate", "25", "--quiet", out,
                          stdin=self.planes)
        self.assertEqual(result.returncode, 0, result.stderr)
        header, frames, count = self.y4m_frames(self.planes_of(out))
        self.assertEqual((header, count), ("YUV4MPEG2 W64 H32 F25:1 Ip A0:0 C420mpeg2", 5))
        self.assertTrue(frames == self.planes)
        # A file of any name, with the format said: its size probed.
        frames = work("frames.bin")
        source("testsrc2", "320x240", 3, "yuv420p", "rawvideo", frames)
        result = run_host("--input", frames, "--input-format", "raw", "--rate", "25", "--quiet", work("named.zarvo"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(self.planes_of(work("named.zarvo")) == self.planes_of(frames))

    def test_a_stream_with_no_size_is_refused_before_output_is_touched(self):
        out = work("kept.zarvo")
        kept = self.keeps_old_output(out)
        result = run_host("--input", "-", "--input-format", "raw", "--rate", "25", out, stdin=self.planes)
        self.assert_fails(result, 1, "raw frames hold no size, and the probe reads only a file, by position; give "
                                     "it with --size WxH")
        kept()
        path, writer = self.feed_fifo("nosize.zarvo", self.planes)
        result = run_host("--input", path, "--rate", "25", out)
        self.assert_fails(result, 1, "give it with --size WxH")
        kept()
        writer.join(TIMEOUT)

    def test_a_cut_last_frame_keeps_the_whole_ones(self):
        cut = work("cut.zarvo")
        with open(cut, "wb") as f:
            f.write(self.planes[:3 * FRAME + 700])
        out = work("from-cut.zarvo")
        result = run_host("--input", cut, "--size", "64x32", "--rate", "25", out)
        self.assertEqual(result.returncode, 1, result.stderr)
        stderr = result.stderr.decode()
        self.assertIn("stopped: 3 frames", stderr)
        self.assertIn("input ends inside frame 3: 700 of its 3072 bytes, left over", stderr)
        self.assertTrue(self.planes_of(out) == self.planes[:3 * FRAME])

    def test_the_users_size_stands(self):
        # Two identical halves: the bytes are the same as a frame half as
        # wide and twice as tall, and the user's word settles it.
        sbs = work("sbs.zarvo")
        ffmpeg("-f", "lavfi", "-i", "testsrc2=size=320x192:rate=25", "-frames:v", "4", "-vf", "split[a][b];[a][b]hstack",
               "-pix_fmt", "yuv420p", "-f", "rawvideo", sbs)
        out = work("sbs.y4m")
        result = run_host("--input", sbs, "--size", "640x192", "--rate", "25", "--quiet", out)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("note: --size 640x192 is read as given; the picture neither bears out 640x192 nor refutes it",
                      result.stderr.decode())
        header, frames, count = self.y4m_frames(self.planes_of(out))
        self.assertEqual((header.split()[1:3], count), (["W640", "H192"], 4))
        self.assertTrue(frames == self.planes_of(sbs))
        # A size the picture refutes is read too, and the note says what it
        # lines up at instead.
        result = run_host("--input", self.clip, "--size", "32x64", "--rate", "25", "--quiet", work("wrong.zarvo"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("note: --size 32x64 is read as given, but ", result.stderr.decode())
        self.assertTrue(self.planes_of(work("wrong.zarvo")) == self.planes)

    def test_an_unknown_rate_is_said_and_goes_where_a_rate_goes(self):
        out = work("norate.zarvo")
        result = run_host("--input", self.clip, "--size", "64x32", out)
        self.assertEqual(result.returncode, 0, result.stderr)
        stderr = result.stderr.decode()
        self.assertIn("note: the rate is unknown: raw frames hold none; give it with --rate", stderr)
        self.assertIn("64x32 yuv420p at a rate the input did not give (ffmpeg -f rawvideo -pix_fmt yuv420p -s 64x32 "
                      "-r RATE -i ", stderr)
        self.assertTrue(self.planes_of(out) == self.planes)
        for output in ("norate.y4m", "norate.framemd5"):
            with self.subTest(output=output):
                result = run_host("--input", self.clip, "--size", "64x32", work(output))
                self.assert_fails(result, 2, "the input gives no rate, and ")
                self.assertFalse(os.path.exists(work(output)))

    def framemd5_of_ffmpeg(self, size, raw):
        result = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s",
                                 size, "-r", "25", "-i", raw, "-f", "framemd5", "-"], capture_output=True, check=True)
        return [line for line in result.stdout.decode().splitlines() if not line.startswith("#software")]

    def test_framemd5_of_a_pipe_and_a_fifo_is_ffmpegs(self):
        size = "1918x1078"
        raw = work("odd.yuv")
        ffmpeg("-f", "lavfi", "-i", f"testsrc2=size={size}:rate=25", "-frames:v", "9", "-f", "rawvideo", "-pix_fmt",
               "yuv420p", raw)
        expected = self.framemd5_of_ffmpeg(size, raw)
        # As the user types it in sh: ffmpeg's frames straight into the pipe.
        line = (f"ffmpeg -v error -f lavfi -i testsrc2=size={size}:rate=25 -frames:v 9 -f rawvideo -pix_fmt yuv420p - | "
                f"wine {shlex.quote(HOST)} --input - --input-format raw --size {size} --rate 25 --pad --format framemd5 -")
        ran = run_printed(line, timeout=2 * TIMEOUT)
        self.assertEqual(ran.returncode, 0, ran.stderr)
        got = [row for row in ran.stdout.decode().splitlines() if not row.startswith("#software")]
        self.assertEqual(got, expected)
        with open(raw, "rb") as f:
            path, writer = self.feed_fifo("odd-fifo.yuv", f.read())
        result = run_host("--input", path, "--size", size, "--rate", "25", "--pad", "--format", "framemd5", "-",
                          timeout=2 * TIMEOUT)
        writer.join(TIMEOUT)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual([row for row in result.stdout.decode().splitlines() if not row.startswith("#software")],
                         expected)

    def test_sar_is_ffmpegs_unreduced(self):
        frame = bytes(range(256)) * (FRAME // 256)
        for aspect, sar in (("2:2", "2/2"), ("20:22", "20/22"), ("32:24", "32/24"), ("0:0", "0/1")):
            with self.subTest(aspect=aspect):
                stream = f"YUV4MPEG2 W64 H32 F25:1 Ip A{aspect} C420mpeg2\n".encode() + b"FRAME\n" + frame
                clip = work("sar.y4m")
                with open(clip, "wb") as f:
                    f.write(stream)
                ours = run_host("--input", clip, "--quiet", "--format", "framemd5", "-")
                self.assertEqual(ours.returncode, 0, ours.stderr)
                self.assertIn(f"#sar 0: {sar}", ours.stdout.decode().splitlines())
                theirs = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", clip, "-f", "framemd5", "-"],
                                        capture_output=True, check=True).stdout.decode()
                self.assertIn(f"#sar 0: {sar}", theirs.splitlines())


if __name__ == "__main__":
    unittest.main()
