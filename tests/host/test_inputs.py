"""Where frames come from: the pattern, a YUV4MPEG2 file or pipe, and what
the reader makes of a stream's header, its frames and its faults."""
from host_harness import *  # noqa: F401,F403


class InputsAndReaders(HostTestCase):
    def readable(self, stream):
        """Whether ffprobe and x264 both read the YUV4MPEG2 `stream`."""
        path = work("readable.y4m")
        with open(path, "wb") as f:
            f.write(stream)
        self.probe(path)
        subprocess.run(["x264", "--quiet", "--demuxer", "y4m", "-o", os.devnull, path], check=True,
                       capture_output=True, timeout=TIMEOUT)

    def test_default_pattern_is_300_moving_frames_of_720x480(self):
        result = run_host(self.output)
        self.assertEqual(result.returncode, 0, result.stderr)
        frame = 720 * 480 * 3 // 2
        with open(self.output, "rb") as f:
            data = f.read()
        os.remove(self.output)
        self.assertEqual(len(data), 300 * frame)
        frames = [data[i * frame:(i + 1) * frame] for i in (0, 1, 2, 150)]
        self.assertEqual(len(set(frames)), 4, "every frame differs")
        # The summary, and the line that reads the frames back: its file
        # name one word for the shell, whatever folder it is in.
        read_back = re.fullmatch(r"exported .*: 300 frames in [0-9.]+ s \([0-9.]+ fps\)\n"
                                 r"720x480 yuv420p 25/1 \((ffmpeg -f rawvideo -pix_fmt yuv420p "
                                 r"-s 720x480 -r 25/1 -i .*)\)\n", result.stderr.decode(), re.S)
        self.assertTrue(read_back, result.stderr)
        self.assertEqual(shlex.split(read_back.group(1))[-1], self.output)

    def test_no_frames_is_a_count_too(self):
        result = run_host("--frames", "0", self.output)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stderr.decode().startswith("exported " + self.output + ": 0 frames in "))
        self.assertEqual(os.path.getsize(self.output), 0)

    def test_noise_pattern_at_a_chosen_size(self):
        result = run_host("--pattern", "noise", "--size", "64x32", "--frames", "5", "--quiet",
                          self.output)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.path.getsize(self.output), 5 * 64 * 32 * 3 // 2)

    def test_every_size_exports_with_either_pattern(self):
        # Narrow, tall and small frames clip the frame number away.
        for size, frames in (("16x160", 2), ("32x480", 12), ("48x1088", 12), ("256x4096", 3), ("64x480", 40),
                             ("16x16", 12)):
            for pattern in ("bars", "noise"):
                with self.subTest(size=size, pattern=pattern):
                    result = run_host("--pattern", pattern, "--size", size, "--frames", str(frames), "NUL")
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertIn(f"exported NUL: {frames} frames", result.stderr.decode())

    def test_input_from_a_pipe_matches_libyuv_and_reads_back_in_ffmpeg(self):
        result = run_host("--input", "-", self.output, stdin=self.six)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.output, "rb") as f:
            written = f.read()
        expected = libyuv_i420(y4m_as_yuy2(self.six, 320, 240), 320, 240)
        self.assertEqual(len(written), 6 * self.frame_bytes)
        self.assertTrue(written == expected, "output differs from libyuv's YUY2ToI420")
        probe = subprocess.run(
            ["ffprobe", "-v", "error", "-f", "rawvideo", "-pixel_format", "yuv420p",
             "-video_size", "320x240", "-count_frames", "-select_streams", "v:0",
             "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", self.output],
            capture_output=True, check=True)
        self.assertEqual(probe.stdout.decode().strip(), "6")

    def test_input_from_a_file_with_a_frame_limit(self):
        result = run_host("--input", work("six.y4m"), "--frames", "4", self.output)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.output, "rb") as f:
            written = f.read()
        expected = libyuv_i420(y4m_as_yuy2(self.six, 320, 240)[:4 * 2 * 320 * 240], 320, 240)
        self.assertTrue(written == expected)

    def test_a_420_clip_comes_out_as_its_own_planes(self):
        # Each chroma row handed for both rows of its pair: the plug-in's
        # rounded mean gives it back, and the output is the source's 4:2:0
        # frames byte for byte, at the source's own chroma siting.
        ffmpeg("-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30000/1001", "-frames:v", "3",
               "-pix_fmt", "yuv420p", "-f", "yuv4mpegpipe", work("clip420.y4m"))
        with open(work("clip420.y4m"), "rb") as f:
            clip = f.read()
        header, planes, count = self.y4m_frames(clip)
        self.assertIn(" C420jpeg", header)
        for tag in ("C420jpeg", "C420mpeg2", "C420paldv", "C420"):
            with self.subTest(tag=tag):
                stream = clip.replace(b" C420jpeg", b" " + tag.encode(), 1)
                result = run_host("--input", "-", "--pad", "--y4m", "--quiet", "-", stdin=stream)
                self.assertEqual(result.returncode, 0, result.stderr)
                out_header, out_planes, out_count = self.y4m_frames(result.stdout)
                self.assertEqual(out_header, "YUV4MPEG2 W1920 H1080 F30000:1001 Ip A1:1 " + tag)
                self.assertEqual(out_count, 3)
                self.assertTrue(out_planes == planes, "the planes are not the source's")

    def test_the_input_header_is_carried_by_its_meaning(self):
        # (input header fields, OUTPUT's, the note on standard error)
        cases = [
            (b" It A10:11 ", "It A10:11", "note: the input is interlaced (It) 4:2:2: zarvo.auo averages the chroma"),
            # Mixed frames: readers refuse Im, so OUTPUT says unknown.
            (b" Im A1:1 ", "I? A1:1", "note: the input mixes progressive and interlaced frames (Im)"),
            (b" Ib A1:1 ", "Ib A1:1", "note: the input is interlaced (Ib) 4:2:2: zarvo.auo averages the chroma"),
            (b" Ip A0:0 ", "Ip A0:0", None),
            (b" I? ", "I? A0:0", None),
        ]
        for fields, expected, note in cases:
            with self.subTest(fields=fields):
                stream = re.sub(rb" Ip A1:1 ", fields, self.six, count=1)
                if fields == b" Im A1:1 ":
                    stream = stream.replace(b"FRAME\n", b"FRAME Itp?\n")
                result = run_host("--input", "-", "--y4m", "--quiet", "-", stdin=stream)
                self.assertEqual(result.returncode, 0, result.stderr)
                header = self.y4m_frames(result.stdout)[0]
                # ffmpeg's clip says its range, which the plug-in keeps.
                self.assertEqual(header, "YUV4MPEG2 W320 H240 F25:1 " + expected + " C420mpeg2 XCOLORRANGE=LIMITED")
                stderr = result.stderr.decode()
                if note:
                    self.assertIn(note, stderr)
                else:
                    self.assertNotIn("note:", stderr)
                self.readable(result.stdout)
        # A 4:2:0 interlaced source keeps each field's chroma: no note.
        source("testsrc2", "320x240", 2, "yuv420p", "yuv4mpegpipe", work("small420.y4m"))
        with open(work("small420.y4m"), "rb") as f:
            result = run_host("--input", "-", "--y4m", "--quiet", "-", stdin=f.read().replace(b" Ip ", b" It ", 1))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("note:", result.stderr.decode())
        # The pattern: its own rate, progressive, square pixels.
        result = run_host("--size", "64x32", "--frames", "2", "--rate", "23.976", "--quiet", "--y4m", "-")
        self.assertEqual(self.y4m_frames(result.stdout)[0], "YUV4MPEG2 W64 H32 F24000:1001 Ip A1:1 C420mpeg2")
        self.readable(result.stdout)

    def test_unreadable_and_malformed_inputs(self):
        with open(work("not.y4m"), "wb") as f:
            f.write(b"RIFF this is not a stream\n")
        with open(work("truncated.y4m"), "wb") as f:
            f.write(self.six[:-1000])
        cases = [
            (work("missing.y4m"), "cannot read input"),
            (work("not.y4m"), "not a YUV4MPEG2 stream"),
            (work("c444.y4m"), "colour space C444: not a layout zarvo-host reads"),
        ]
        for path, message in cases:
            with self.subTest(path=path):
                self.assert_fails(run_host("--input", path, self.output), 1, message)
                self.assertFalse(os.path.exists(self.output), "nothing exported")
        # The frames before a truncated one are exported and kept.
        self.assert_fails(run_host("--input", work("truncated.y4m"), self.output), 1,
                          "input ends inside frame 5")
        self.assertEqual(os.path.getsize(self.output), 5 * self.frame_bytes)
        # A layout it does not read: the -pix_fmt that converts it, in the
        # same command fed by ffmpeg, which runs as printed.
        result = run_host("--input", work("c444.y4m"), "--quiet", self.output)
        pipe = printed_command(result.stderr, "convert with ffmpeg -pix_fmt yuv420p: ")
        self.assertIn(" -pix_fmt yuv420p -f yuv4mpegpipe - | ", pipe)
        ran = run_printed(pipe)
        self.assertEqual(ran.returncode, 0, ran.stderr)
        self.assertEqual(os.path.getsize(self.output), 2 * self.frame_bytes)

    def test_y4m_sizes_that_do_not_fit(self):
        cases = [(b"YUV4MPEG2 W4294967360 H240 C422\n", "W4294967360 is not a frame size"),
                 (b"YUV4MPEG2 W320 H240 C422 X" + b"a" * 5000 + b"\n", "header line longer than 4096 bytes")]
        for header, message in cases:
            with self.subTest(message=message):
                self.assert_fails(run_host("--input", "-", self.output, stdin=header), 1, message)
                self.assertFalse(os.path.exists(self.output))

    def test_what_is_known_of_the_picture_reaches_the_encoder(self):
        # A phone's full-range clip, and an anamorphic one: YUV4MPEG2 keeps
        # the range and the aspect, and the raw read-back line, run as
        # printed into an encoder, gives them to the clip it makes.
        ffmpeg("-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30", "-frames:v", "2", "-pix_fmt", "yuvj420p",
               "-f", "yuv4mpegpipe", work("full.y4m"))
        ffmpeg("-f", "lavfi", "-i", "testsrc2=size=1440x1080:rate=25,setsar=4/3", "-frames:v", "2",
               "-pix_fmt", "yuv420p", "-f", "yuv4mpegpipe", work("anamorphic.y4m"))
        for clip, range_, sar in (("full.y4m", "pc", None), ("anamorphic.y4m", "unknown", "4:3")):
            with self.subTest(clip=clip):
                result = run_host("--input", work(clip), "--pad", "--quiet", "--y4m", "-")
                self.assertEqual(result.returncode, 0, result.stderr)
                header = self.y4m_frames(result.stdout)[0]
                if range_ == "pc":
                    self.assertIn(" XCOLORRANGE=FULL", header)
                else:
                    self.assertNotIn("XCOLORRANGE", header, "a range the input does not say is not made up")
                with open(work("kept.y4m"), "wb") as f:
                    f.write(result.stdout)
                self.assertEqual(self.probe(work("kept.y4m"))["color_range"], range_)
                raw = work(clip.replace(".y4m", ".zarvo"))
                result = run_host("--input", work(clip), "--pad", "--quiet", raw)
                self.assertEqual(result.returncode, 0, result.stderr)
                command = printed_command(result.stderr.decode().splitlines()[-1], " (")
                encoded = work(clip.replace(".y4m", ".mp4"))
                ran = run_printed(command + " -c:v libx264 -preset ultrafast -y " + shlex.quote(encoded))
                self.assertEqual(ran.returncode, 0, ran.stderr.decode("utf-8", "replace")[-800:])
                info = self.probe(encoded)
                self.assertEqual(info["color_range"], range_, command)
                if sar:
                    self.assertEqual(info["sample_aspect_ratio"], sar, command)

    def test_one_value_is_one_rate(self):
        # Trailing zeros say nothing: what a script's %.3f prints is NTSC's.
        for typed in ("29.97", "29.970", "29.9700"):
            with self.subTest(rate=typed):
                result = run_host("--size", "64x32", "--frames", "1", "--rate", typed, "--quiet", "--y4m", "-")
                self.assertEqual(self.y4m_frames(result.stdout)[0], "YUV4MPEG2 W64 H32 F30000:1001 Ip A1:1 C420mpeg2")
        # A header whose F field is no rate has an unknown rate, as ffmpeg
        # reads it too: a raw export goes on with a note and a read-back
        # line that says where the rate goes; an OUTPUT that must say a rate
        # is refused before it is made, naming --rate, which then sets it.
        for field, said in ((b"F0:0", "says F0:0"), (b"F30000:0", "field F30000:0 is not a frame rate"),
                            (b"F29.97", "field F29.97 is not a frame rate"), (b"", "has no F field")):
            with self.subTest(field=field):
                stream = self.six.replace(b" F25:1", b" " + field if field else b"", 1)
                result = run_host("--input", "-", self.output, stdin=stream)
                self.assertEqual(result.returncode, 0, result.stderr)
                stderr = result.stderr.decode("utf-8")
                self.assertIn("note: the YUV4MPEG2 header " + said + ": the rate is unknown; give it with --rate",
                              stderr)
                self.assertIn(" -r RATE -i ", stderr)
                with open(self.output, "rb") as f:
                    self.assertTrue(f.read() == libyuv_i420(y4m_as_yuy2(self.six, 320, 240), 320, 240),
                                    "the frames are not the stream's")
                os.remove(self.output)
                y4m = work("unknown-rate.y4m")
                self.assert_fails(run_host("--input", "-", y4m, stdin=stream), 2,
                                  "the input gives no rate, and y4m OUTPUT must say one: give it with --rate")
                self.assertFalse(os.path.exists(y4m))
                result = run_host("--input", "-", "--rate", "24000/1001", "--quiet", "--y4m", "-", stdin=stream)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(" F24000:1001 ", self.y4m_frames(result.stdout)[0])
        # A rate the header gives is the clip's own.
        self.assert_fails(run_host("--input", "-", "--rate", "30", self.output, stdin=self.six), 1,
                          "the YUV4MPEG2 header gives the rate (F25:1); --rate is for the pattern")

    def test_an_empty_input_is_said_to_be_empty(self):
        # As a 10-bit clip leaves it: ffmpeg refuses the layout and writes
        # nothing into the pipe.
        ran = subprocess.run(["bash", "-c", "ffmpeg -v error -f lavfi -i testsrc2=size=64x32 -frames:v 1 -pix_fmt "
                              "yuv420p10le -f yuv4mpegpipe - | " + " ".join(shlex.quote(w) for w in WINE + [HOST]) +
                              " --input - " + shlex.quote(self.output)], env=ENV, capture_output=True,
                             timeout=TIMEOUT, stdin=subprocess.DEVNULL)
        said = ran.stderr.decode()
        self.assertEqual(ran.returncode, 1, said)
        self.assertIn("zarvo-host: -: empty: the program before the pipe wrote nothing (ffmpeg's yuv4mpegpipe takes "
                      "8-bit 4:2:0 and 4:2:2 only: for a 10-bit or 4:4:4 clip, add -pix_fmt yuv420p after -i clip)",
                      said)
        self.assertNotIn("not a YUV4MPEG2 stream", said)
        with open(work("empty.y4m"), "wb"):
            pass
        self.assert_fails(run_host("--input", work("empty.y4m"), self.output), 1,
                          work("empty.y4m") + ": empty: the file holds no bytes at all")


if __name__ == "__main__":
    unittest.main()
